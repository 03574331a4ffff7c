// maps/map_tile.h - square tiles of the galaxy's face-on map for a slippy
// map: tile (z, x, y) is one of 2^z x 2^z squares cut from the sector tree's
// root square (the galaxy's x-y extent, -radius .. radius on each axis), x to
// the right, y down from the top (+y) row. Each shows the mid-plane star
// density in the galaxy map's colours (a 2 x 2 block of pixels each); from zoom 2 on, the sector grid of
// the level whose nodes are a quarter of the tile; from map_tile_systems_zoom
// on, the systems of the cube that stands on the tile across the mid-plane,
// coloured by star class and sized by their stars, as on the maps.
#pragma once
#include <cstdint>

#include "maps/map_canvas.h"

struct galaxyrec;

constexpr int32_t map_tile_size = 256;        // pixels, square
constexpr int32_t map_tile_max_zoom = 14;      // 2 light years a tile or less
constexpr int32_t map_tile_systems_zoom = 12;  // about 7 light years a tile

// True for a tile that exists: 0 <= z <= map_tile_max_zoom, 0 <= x, y < 2^z.
bool map_tile_ok(int32_t z, int32_t x, int32_t y);

// Draws the tile on a canvas begun at map_tile_size square. The systems are
// found by a sphere scan that gives its sectors back: the tree is left as it
// was found.
void map_tile(map_canvas& c, galaxyrec* galaxy, int32_t z, int32_t x, int32_t y);
