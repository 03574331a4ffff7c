// search/route.cpp - A* over jumps between systems.
#include "search/route.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>

#include "search/sphere.h"
#include "universe/records.h"

namespace {

// A system the search has reached.
struct route_node {
  sysrec* sys{};
  int32_t jumps{};
  double total{};
  int32_t prev = -1;  // index of the stop before it
  double jump{};      // length of the jump from prev
  bool closed{};
};

// A frontier entry: the estimate of the whole route through the node.
struct route_open {
  int64_t fjumps;  // wide: a tiny jump gives a bound beyond any 32-bit count
  long double fdist;
  int32_t idx;
  int32_t jumps;  // the node's cost when pushed (stale entries are skipped)
  double total;
};

bool cost_less(int32_t j1, double d1, int32_t j2, double d2) {
  return j1 != j2 ? j1 < j2 : d1 < d2;
}

}  // namespace

bool route_jump_ok(double jump) {
  return std::isfinite(jump) && jump > 0 && jump <= route_max_jump;
}

route_result route_find(galaxyrec* galaxy, sysrec* from, sysrec* to, double jump,
                        int64_t max_looked) {
  route_result res;
  if (!galaxy || !from || !to || !route_jump_ok(jump)) return res;
  if (max_looked <= 0) max_looked = route_max_looked;

  std::vector<route_node> nodes;
  std::unordered_map<const sysrec*, int32_t> index;
  // The estimate never exceeds the true rest of the route: each jump covers
  // at most `jump`, and no path is shorter than the straight line. The
  // small shrink keeps rounding from lifting it above either.
  auto bound = [&](const sysrec* s, int64_t* hj, long double* hd) {
    const double d = reg_dist_ly(s->pos, to->pos);
    // Converted only when it fits; past 2^53 jumps the bound is the same for every stop.
    const double jumps = std::min(std::ceil(d / jump * (1 - 1e-12)), 0x1p53);
    *hj = d <= 0 ? 0 : std::max<int64_t>(1, static_cast<int64_t>(jumps));
    *hd = static_cast<long double>(d) * (1 - 1e-12L);
  };
  auto cmp = [&](const route_open& a, const route_open& b) {  // true: a after b
    if (a.fjumps != b.fjumps) return a.fjumps > b.fjumps;
    if (a.fdist != b.fdist) return a.fdist > b.fdist;
    return nodes[a.idx].sys->name > nodes[b.idx].sys->name;
  };
  std::priority_queue<route_open, std::vector<route_open>, decltype(cmp)> open(cmp);
  auto push = [&](int32_t idx) {
    int64_t hj;
    long double hd;
    bound(nodes[idx].sys, &hj, &hd);
    open.push({nodes[idx].jumps + hj, nodes[idx].total + hd, idx, nodes[idx].jumps,
               nodes[idx].total});
  };

  nodes.push_back({from, 0, 0, -1, 0, false});
  index[from] = 0;
  push(0);
  std::vector<reg_hit> hits;
  int32_t goal = -1;
  while (!open.empty()) {
    const route_open top = open.top();
    open.pop();
    route_node& n = nodes[top.idx];
    if (n.closed || top.jumps != n.jumps || top.total != n.total) continue;  // stale
    if (n.sys == to) {
      goal = top.idx;
      break;
    }
    if (res.looked >= max_looked) {
      res.end = re_bound;
      return res;
    }
    n.closed = true;
    ++res.expanded;
    hits.clear();
    reg_sphere(galaxy, n.sys->pos, jump, &hits);
    res.looked += static_cast<int64_t>(hits.size());
    const int32_t from_idx = top.idx;
    for (const reg_hit& h : hits) {
      if (h.sys == nodes[from_idx].sys) continue;
      const int32_t jumps = nodes[from_idx].jumps + 1;
      const double total = static_cast<double>(static_cast<long double>(nodes[from_idx].total) + h.dist);
      auto it = index.find(h.sys);
      int32_t idx;
      if (it == index.end()) {
        idx = static_cast<int32_t>(nodes.size());
        index.emplace(h.sys, idx);
        nodes.push_back({h.sys, jumps, total, from_idx, h.dist, false});
      } else {
        idx = it->second;
        route_node& m = nodes[idx];
        if (!cost_less(jumps, total, m.jumps, m.total)) continue;
        m.jumps = jumps;
        m.total = total;
        m.prev = from_idx;
        m.jump = h.dist;
        m.closed = false;  // reopened: a rounding slip of the estimate, never in theory
      }
      push(idx);
    }
  }
  if (goal < 0) {
    res.end = re_unreachable;
    return res;
  }
  for (int32_t i = goal; i >= 0; i = nodes[i].prev)
    res.stops.push_back({nodes[i].sys, nodes[i].jump, nodes[i].total});
  std::reverse(res.stops.begin(), res.stops.end());
  res.end = re_found;
  return res;
}
