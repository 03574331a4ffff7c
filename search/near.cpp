// search/near.cpp - the neighbourhood search: one scan of the sphere that
// copies out each system it wants and gives the sectors back behind it.
#include "search/near.h"

#include <algorithm>
#include <cmath>

#include "galaxy/locking.h"
#include "search/near_runs.h"
#include "search/sphere.h"
#include "universe/records.h"

namespace {

bool item_before(const near_item& a, const near_item& b) { return near_item_before(a, b); }

struct near_scan {
  const sysrec* from;
  const world_filter* filter;
  bool filtered;
  bool habitable;
  size_t limit;                  // 0: every item (kept in runs)
  double radius;
  std::vector<near_item> items;  // with a limit, a heap whose front is the last item
  size_t run_items = 0;          // without a limit: items held before a run is written
  near_runs* runs = nullptr;
  int64_t count = 0;             // items kept, in runs or in memory
  std::string reason;            // why writing a run failed
  const search_watch* watch = nullptr;
  int64_t since_check = 0;       // systems visited since the watch was asked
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
    if (!s.reason.empty()) return;
    s.items.push_back(std::move(it));
    ++s.count;
    if (s.items.size() >= s.run_items) {
      std::sort(s.items.begin(), s.items.end(), item_before);
      if (!near_runs_add(s.runs, s.items, &s.reason)) s.radius = 0;  // the scan ends soon
      s.items.clear();
    }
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
  if (s.watch && ++s.since_check >= search_watch_every) {
    s.since_check = 0;
    if (s.watch->stop(s.watch->ctx)) s.radius = 0;  // the scan ends soon
  }
  if (sys != s.from && star_match_passes(s.filter->system, sys->star) && wanted(s, dist, sys->name)) {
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
  return full(s) && s.radius > 0 ? s.items.front().dist : s.radius;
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

bool near_stream(galaxyrec* galaxy, sysrec* from, double radius, const world_filter& filter,
                 int64_t limit, bool habitable, void (*start)(void* ctx, int64_t count),
                 bool (*each)(void* ctx, const near_item& it), void* ctx, std::string* reason,
                 size_t run_items, const search_watch* watch) {
  if (!galaxy || !from || !near_radius_ok(radius)) {
    start(ctx, 0);
    return true;
  }
  run_items = std::max<size_t>(run_items, 1);
  // A small limit keeps the nearest in a heap; a large one, or none, keeps every item in runs.
  const bool heap = limit > 0 && static_cast<uint64_t>(limit) <= run_items;
  near_runs runs;
  near_scan s{from, &filter, world_filter_set(filter), habitable,
              heap ? static_cast<size_t>(limit) : 0, radius, {}, run_items, &runs, 0, {},
              watch && watch->stop ? watch : nullptr, 0};
  reg_sphere_scan(galaxy, from->pos, radius, visit, &s);
  bool ok = s.reason.empty();
  if (ok) {
    std::sort(s.items.begin(), s.items.end(), item_before);
    const int64_t count = heap ? static_cast<int64_t>(s.items.size())
                               : (limit > 0 ? std::min(limit, s.count) : s.count);
    start(ctx, count);
    ok = near_runs_merge(&runs, s.items, count, each, ctx, &s.reason);
  }
  near_runs_close(&runs);
  if (!ok) *reason = s.reason;
  return ok;
}

std::vector<near_item> near_search(galaxyrec* galaxy, sysrec* from, double radius,
                                   const world_filter& filter, int64_t limit, bool habitable,
                                   const search_watch* watch) {
  std::vector<near_item> out;
  std::string reason;
  // Held in memory whole, as the caller asks: no runs.
  near_stream(galaxy, from, radius, filter, limit, habitable,
              [](void* ctx, int64_t count) { static_cast<std::vector<near_item>*>(ctx)->reserve(static_cast<size_t>(count)); },
              [](void* ctx, const near_item& it) {
                static_cast<std::vector<near_item>*>(ctx)->push_back(it);
                return true;
              },
              &out, &reason, SIZE_MAX, watch);
  return out;
}
