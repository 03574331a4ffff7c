// app/cli/cmd_report.cpp - `kesh-cli report [CODE]`: the viewer's console
// report without the window.
#include <ostream>

#include "app/cli/cli.h"
#include "app/report.h"
#include "app/startup.h"
#include "universe/records.h"

int cli_report(std::ostream& out, std::ostream&, const std::optional<std::string>& code) {
  univ_rec univ;
  startup_universe(univ);
  univ.cursys = startup_find(univ, code.value_or(default_code));
  if (!univ.cursys) {
    out << "Error: No initial star\n";
    return 1;
  }
  report_distances(out, univ, *univ.cursys);
  report_neighbours(out, *univ.cursys);
  return 0;
}
