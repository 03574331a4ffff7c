// serve/serve_tiles.cpp - the tile endpoints.
#include "serve/serve_tiles.h"

#include <httplib.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/sys_json.h"
#include "generation/star_names.h"
#include "maps/map_draw.h"
#include "serve/serve_params.h"
#include "serve/serve_state.h"
#include "universe/records.h"

namespace {

// {"systems": [...]}: the systems inside the tile (not those of its margin,
// which the tiles beside it list), positions in light years.
std::string tile_json(const std::vector<map_tile_sys>& systems) {
  const double units = light_year / dist_unit;  // 500 to the light year, exactly
  cli_json list = cli_json::array();
  for (const map_tile_sys& t : systems) {
    // Margin systems are drawn but not listed.
    if (!t.inside) continue;
    // A throwaway star record carrying only slot 1, the slot star_class_text is asked to read, so
    // the class text comes from the tile system's primary kind and digit.
    star_record star;
    star.kind[1] = t.primary;
    star.digit[1] = t.digit;
    // Positions are kept in distance units; dividing by `units` gives light years, so 1000 units
    // is 2 ly.
    list.push_back({{"code", t.code}, {"x", t.pos.x / units}, {"y", t.pos.y / units}, {"z", t.pos.z / units},
                    {"class", star_class_text(star, 1)}, {"stars", t.nstars}, {"habitable", t.habitable}});
  }
  cli_json j;
  j["systems"] = std::move(list);
  return j.dump() + "\n";
}

// A pointer rather than a copy, so callers can tell an absent parameter (nullptr) from one given
// empty.
const std::string* param(const httplib::Request& req, const char* name) {
  auto it = req.params.find(name);
  return it == req.params.end() ? nullptr : &it->second;
}

}  // namespace

serve_answer serve_tile_answer(serve_server& s, bool slow, int32_t z, int32_t x, int32_t y,
                               const map_slab& slab, bool json) {
  serve_answer a;
  // `a` is captured by reference and read right after pool_run returns, so the answer is whatever
  // the lambda wrote into it by then.
  pool_run(s.pool, slow, [&](serve_worker& w) {
    // The picture needs places and classes only; the list also tells the
    // habitable systems, which takes each system's planets.
    const std::vector<map_tile_sys> systems =
        map_tile_systems_kept(w.univ.curgal, z, x, y, w.apart, slab, json);
    // Each system's node is handed to pool_touch on the same worker that produced the list.
    for (const map_tile_sys& t : systems) pool_touch(w, t.node);
    if (json) {
      a = serve_ok(tile_json(systems));
      return;
    }
    // Star density is needed only for the picture, so the JSON path above returns before paying
    // for it.
    const std::vector<uint32_t> density = map_tile_density(*w.univ.curgal, z, x, y, slab);
    map_canvas c;
    mc_begin(c, map_fmt_png, map_tile_size, map_tile_size, map_background);
    c.quick_png = !slow;  // made on request and sent at once; the kept ones small
    map_tile_draw(c, *w.univ.curgal, z, x, y, density, systems, slab);
    a = serve_ok(mc_bytes(c), "image/png");
  });
  return a;
}

serve_answer serve_tile(serve_server& s, const httplib::Request& req, bool json) {
  auto bad = [](const std::string& name, const std::string& range) {
    return serve_error(sf_bad_param, "bad parameter '" + name + "'", name + " must be " + range);
  };
  // Zoom is parsed with a wide range first, so a number that is merely too large gets
  // sf_over_limit below instead of a bad-parameter answer.
  const std::optional<int64_t> z = param_whole(req.matches[1], 0, 1000000);
  // The 2^40 ceiling only keeps the numbers parseable; map_tile_ok then checks them against the
  // zoom.
  const std::optional<int64_t> x = param_whole(req.matches[2], 0, int64_t{1} << 40);
  const std::optional<int64_t> y = param_whole(req.matches[3], 0, int64_t{1} << 40);
  if (!z) return bad("z", "a whole zoom level from 0 to 14");
  if (*z > map_tile_max_zoom)
    return serve_error(sf_over_limit, "zoom over the limit of 14", "zoom levels 0 to 14 (2 light years a tile)");
  if (!x || !y || !map_tile_ok(*z, *x, *y))
    return bad(!x || *x >= (int64_t{1} << *z) ? "x" : "y", "a whole number from 0 to 2^z - 1");
  map_slab slab;
  // Height and thickness are optional; when absent, the slab keeps its defaults.
  if (const std::string* text = param(req, "height")) {
    const std::optional<double> v = param_finite(*text);
    if (!v || std::fabs(*v) > map_slab_max_height)
      return bad("height", "a number of light years from -15000 to 15000");
    slab.height = *v;
  }
  if (const std::string* text = param(req, "thickness")) {
    const std::optional<double> v = param_finite(*text);
    if (!v || *v < map_slab_min_thickness || *v > map_slab_max_thickness)
      return bad("thickness", "a number of light years from 2 to 200");
    slab.thickness = *v;
  }
  // Not slow: a tile asked for by a request is drawn at once, with the quick PNG encoding.
  return serve_tile_answer(s, false, static_cast<int32_t>(*z), static_cast<int32_t>(*x), static_cast<int32_t>(*y),
                           slab, json);
}
