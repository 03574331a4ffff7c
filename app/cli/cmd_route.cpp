// app/cli/cmd_route.cpp - `kesh-cli route FROM TO --jump LY`: the fewest
// jumps, then the shortest total, through existing systems.
#include <cstdio>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "catalogue/answer_json.h"
#include "app/startup.h"
#include "search/route.h"
#include "universe/records.h"

namespace {

// r.stops must not be empty, because back() and size() - 1 rely on it. The first stop is the
// start, so 3 stops make 2 jumps.
void write_text(std::ostream& out, const cli_route_args& args, const route_result& r) {
  char total[48];
  std::snprintf(total, sizeof total, "%.3f", r.stops.back().total);
  const size_t jumps = r.stops.size() - 1;
  out << jumps << (jumps == 1 ? " jump" : " jumps") << " of at most " << args.jump << " ly, "
      << total << " ly in all (" << r.expanded << (r.expanded == 1 ? " system" : " systems")
      << " explored)\n";
  char line[96];
  // A width of 13 matches the "%10.3f ly" fields of the rows: 10 digits, a space and "ly".
  std::snprintf(line, sizeof line, "%13s %13s  %s\n", "jump", "total", "system");
  out << line;
  for (const route_stop& s : r.stops) {
    std::snprintf(line, sizeof line, "%10.3f ly %10.3f ly  ", s.jump, s.total);
    out << line << s.code << "\n";
  }
}

}  // namespace

int cli_route(std::ostream& out, std::ostream& err, const cli_route_args& args) {
  // The jump is checked before the universe is built, so a bad value costs nothing.
  if (!route_jump_ok(args.jump)) {
    err << "kesh-cli: --jump needs a number of light years in (0, " << route_max_jump << "]\n";
    return 2;
  }
  univ_rec univ;
  startup_universe(univ);
  sysrec* from = startup_find(univ, args.from);
  sysrec* to = startup_find(univ, args.to);
  // Both codes are looked up first, but only the first missing one is reported: when neither
  // exists, only FROM is named.
  for (const auto& [sys, code] : {std::pair{from, &args.from}, std::pair{to, &args.to}}) {
    if (sys) continue;
    cli_no_system(univ, err, *code);
    return 1;
  }
  const route_result r = route_find(univ.curgal, from, to, args.jump, args.max_looked);
  // At most one system explored means only the start was expanded: it has no neighbour within one
  // jump.
  if (r.end == re_unreachable && r.expanded <= 1) {
    err << "kesh-cli: no route: no other system lies within " << args.jump << " ly of " << from->name
        << ", so " << to->name << " cannot be reached\n";
    return 1;
  }
  if (r.end == re_unreachable) {
    err << "kesh-cli: no route: every one of the " << r.expanded
        << " systems reachable from " << from->name << " in jumps of at most " << args.jump
        << " ly was explored without reaching " << to->name << "\n";
    return 1;
  }
  // The message names args.max_looked, or route_max_looked when no positive bound was given.
  if (r.end == re_bound) {
    err << "kesh-cli: no route found: the search stopped after looking at " << r.looked
        << " systems (bound " << (args.max_looked > 0 ? args.max_looked : route_max_looked)
        << ") from " << r.expanded << " explored stops\n";
    return 1;
  }
  if (r.end == re_held) {
    err << "kesh-cli: no route found: the search stopped after reaching " << route_max_held
        << " systems, the most it holds, from " << r.expanded << " explored stops\n";
    return 1;
  }
  // Any end other than the four failures above writes the route, as JSON or as the table.
  if (args.json) out << answer_route_json(args.jump, r);
  else write_text(out, args, r);
  return 0;
}
