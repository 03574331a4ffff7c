// maps/map_tile.h - square tiles of the galaxy's face-on map for a slippy
// map: tile (z, x, y) is one of 2^z x 2^z squares cut from the sector tree's
// root square (the galaxy's x-y extent, -radius .. radius on each axis), x to
// the right, y down from the top (+y) row. Each shows the mid-plane star
// density in the galaxy map's colours; from zoom 2 on, the sector grid of
// the level whose nodes are a quarter of the tile; from map_tile_systems_zoom
// on, the systems of the cube that stands on the tile across the mid-plane,
// coloured by star class and sized by their stars, as on the maps.
#pragma once
#include <cstdint>
#include <vector>

#include "base/maths.h"
#include "maps/map_canvas.h"

struct galaxyrec;
struct qtr_apart;
struct qtrnode;

constexpr int32_t map_tile_size = 256;        // pixels, square
constexpr int32_t map_tile_max_zoom = 14;      // 2 light years a tile or less
constexpr int32_t map_tile_systems_zoom = 12;  // about 7 light years a tile

// True for a tile that exists: 0 <= z <= map_tile_max_zoom, 0 <= x, y < 2^z.
bool map_tile_ok(int32_t z, int32_t x, int32_t y);

// A system as a tile draws it.
struct map_tile_sys {
  vectyp pos;
  int32_t nstars{};
  uint8_t primary{};
  // The node that created it, or, for a system the tree does not hold, the
  // deepest node of the tree above it (see map_tile_systems).
  const qtrnode* node{};
};

// The tile in three steps, so that only the last touches the drawing layer:
// the density colours of its pixels (map_tile_size squared, row by row; a
// bilinear blend of the density sampled every 4 pixels), then its systems
// (none below map_tile_systems_zoom; the tree is not changed: below the
// nodes it has, those that can list one are made apart from it and
// dropped, see map_tile.cpp), then
// the drawing on a canvas begun at map_tile_size square.
std::vector<uint32_t> map_tile_density(const galaxyrec& galaxy, int32_t z, int32_t x, int32_t y);
std::vector<map_tile_sys> map_tile_systems(galaxyrec* galaxy, int32_t z, int32_t x, int32_t y);
// The same, keeping the nodes made apart in `apart` for the next tiles (and
// taking those it holds): a view's neighbouring tiles share their deep nodes.
std::vector<map_tile_sys> map_tile_systems_kept(galaxyrec* galaxy, int32_t z, int32_t x, int32_t y,
                                                qtr_apart& apart);
void map_tile_draw(map_canvas& c, const galaxyrec& galaxy, int32_t z, int32_t x, int32_t y,
                   const std::vector<uint32_t>& density, const std::vector<map_tile_sys>& systems);
// All three.
void map_tile(map_canvas& c, galaxyrec* galaxy, int32_t z, int32_t x, int32_t y);
