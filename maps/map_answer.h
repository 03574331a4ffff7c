// maps/map_answer.h - the galaxy, sector and near maps as every door draws
// them (kesh-cli map, the server): the request checked, the places looked
// up in the caller's universe, the canvas drawn.
#pragma once
#include <cstdint>
#include <string>

#include "maps/map_canvas.h"
#include "maps/map_near.h"

struct univ_rec;

enum map_kind : int32_t { map_kind_galaxy = 0, map_kind_sector = 1, map_kind_near = 2 };

struct map_request {
  map_kind kind = map_kind_galaxy;
  std::string target;   // NODE of a sector map, CODE of a near map
  map_format fmt = map_fmt_png;
  int32_t size = map_size_default;  // pixels, square
  double radius = map_near_default_radius;  // light years (near)
  double jump = map_near_default_jump;      // light years (near)
};

enum map_answer_end : int32_t {
  map_drawn = 0,
  map_bad_size = 1,    // size outside map_size_min .. map_size_max
  map_bad_radius = 2,  // near radius outside (0, map_near_max_radius]
  map_bad_jump = 3,    // near jump outside (0, map_near_max_jump]
  map_no_system = 4,   // *missing names no system (a near map's code, a galaxy map's mark)
  map_no_node = 5,     // the sector map's node names nothing
};

// Checks the request and draws its map on `c`; on failure *missing holds
// the code or node that names nothing. Threads may draw at once, each on a
// canvas and in a universe of its own.
map_answer_end map_answer(univ_rec& univ, map_canvas& c, const map_request& r, std::string* missing);
