// search/near.h - the neighbourhood of a system: every system within a
// radius, nearest first, optionally only those with worlds that pass a filter.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/maths.h"
#include "search/worlds.h"

struct galaxyrec;
struct sysrec;

constexpr double near_default_radius = 10;  // light years
constexpr double near_max_radius = 1000;    // light years

// One system of the answer, copied out of the tree (whose sectors the search
// gives back as it goes).
struct near_item {
  std::string code;                 // the system's name
  vectyp pos;                       // galaxy units
  double dist{};                    // light years
  uint8_t nstars{};
  uint8_t primary{};                // kind of the primary star
  bool habitable{};                 // has a habitable world; set only when asked for
  std::vector<std::string> worlds;  // display names of the passing worlds; empty without a filter
  std::vector<uint8_t> world_types; // their types (world_record.typ), in the same order
};

// True for a radius the search accepts: a finite number in (0, near_max_radius].
bool near_radius_ok(double radius);

// The item for a system `dist` light years away (no worlds; habitable unset).
near_item near_describe(const sysrec& sys, double dist);

// Every system of the galaxy within `radius` light years of `from`, itself
// excluded, each once; nearest first, ties by code (its name, byte order).
// With a filter set, only systems with a passing world, each system locked
// and unlocked to look at its worlds; with `habitable`, every system is
// locked to set near_item.habitable. limit > 0 keeps the first `limit`, and
// then only those are held while the search runs. The tree is left as it was
// found (`from` stays), whatever the radius.
std::vector<near_item> near_search(galaxyrec* galaxy, sysrec* from, double radius,
                                   const world_filter& filter, int64_t limit,
                                   bool habitable = false);
