// search/nearest.h - the nearest systems that meet a search's conditions:
// spheres of growing radius round a system, up to a bound.
#pragma once
#include <cstdint>
#include <vector>

#include "search/near.h"

struct galaxyrec;
struct sysrec;

constexpr double nearest_first_radius = 5;      // light years: the first sphere is 5 .. 10
constexpr double nearest_default_bound = 50;    // light years
constexpr int64_t nearest_max_count = 1000;

// True for a bound the search accepts: a finite number in (0, near_max_radius].
bool nearest_bound_ok(double bound);

struct nearest_answer {
  // Nearest first, ties by code: the first `count` systems that pass, and
  // any more at exactly the last one's distance; fewer when fewer lie
  // within the bound.
  std::vector<near_item> items;
  // near_search over this radius, with the same filter, gives exactly
  // `items`: the last item's distance, or the bound when fewer than `count`
  // were found.
  double radius{};
  int32_t spheres{};  // spheres searched, the last of them to `radius` or beyond
};

// The `count` systems nearest to `from` (itself excluded) that pass the
// filter, searched in spheres each twice as wide as the one before, the
// first of 5 to 10 light years, the last `bound` (the bound halved until it
// is below 10, or the bound itself when below 5): each sphere is one
// near search that holds at most count + 1 items and gives back the sectors
// it splits, so memory stays that of one path down the sector tree, however
// far the search goes. `progress`, when given, is called before each sphere
// after the first with its radius.
nearest_answer nearest_search(galaxyrec* galaxy, sysrec* from, const world_filter& filter,
                              int64_t count, double bound,
                              void (*progress)(void* ctx, double radius) = nullptr,
                              void* ctx = nullptr);
