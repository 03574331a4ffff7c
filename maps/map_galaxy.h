// maps/map_galaxy.h - the galaxy seen face-on: the mid-plane star density
// of its spiral model in a colour scale, a few systems marked and labelled
// (in an inset, since they lie light years apart in a galaxy thousands of
// light years wide), a scale bar in light years and a title.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "maps/map_draw.h"

struct galaxyrec;
struct sysrec;

// A system to mark; the first of the list is the main one.
struct map_mark {
  const sysrec* sys{};
  std::string label;
};

// Where the galaxy's disc lies on a size x size map.
map_view map_galaxy_view(int32_t size, double radius);
// Colour of a density 0 .. 1: dark to white, brighter with every step.
uint32_t map_density_colour(double d);

// Draws the whole map on the canvas (begun at the map's size).
void map_galaxy(map_canvas& c, const galaxyrec& galaxy, const std::vector<map_mark>& marks);
