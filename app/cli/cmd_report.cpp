// app/cli/cmd_report.cpp - `kesh-cli report [CODE] [--json]`: the viewer's
// console report without the window; with --json the same facts labelled.
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_json.h"
#include "app/cli/cli_out.h"
#include "app/report.h"
#include "app/startup.h"
#include "base/maths.h"
#include "generation/star_names.h"
#include "universe/records.h"
#include "view/objects.h"

namespace {

// {"code", "distances": [{"code", "light_years"}], "neighbours": [{"code",
// "worlds": [{"name", "type"}]}]}; a reference code that names nothing has
// light_years null.
void write_json(std::ostream& out, univ_rec& univ, const sysrec& from) {
  cli_json j;
  j["code"] = from.name;
  cli_json distances = cli_json::array();
  for (const std::string& code : ref_codes) {
    const std::optional<double> d = report_distance(univ, from, code);
    cli_json entry;
    entry["code"] = code;
    entry["light_years"] = d ? cli_json(*d / light_year) : cli_json(nullptr);
    distances.push_back(std::move(entry));
  }
  j["distances"] = std::move(distances);
  cli_json neighbours = cli_json::array();
  for (const report_neighbour& s : report_neighbour_list(from)) {
    cli_json worlds = cli_json::array();
    for (const report_world& w : s.worlds)
      worlds.push_back({{"name", numeral(w.index)}, {"type", type_names[w.typ]}});
    neighbours.push_back({{"code", s.name}, {"worlds", std::move(worlds)}});
  }
  j["neighbours"] = std::move(neighbours);
  out << j.dump(2) << "\n";
}

}  // namespace

int cli_report(std::ostream& out, std::ostream& err, const std::optional<std::string>& code, bool json) {
  univ_rec univ;
  startup_universe(univ);
  univ.cursys = startup_find(univ, code.value_or(default_code));
  if (!univ.cursys) {
    err << "Error: No initial star\n";
    return exit_nothing;
  }
  if (json) {
    write_json(out, univ, *univ.cursys);
    return exit_done;
  }
  report_distances(out, univ, *univ.cursys);
  report_neighbours(out, *univ.cursys);
  return exit_done;
}
