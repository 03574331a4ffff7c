// search/near.h - the neighbourhood of a system: every system within a
// radius, nearest first, optionally only those with worlds that pass a filter.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/maths.h"
#include "search/near_item.h"
#include "search/search_watch.h"
#include "search/worlds.h"

struct galaxyrec;
struct sysrec;

constexpr double near_default_radius = 10;  // light years
constexpr double near_max_radius = 1000;    // light years

// True for a radius the search accepts: a finite number in (0, near_max_radius].
bool near_radius_ok(double radius);

// The item for a system `dist` light years away (no worlds; habitable unset).
near_item near_describe(const sysrec& sys, double dist);

// Every system of the galaxy within `radius` light years of `from`, itself
// excluded, each once; nearest first, ties by code (its name, byte order).
// Only systems whose stars pass filter.system; with a world filter set, only
// systems with a passing world, each system locked
// and unlocked to look at its worlds; with `habitable`, every system is
// locked to set near_item.habitable. limit > 0 keeps the first `limit`, and
// then only those are held while the search runs. The tree is left as it was
// found (`from` stays), whatever the radius. `watch` (none when null) may
// end the search early: the answer is then short, and the caller, whose
// watch said so, knows.
std::vector<near_item> near_search(galaxyrec* galaxy, sysrec* from, double radius,
                                   const world_filter& filter, int64_t limit,
                                   bool habitable = false, const search_watch* watch = nullptr);

// Items held in memory at once by near_stream before a sorted run of them
// goes to a temporary file (about 100 bytes each).
constexpr size_t near_run_items = 500000;

// The answer of near_search, of any size, in bounded memory: `start` gets
// the number of items, then `each` every item in order (false from it ends
// the stream). Beyond `run_items` items (a limit of at most that many keeps
// only those) sorted runs go to an unnamed temporary file in $TMPDIR (or
// /tmp) and are merged at the end. False, with the reason, when that file
// cannot be written or read; each's false is not a failure.
bool near_stream(galaxyrec* galaxy, sysrec* from, double radius, const world_filter& filter,
                 int64_t limit, bool habitable, void (*start)(void* ctx, int64_t count),
                 bool (*each)(void* ctx, const near_item& it), void* ctx, std::string* reason,
                 size_t run_items = near_run_items, const search_watch* watch = nullptr);
