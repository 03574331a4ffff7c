// app/cli/cmd_near.cpp - `kesh-cli near CODE`: every system within a radius,
// nearest first, optionally those with worlds that pass a filter.
#include <cstdio>
#include <ostream>

#include "app/cli/cli.h"
#include "catalogue/answer_json.h"
#include "app/startup.h"
#include "search/near.h"
#include "universe/records.h"

namespace {

void write_text(std::ostream& out, const sysrec& from, double radius,
                const std::vector<near_item>& items) {
  out << items.size() << " systems within " << radius << " ly of " << from.name << "\n";
  for (const near_item& it : items) {
    char dist[48];
    std::snprintf(dist, sizeof dist, "%10.3f ly", it.dist);
    out << dist << "  " << it.code << "  " << int32_t(it.nstars) << (it.nstars == 1 ? " star" : " stars");
    const char* sep = "  ";
    for (const std::string& w : it.worlds) {
      out << sep << w;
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
  if (args.json) out << answer_near_json(*from, args.radius, world_filter_set(args.filter), items);
  else write_text(out, *from, args.radius, items);
  return 0;
}
