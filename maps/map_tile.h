// maps/map_tile.h - square tiles of the galaxy's face-on map for a slippy
// map: tile (z, x, y) is one of 2^z x 2^z squares cut from the sector tree's
// root square (the galaxy's x-y extent, -radius .. radius on each axis), x to
// the right, y down from the top (+y) row. A tile shows a slab of the galaxy
// (a height above the mid-plane and a thickness): the slab's mean star
// density in the galaxy map's colours; from zoom 2 on, the sector grid of
// the level whose nodes are a quarter of the tile, and from map_tile_names_zoom
// the names of the nodes of the level below the tile's; from
// map_tile_systems_zoom on, the systems of the slab, coloured by star class
// and sized by their stars as on the maps (ringed when habitable, for
// systems asked for with their worlds).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/maths.h"
#include "maps/map_canvas.h"

struct galaxyrec;
struct qtr_apart;
struct qtrnode;

constexpr int32_t map_tile_size = 256;        // pixels, square
constexpr int32_t map_tile_max_zoom = 14;      // 2 light years a tile or less
constexpr int32_t map_tile_systems_zoom = 12;  // about 7 light years a tile
constexpr int32_t map_tile_names_zoom = 7;     // node names from here to the systems' zoom
// Pixels round a tile whose systems it draws too: the largest dot with its
// ring, so that a dot near an edge is drawn whole on both tiles.
constexpr int32_t map_tile_margin = 9;

// The slab a tile shows, light years: heights above the mid-plane within
// thickness / 2 of `height`.
struct map_slab {
  double height = 0;
  double thickness = 20;
};
constexpr double map_slab_min_thickness = 2, map_slab_max_thickness = 200;
constexpr double map_slab_max_height = 15000;  // either side of the mid-plane

// True for a tile that exists: 0 <= z <= map_tile_max_zoom, 0 <= x, y < 2^z
// (64-bit, so that coordinates read from a request are checked before any
// narrowing cast).
bool map_tile_ok(int64_t z, int64_t x, int64_t y);

// A system as a tile draws it.
struct map_tile_sys {
  vectyp pos;
  std::string code;
  int32_t nstars{};
  uint8_t primary{};
  uint8_t digit{};      // the primary's subclass
  bool habitable{};     // a world of a habitable type (with `worlds` only)
  bool inside{};        // in the tile itself, not its margin
  // The node that created it, or, for a system the tree does not hold, the
  // deepest node of the tree above it (see map_tile_systems).
  const qtrnode* node{};
};

// True for a slab the tiles take (thickness and height within the limits above).
bool map_slab_ok(const map_slab& slab);

// The tile in three steps, so that only the last touches the drawing layer:
// the density colours of its pixels (map_tile_size squared, row by row; a
// bilinear blend of the slab's density sampled every 4 pixels), then its
// systems, those of its margin too (none below map_tile_systems_zoom; the
// tree is not changed: below the nodes it has, those that can list one are
// made apart from it and dropped, see map_tile.cpp), then the drawing on a
// canvas begun at map_tile_size square.
std::vector<uint32_t> map_tile_density(const galaxyrec& galaxy, int32_t z, int32_t x, int32_t y,
                                       const map_slab& slab = {});
std::vector<map_tile_sys> map_tile_systems(galaxyrec* galaxy, int32_t z, int32_t x, int32_t y,
                                           const map_slab& slab = {});
// The same, keeping the nodes made apart in `apart` for the next tiles (and
// taking those it holds): a view's neighbouring tiles share their deep nodes.
// With `worlds`, each system's planets are generated (and released) to tell
// whether it has a habitable world.
std::vector<map_tile_sys> map_tile_systems_kept(galaxyrec* galaxy, int32_t z, int32_t x, int32_t y,
                                                qtr_apart& apart, const map_slab& slab = {},
                                                bool worlds = false);
void map_tile_draw(map_canvas& c, const galaxyrec& galaxy, int32_t z, int32_t x, int32_t y,
                   const std::vector<uint32_t>& density, const std::vector<map_tile_sys>& systems,
                   const map_slab& slab = {});
// All three.
void map_tile(map_canvas& c, galaxyrec* galaxy, int32_t z, int32_t x, int32_t y, const map_slab& slab = {});
