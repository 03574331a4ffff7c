// search/nearest.cpp - the nearest systems that pass a filter, by spheres
// of growing radius.
#include "search/nearest.h"

#include <algorithm>
#include <cmath>

bool nearest_bound_ok(double bound) { return near_radius_ok(bound); }

nearest_answer nearest_search(galaxyrec* galaxy, sysrec* from, const world_filter& filter,
                              int64_t count, double bound,
                              void (*progress)(void* ctx, double radius), void* ctx) {
  nearest_answer a;
  if (!galaxy || !from || count < 1 || !nearest_bound_ok(bound)) return a;
  // The first sphere is the bound halved until it is below twice the first
  // radius: each sphere twice as wide as the one before, the last the bound,
  // so a search that finds nothing costs at most 8/7 of one sphere of the bound.
  double r = bound;
  while (r / 2 >= nearest_first_radius) r /= 2;
  for (;; r *= 2) {
    if (a.spheres > 0 && progress) progress(ctx, r);
    ++a.spheres;
    // One more than asked: a system at the last one's distance would be in
    // a near search over that distance too.
    a.items = near_search(galaxy, from, r, filter, count + 1);
    const auto n = static_cast<int64_t>(a.items.size());
    if (n > count) {
      a.radius = a.items[count - 1].dist;
      if (a.items[count].dist == a.radius)  // ties at the last distance: every one of them
        a.items = near_search(galaxy, from, a.radius, filter, 0);
      else
        a.items.pop_back();
      return a;
    }
    if (n == count || r >= bound) {
      // Every system that passes within r is here: the nearest `count`, or
      // all there are within the bound.
      a.radius = n == count ? a.items.back().dist : bound;
      return a;
    }
  }
}
