// app/cli/cmd_nearest.cpp - `kesh-cli nearest CODE`: the nearest systems
// that pass the conditions, found in spheres of growing radius up to a bound.
#include <unistd.h>

#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "app/startup.h"
#include "catalogue/answer_json.h"
#include "catalogue/sys_json.h"
#include "search/nearest.h"
#include "universe/records.h"

namespace {

// A radius as the shortest text that reads back as the same double, so that
// `near --radius` given it finds the same systems.
std::string radius_text(double r) { return cli_json_given(r).dump(); }

void say_sphere(void* ctx, double radius) {
  *static_cast<std::ostream*>(ctx) << "kesh-cli: searching " << radius << " ly\n";
}

}  // namespace

int cli_nearest(std::ostream& out, std::ostream& err, const cli_nearest_args& args) {
  if (!nearest_bound_ok(args.bound)) {
    err << "kesh-cli: --bound needs a number of light years in (0, 1000]\n";
    return exit_usage;
  }
  if (args.count < 1 || args.count > nearest_max_count) {
    err << "kesh-cli: --count needs a whole number from 1 to " << nearest_max_count << "\n";
    return exit_usage;
  }
  univ_rec univ;
  startup_universe(univ);
  sysrec* from = startup_find(univ, args.code);
  if (!from) {
    cli_no_system(univ, err, args.code);
    return exit_nothing;
  }
  // The spheres after the first are told on a terminal: a far bound can take a while.
  const bool tell = isatty(STDERR_FILENO) != 0 && !args.json;
  const nearest_answer a = nearest_search(univ.curgal, from, args.filter, args.count, args.bound,
                                          tell ? say_sphere : nullptr, &err);
  const bool filtered = world_filter_set(args.filter);
  const auto n = static_cast<int64_t>(a.items.size());
  if (args.json) {
    out << answer_near_json(*from, a.radius, filtered, a.items);
    return n == 0 ? exit_nothing : exit_done;
  }
  const std::string what = cli_conditions_text(args.filter);
  if (n == 0) {
    out << "no system" << what << " within " << radius_text(args.bound) << " ly of " << from->name
        << " (the search's bound; --bound up to 1000 looks farther)\n";
    return exit_nothing;
  }
  if (n < args.count)
    out << "only " << n << (n == 1 ? " system" : " systems") << what << " within " << radius_text(args.bound)
        << " ly of " << from->name << " (the search's bound; --bound up to 1000 looks farther)\n";
  else
    out << "the nearest " << (n == 1 ? "system" : std::to_string(n) + " systems") << what << " to "
        << from->name << ", within " << radius_text(a.radius) << " ly"
        << (n > args.count ? " (more than asked: the last lie at the same distance)" : "") << "\n";
  cli_near_columns(out, filtered);
  for (const near_item& it : a.items) cli_near_line(out, it);
  return exit_done;
}
