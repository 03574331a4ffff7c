// app/cli/cmd_near.cpp - `kesh-cli near CODE`: every system within a radius,
// nearest first, optionally those with worlds that pass a filter.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "app/cli/cli.h"
#include "app/cli/cli_json.h"
#include "app/startup.h"
#include "generation/star_names.h"
#include "search/near.h"
#include "universe/records.h"

namespace {

void write_json(std::ostream& out, const sysrec& from, double radius, bool filtered,
                const std::vector<near_item>& items) {
  cli_json j;
  j["code"] = from.name;
  j["radius"] = cli_json_given(radius);
  j["pos"] = cli_json_vec(from.pos);
  cli_json systems = cli_json::array();
  for (const near_item& it : items) {
    cli_json s;
    s["code"] = it.code;
    s["distance"] = it.dist;
    s["pos"] = cli_json_vec(it.pos);
    s["stars"] = it.nstars;
    if (filtered) s["worlds"] = it.worlds;
    systems.push_back(std::move(s));
  }
  j["systems"] = std::move(systems);
  out << j.dump() << "\n";
}

// "1 system", "6 systems".
std::string systems_counted(size_t n) {
  return std::to_string(n) + (n == 1 ? " system" : " systems");
}

// The heading says what the list counts: every system in the radius, or
// with --limit the nearest N when the limit cut the list.
void write_text(std::ostream& out, const sysrec& from, const cli_near_args& args,
                const std::vector<near_item>& items) {
  const bool filtered = world_filter_set(args.filter);
  const bool cut = args.limit > 0 && static_cast<int64_t>(items.size()) == args.limit;
  std::ostringstream within;
  within << " within " << args.radius << " ly of " << from.name;
  if (cut) out << "the nearest ";
  out << systems_counted(items.size()) << (filtered ? " with a matching world" : "") << within.str();
  if (cut) out << " (--limit " << args.limit << ")";
  out << "\n";
  if (items.empty()) return;
  size_t width = 6;  // "system"
  for (const near_item& it : items) width = std::max(width, it.code.size());
  char line[160];
  std::snprintf(line, sizeof line, "%13s  %-*s  %s%s\n", "distance", static_cast<int>(width), "system",
                "stars", filtered ? "  worlds (type)" : "");
  out << line;
  for (const near_item& it : items) {
    std::snprintf(line, sizeof line, "%10.3f ly  %-*s  %5d", it.dist, static_cast<int>(width),
                  it.code.c_str(), int32_t(it.nstars));
    out << line;
    const char* sep = "  ";
    for (size_t k = 0; k < it.worlds.size(); ++k) {
      out << sep << it.worlds[k];
      if (k < it.world_types.size()) out << " (" << type_names[it.world_types[k]] << ")";
      sep = ", ";
    }
    out << "\n";
  }
}

}  // namespace

int cli_near(std::ostream& out, std::ostream& err, const cli_near_args& args) {
  if (!near_radius_ok(args.radius)) {
    err << "kesh-cli: --radius needs a number of light years in (0, 1000]\n";
    return 2;
  }
  univ_rec univ;
  startup_universe(univ);
  sysrec* from = startup_find(univ, args.code);
  if (!from) {
    err << "kesh-cli: no system for code '" << args.code << "'\n";
    return 1;
  }
  const std::vector<near_item> items =
      near_search(univ.curgal, from, args.radius, args.filter, args.limit);
  if (args.json) write_json(out, *from, args.radius, world_filter_set(args.filter), items);
  else write_text(out, *from, args, items);
  return 0;
}
