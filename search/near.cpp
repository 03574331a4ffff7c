// search/near.cpp - the neighbourhood search: one scan of the sphere that
// copies out each system it wants and gives the sectors back behind it.
#include "search/near.h"

#include <algorithm>
#include <cmath>

#include "galaxy/locking.h"
#include "search/sphere.h"
#include "universe/records.h"

namespace {

// Nearest first, ties by code.
bool item_before(const near_item& a, const near_item& b) {
  if (a.dist != b.dist) return a.dist < b.dist;
  return a.code < b.code;
}

struct near_scan {
  const sysrec* from;
  const world_filter* filter;
  bool filtered;
  bool habitable;
  size_t limit;                  // 0: every item
  double radius;
  std::vector<near_item> items;  // with a limit, a heap whose front is the last item
};

bool full(const near_scan& s) { return s.limit > 0 && s.items.size() >= s.limit; }

// True when a system `dist` away named `code` would come before the last item kept.
bool wanted(const near_scan& s, double dist, const std::string& code) {
  if (!full(s)) return true;
  const near_item& last = s.items.front();
  return dist < last.dist || (dist == last.dist && code < last.code);
}

void keep(near_scan& s, near_item&& it) {
  if (s.limit == 0) {
    s.items.push_back(std::move(it));
    return;
  }
  if (full(s)) {
    std::pop_heap(s.items.begin(), s.items.end(), item_before);
    s.items.pop_back();
  }
  s.items.push_back(std::move(it));
  std::push_heap(s.items.begin(), s.items.end(), item_before);
}

double visit(void* ctx, sysrec* sys, double dist) {
  near_scan& s = *static_cast<near_scan*>(ctx);
  if (sys != s.from && wanted(s, dist, sys->name)) {
    near_item it = near_describe(*sys, dist);
    bool pass = true;
    if (s.filtered || s.habitable) {
      sysrec* l = sys_lock(sys);
      if (s.filtered) {
        it.worlds = world_passing(*s.filter, *l, &it.world_types);
        pass = !it.worlds.empty();
      }
      if (s.habitable) it.habitable = world_some_habitable(*l);
      sys_unlock(l);
    }
    if (pass) keep(s, std::move(it));
  }
  // Once the heap is full, nothing beyond its last item can enter.
  return full(s) ? s.items.front().dist : s.radius;
}

}  // namespace

bool near_radius_ok(double radius) {
  return std::isfinite(radius) && radius > 0 && radius <= near_max_radius;
}

near_item near_describe(const sysrec& sys, double dist) {
  near_item it;
  it.code = sys.name;
  it.pos = sys.pos;
  it.dist = dist;
  it.nstars = sys.star.nstars;
  it.primary = sys.star.kind[1];
  return it;
}

std::vector<near_item> near_search(galaxyrec* galaxy, sysrec* from, double radius,
                                   const world_filter& filter, int64_t limit, bool habitable) {
  if (!galaxy || !from || !near_radius_ok(radius)) return {};
  near_scan s{from, &filter, world_filter_set(filter), habitable,
              limit > 0 ? static_cast<size_t>(limit) : 0, radius, {}};
  reg_sphere_scan(galaxy, from->pos, radius, visit, &s);
  std::sort(s.items.begin(), s.items.end(), item_before);
  return std::move(s.items);
}
