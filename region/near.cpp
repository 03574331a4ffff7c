// region/near.cpp - the neighbourhood search.
#include "region/near.h"

#include <algorithm>
#include <cmath>

#include "galaxy/locking.h"
#include "region/sphere.h"
#include "universe/records.h"

bool near_radius_ok(double radius) {
  return std::isfinite(radius) && radius > 0 && radius <= near_max_radius;
}

std::vector<near_item> near_search(galaxyrec* galaxy, sysrec* from, double radius,
                                   const world_filter& filter, int64_t limit) {
  std::vector<near_item> items;
  // A null galaxy or system, or a radius outside (0, near_max_radius], gives an empty answer
  // without walking the tree.
  if (!galaxy || !from || !near_radius_ok(radius)) return items;
  std::vector<reg_hit> hits;
  reg_sphere(galaxy, from->pos, radius, &hits);
  // reg_sphere returns tree order. Sorting by distance, then by code, gives a fixed order when
  // distances tie.
  std::sort(hits.begin(), hits.end(), [](const reg_hit& a, const reg_hit& b) {
    if (a.dist != b.dist) return a.dist < b.dist;
    return a.sys->name < b.sys->name;
  });
  const bool filtered = world_filter_set(filter);
  for (const reg_hit& h : hits) {
    // The limit counts kept items only, so skipped and filtered systems do not use it up. limit <=
    // 0 keeps every item.
    if (limit > 0 && static_cast<int64_t>(items.size()) >= limit) break;
    if (h.sys == from) continue;
    near_item it{h.sys, h.dist, {}};
    if (filtered) {
      // Systems are locked only with a filter set. A system with no passing world is dropped.
      sysrec* s = sys_lock(h.sys);
      it.worlds = world_passing(filter, *s);
      sys_unlock(s);
      if (it.worlds.empty()) continue;
    }
    items.push_back(std::move(it));
  }
  return items;
}
