// Routes of jumps: the fewest jumps, then the shortest total, through
// existing systems; detours, unreachable targets and the search's bound.
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <string>
#include <vector>

#include "app/startup.h"
#include "search/near.h"
#include "search/route.h"
#include "search/sphere.h"
#include "universe/records.h"

namespace {

struct galaxy0 {
  univ_rec u;
  galaxy0() { startup_universe(u); }
  sysrec* find(const std::string& code) { return startup_find(u, code); }
};

// Every jump within reach, totals adding up, from the start to the target.
void expect_valid(const route_result& r, sysrec* from, sysrec* to, double jump) {
  ASSERT_EQ(r.end, re_found);
  ASSERT_GE(r.stops.size(), 1u);
  EXPECT_EQ(r.stops.front().code, from->name);
  EXPECT_EQ(r.stops.front().jump, 0);
  EXPECT_EQ(r.stops.back().code, to->name);
  for (size_t i = 1; i < r.stops.size(); ++i) {
    const route_stop &a = r.stops[i - 1], &b = r.stops[i];
    EXPECT_EQ(b.jump, reg_dist_ly(a.pos, b.pos));
    EXPECT_LE(b.jump, jump);
    EXPECT_EQ(b.total, static_cast<double>(static_cast<long double>(a.total) + b.jump));
  }
}

// Fewest jumps, then shortest total, by a plain search over every system
// within `ball` light years of the start.
std::pair<int32_t, double> best_in_ball(galaxyrec* g, sysrec* from, sysrec* to, double jump,
                                        double ball) {
  std::vector<reg_hit> all;
  reg_sphere(g, from->pos, ball, &all);
  const size_t n = all.size();
  std::vector<int32_t> jumps(n, 1 << 30);
  std::vector<double> total(n, 0);
  std::vector<bool> done(n, false);
  size_t start = n, goal = n;
  for (size_t i = 0; i < n; ++i) {
    if (all[i].sys == from) start = i;
    if (all[i].sys == to) goal = i;
  }
  if (start == n || goal == n) return {-1, 0};
  jumps[start] = 0;
  for (;;) {  // Dijkstra on (jumps, total), O(n^2)
    size_t u = n;
    for (size_t i = 0; i < n; ++i)
      if (!done[i] && jumps[i] < (1 << 30) &&
          (u == n || jumps[i] < jumps[u] || (jumps[i] == jumps[u] && total[i] < total[u])))
        u = i;
    if (u == n) return {-1, 0};
    if (u == goal) return {jumps[u], total[u]};
    done[u] = true;
    for (size_t v = 0; v < n; ++v) {
      if (done[v]) continue;
      const double d = reg_dist_ly(all[u].sys->pos, all[v].sys->pos);
      if (d > jump) continue;
      const int32_t j = jumps[u] + 1;
      const double t = static_cast<double>(static_cast<long double>(total[u]) + d);
      if (j < jumps[v] || (j == jumps[v] && t < total[v])) {
        jumps[v] = j;
        total[v] = t;
      }
    }
  }
}

}  // namespace

// Short jumps cannot follow the straight line: the route needs more jumps
// than the line's length allows and goes round; a plain search over every
// system round the start finds no better route.
TEST(Route, DetoursAndIsTheBest) {
  galaxy0 t;
  sysrec* from = t.find("2Abcqc3BOx42");
  sysrec* to = t.find("2AbcqYdBux39");
  const double jump = 2;
  const route_result r = route_find(t.u.curgal, from, to, jump, 0);
  expect_valid(r, from, to, jump);
  const double line = reg_dist_ly(from->pos, to->pos);
  const int32_t jumps = static_cast<int32_t>(r.stops.size()) - 1;
  EXPECT_GT(jumps, static_cast<int32_t>(std::ceil(line / jump))) << "no detour";
  EXPECT_GT(r.stops.back().total, line);
  const auto best = best_in_ball(t.u.curgal, from, to, jump, line + 4);
  EXPECT_EQ(jumps, best.first);
  EXPECT_EQ(r.stops.back().total, best.second);
}

TEST(Route, DirectJumpAndSameSystem) {
  galaxy0 t;
  sysrec* from = t.find("2Abcqc3BOx42");
  sysrec* to = t.find("2AbcqYdBux39");
  const route_result direct = route_find(t.u.curgal, from, to, 20, 0);
  expect_valid(direct, from, to, 20);
  EXPECT_EQ(direct.stops.size(), 2u);
  const route_result same = route_find(t.u.curgal, from, from, 1, 0);
  expect_valid(same, from, from, 1);
  EXPECT_EQ(same.stops.size(), 1u);
}

