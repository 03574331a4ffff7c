// app/cli/cmd_report.cpp - `kesh-cli report [CODE] [--json]`: the viewer's
// console report without the window; with --json the same facts labelled.
#include <ostream>

#include "app/cli/cli.h"
#include "catalogue/answer_json.h"
#include "app/cli/cli_out.h"
#include "app/report.h"
#include "app/startup.h"
#include "base/maths.h"
#include "galaxy/apart.h"
#include "generation/star_names.h"
#include "universe/records.h"
#include "view/objects.h"

int cli_report(std::ostream& out, std::ostream& err, const std::optional<std::string>& code, bool json) {
  // Only the nodes on the codes' paths are made (the systems the viewer's
  // whole start-up tree gives, at a fraction of the work); `apart` holds
  // them and goes before the universe whose root they hang from.
  univ_rec univ;
  qtr_apart apart;
  startup_universe_apart(univ, apart);
  univ.cursys = startup_find_apart(univ, code.value_or(default_code), apart);
  if (!univ.cursys) {
    err << "Error: No initial star\n";
    return exit_nothing;
  }
  if (json) {
    out << answer_report_json(univ, *univ.cursys, &apart);
    return exit_done;
  }
  report_distances(out, univ, *univ.cursys, &apart);
  report_neighbours(out, *univ.cursys);
  return exit_done;
}
