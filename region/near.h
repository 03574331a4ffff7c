// region/near.h - the neighbourhood of a system: every system within a
// radius, nearest first, optionally only those with worlds that pass a filter.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "region/worlds.h"

struct galaxyrec;
struct sysrec;

constexpr double near_default_radius = 10;  // light years
constexpr double near_max_radius = 1000;    // light years

// One system of the answer.
struct near_item {
  sysrec* sys{};
  double dist{};                    // light years
  std::vector<std::string> worlds;  // display names of the passing worlds; empty without a filter
};

// True for a radius the search accepts: a finite number in (0, near_max_radius].
bool near_radius_ok(double radius);

// Every system of the galaxy within `radius` light years of `from`, itself
// excluded, each once; nearest first, ties by code (its name, byte order).
// With a filter set, only systems with a passing world, each system locked
// and unlocked to look at its worlds. limit > 0 keeps the first `limit`.
std::vector<near_item> near_search(galaxyrec* galaxy, sysrec* from, double radius,
                                   const world_filter& filter, int64_t limit);
