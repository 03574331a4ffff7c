// serve/serve_tiles.h - the map's tiles: tile (z, x, y) of a slab of the
// galaxy, as a PNG picture or as the JSON list of the systems it draws.
#pragma once
#include <cstdint>

#include "maps/map_tile.h"
#include "serve/serve_answer.h"

namespace httplib {
struct Request;
}
struct serve_server;

// The tile drawn (or listed) on a worker; `slow` for one drawn ahead of any
// request, as long work. The coordinates and slab are checked already.
serve_answer serve_tile_answer(serve_server& s, bool slow, int32_t z, int32_t x, int32_t y,
                               const map_slab& slab, bool json);
// tiles/Z/X/Y.png or .json with `height` and `thickness`: checked, then answered.
serve_answer serve_tile(serve_server& s, const httplib::Request& req, bool json);
