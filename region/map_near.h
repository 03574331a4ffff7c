// region/map_near.h - the jump map of a neighbourhood: the systems within a
// radius of one system projected on the x-y plane round it, with their codes
// and distances, a line between every two systems closer than the jump
// range, and rings for habitable worlds.
#pragma once
#include <cstdint>
#include <vector>

#include "region/map_draw.h"

struct sysrec;

constexpr double map_near_max_radius = 25;  // light years
constexpr double map_near_default_jump = 2;  // light years
constexpr double map_near_max_jump = 5;     // light years

// One system of the map (the centre first).
struct map_near_sys {
  const sysrec* sys{};
  double dist{};  // light years from the centre
  bool habitable{};
};

// Where the neighbourhood lies on a size x size map.
map_view map_near_view(int32_t size, const sysrec& centre, double radius);

// Draws the whole map. systems[0] is the centre.
void map_near(map_canvas& c, const std::vector<map_near_sys>& systems, double radius, double jump);
