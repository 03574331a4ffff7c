// maps/map_near.h - the jump map of a neighbourhood: the systems within a
// radius of one system projected on the x-y plane round it, with their codes
// and distances, a line between every two systems closer than the jump
// range, and rings for habitable worlds.
#pragma once
#include <cstdint>
#include <vector>

#include "maps/map_draw.h"
#include "search/near.h"

constexpr double map_near_max_radius = 25;  // light years
constexpr double map_near_default_radius = 5;  // light years: about 80 systems round the default one
constexpr double map_near_default_jump = 2;  // light years
constexpr double map_near_max_jump = 5;     // light years

// Where the neighbourhood round `centre` (galaxy units) lies on a size x size map.
map_view map_near_view(int32_t size, const vectyp& centre, double radius);

// The systems of the map: `from` (the centre) first, then every system
// within the radius, nearest first, each with `habitable` set.
std::vector<near_item> map_near_systems(galaxyrec* galaxy, sysrec* from, double radius);

// Draws the whole map of the systems found (search/near.h): systems[0] is
// the centre, each item with its `habitable` set.
void map_near(map_canvas& c, const std::vector<near_item>& systems, double radius, double jump);