TEST(Route, UnreachableTargetAndTheBound) {
  galaxy0 t;
  sysrec* from = t.find("2Abcqc3BOx42");
  sysrec* to = t.find("2AbcqYdBux39");
  // With jumps of 1.2 ly the start reaches three other systems, and no more.
  const route_result none = route_find(t.u.curgal, from, to, 1.2, 0);
  EXPECT_EQ(none.end, re_unreachable);
  EXPECT_EQ(none.expanded, 4);
  EXPECT_TRUE(none.stops.empty());
  const route_result cut = route_find(t.u.curgal, from, to, 1.8, 500);
  EXPECT_EQ(cut.end, re_bound);
  EXPECT_GE(cut.looked, 500);
  EXPECT_TRUE(cut.stops.empty());
  for (double j : {0.0, -1.0, 100.5, std::nan("")})
    EXPECT_EQ(route_find(t.u.curgal, from, to, j, 0).end, re_unreachable) << j;
  // A tiny jump: the bound on the jumps left is far beyond any 32-bit count
  // (billions of jumps); the start reaches nothing, and the search says so.
  for (double j : {1e-9, 1e-300, 4.9e-324}) {
    const route_result tiny = route_find(t.u.curgal, from, to, j, 0);
    EXPECT_EQ(tiny.end, re_unreachable) << j;
    EXPECT_EQ(tiny.expanded, 1) << j;
  }
}

// A watch ends a search as it grows: asked every few thousand systems, the
// route ends re_stopped (never "unreachable": its scan was cut short), and
// near's answer is short; a watch that never stops changes nothing.
TEST(Route, AWatchEndsTheSearch) {
  galaxy0 t;
  sysrec* from = t.find("2Abcqc3BOx42");
  sysrec* to = t.find("2AbcqYdBux39");
  int64_t asked = 0;
  const search_watch stop{[](void* ctx) { return ++*static_cast<int64_t*>(ctx) >= 2; }, &asked};
  const route_result cut = route_find(t.u.curgal, from, to, 30, 0, &stop);
  EXPECT_EQ(cut.end, re_stopped);
  EXPECT_EQ(asked, 2);
  EXPECT_LT(cut.looked, 3 * search_watch_every);
  const search_watch never{[](void*) { return false; }, nullptr};
  const route_result whole = route_find(t.u.curgal, from, to, 2, 0, &never);
  EXPECT_EQ(whole.end, re_found);
  EXPECT_EQ(whole.stops.size(), route_find(t.u.curgal, from, to, 2, 0).stops.size());
  asked = 0;
  const std::vector<near_item> all = near_search(t.u.curgal, from, 30, world_filter{}, 0, false, &never);
  const std::vector<near_item> part = near_search(t.u.curgal, from, 30, world_filter{}, 0, false, &stop);
  EXPECT_GT(all.size(), 2 * static_cast<size_t>(search_watch_every));
  EXPECT_LT(part.size(), all.size());
  EXPECT_EQ(near_search(t.u.curgal, from, 30, world_filter{}, 0).size(), all.size());
}

// The search gives back the sectors its scans split (past a budget, the
// farthest), so it meets some of them again and makes them anew: the answer
// must not depend on which sectors exist when it starts, nor on their order.
// At 60 ly one sphere holds about 130,000 systems, past what the first
// scan keeps.
TEST(Route, SameAnswerWhateverSectorsExist) {
  galaxy0 fresh, grown;
  // Sectors made in another order first: round the target, then half way.
  sysrec* to2 = grown.find("2Abcx56");
  std::vector<reg_hit> hits;
  reg_sphere(grown.u.curgal, to2->pos, 25, &hits);
  vectyp mid;
  sysrec* from2 = grown.find("2Abcqc3BOx42");
  vec_add(from2->pos, to2->pos, mid);
  vec_scale(mid, mid, 0.5);
  reg_sphere(grown.u.curgal, mid, 25, &hits);
  const int32_t before = grown.u.curgal->totsys;

  sysrec* from = fresh.find("2Abcqc3BOx42");
  sysrec* to = fresh.find("2Abcx56");
  const route_result a = route_find(fresh.u.curgal, from, to, 60, 0);
  const route_result b = route_find(grown.u.curgal, from2, to2, 60, 0);
  expect_valid(a, from, to, 60);
  ASSERT_EQ(a.stops.size(), 3u);
  EXPECT_EQ(a.stops[1].code, "2AbcqcDB8x26");
  ASSERT_EQ(b.stops.size(), a.stops.size());
  for (size_t i = 0; i < a.stops.size(); ++i) {
    EXPECT_EQ(b.stops[i].code, a.stops[i].code);
    EXPECT_EQ(b.stops[i].jump, a.stops[i].jump);
    EXPECT_EQ(b.stops[i].total, a.stops[i].total);
  }
  EXPECT_EQ(b.expanded, a.expanded);
  EXPECT_EQ(b.looked, a.looked);
  // What it split beyond its budget went back; the ends stay where they were.
  EXPECT_LT(grown.u.curgal->totsys, before + 250000);
  EXPECT_EQ(grown.find("2Abcx56"), to2);
  EXPECT_EQ(to2->name, "2Abcx56");
}
