// app/cli/cmd_report.cpp - `kesh-cli report [CODE] [--json]`: the viewer's
// console report without the window; with --json the same facts labelled.
#include <ostream>

#include "app/cli/cli.h"
#include "catalogue/answer_json.h"
#include "app/cli/cli_out.h"
#include "app/report.h"
#include "app/startup.h"
#include "base/maths.h"
#include "generation/star_names.h"
#include "universe/records.h"
#include "view/objects.h"

int cli_report(std::ostream& out, std::ostream& err, const std::optional<std::string>& code, bool json) {
  univ_rec univ;
  startup_universe(univ);
  univ.cursys = startup_find(univ, code.value_or(default_code));
  if (!univ.cursys) {
    err << "Error: No initial star\n";
    return exit_nothing;
  }
  if (json) {
    out << answer_report_json(univ, *univ.cursys);
    return exit_done;
  }
  report_distances(out, univ, *univ.cursys);
  report_neighbours(out, *univ.cursys);
  return exit_done;
}
