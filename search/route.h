// search/route.h - a route of jumps between two systems: the fewest jumps of
// at most a given length through existing systems, the shorter total
// distance between routes of as many jumps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/maths.h"
#include "search/search_watch.h"

struct galaxyrec;
struct sysrec;

constexpr double route_max_jump = 100;  // light years
// The bound on the work of one search: systems looked at, each time a system
// is found in the jump sphere of an expanded stop (the same system found from
// two stops counts twice).
constexpr int64_t route_max_looked = 4000000;
// The bound on the memory of one search: distinct systems reached (about 110
// bytes each), whatever the bound on systems looked at.
constexpr int64_t route_max_held = 2000000;

// One stop: the first is the start with jump 0, the last the target. Held
// by value: the sectors the search passed through are given back.
struct route_stop {
  std::string code;
  vectyp pos;      // galaxy units
  double jump{};   // light years from the previous stop
  double total{};  // light years from the start
};

enum route_end : int32_t {
  re_found = 0,        // stops hold the route
  re_unreachable = 1,  // every system reachable from the start was expanded
  re_bound = 2,        // the bound on systems looked at was passed first
  re_held = 3,         // more systems were reached than a search holds (route_max_held)
  re_stopped = 4,      // the caller's watch ended it
};

struct route_result {
  route_end end = re_unreachable;
  std::vector<route_stop> stops;
  int64_t expanded = 0;  // stops whose jump sphere was searched
  int64_t looked = 0;    // systems found in those spheres
};

// True for a jump length the search accepts: a finite number in (0, route_max_jump].
bool route_jump_ok(double jump);

// A* over the systems of the galaxy: cost (jumps, total distance) compared in
// that order, bound (ceil(d / jump), d) with d the straight line to the
// target, ties in the frontier by code. `max_looked` <= 0 means
// route_max_looked. from == to gives the one stop. The sectors the jump
// spheres split stay in the tree only within a memory budget (the farthest
// go first, large spheres' behind their scan), so the search holds about
// 110 bytes per system reached plus at most the budget, whatever the jump;
// `from` and `to` stay, and the answer does not depend on the sectors that
// exist when it starts. `watch` (none when null) may end it early (re_stopped).
route_result route_find(galaxyrec* galaxy, sysrec* from, sysrec* to, double jump,
                        int64_t max_looked, const search_watch* watch = nullptr);
