// maps/map_tile.cpp - one tile of the slippy map.
#include "maps/map_tile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "galaxy/starfield.h"
#include "maps/map_draw.h"
#include "maps/map_galaxy.h"
#include "search/sphere.h"
#include "universe/records.h"

namespace {

// A system as the tile draws it, copied out during the scan.
struct tile_sys {
  vectyp pos;
  int32_t nstars;
  uint8_t primary;
};

struct tile_scan {
  long double x1, x2, y1, y2, z1, z2;  // the cube, galaxy units
  std::vector<tile_sys> found;
};

double tile_visit(void* ctx, sysrec* sys, double dist) {
  auto* t = static_cast<tile_scan*>(ctx);
  const vectyp& p = sys->pos;
  if (p.x >= t->x1 && p.x < t->x2 && p.y > t->y1 && p.y <= t->y2 && p.z >= t->z1 && p.z < t->z2)
    t->found.push_back({p, sys->star.nstars, sys->star.kind[1]});
  (void)dist;
  return HUGE_VAL;  // the whole sphere
}

// Half the colour's way to the background: the density under the systems.
uint32_t dimmed(uint32_t c) {
  auto ch = [&](int32_t shift) {
    const uint32_t a = (c >> shift) & 0xFF, b = (map_background >> shift) & 0xFF;
    return ((a + 3 * b) / 4) << shift;
  };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

}  // namespace

bool map_tile_ok(int32_t z, int32_t x, int32_t y) {
  if (z < 0 || z > map_tile_max_zoom) return false;
  const int64_t n = int64_t{1} << z;
  return x >= 0 && y >= 0 && x < n && y < n;
}

void map_tile(map_canvas& c, galaxyrec* galaxy, int32_t z, int32_t x, int32_t y) {
  const long double radius = galaxy->radius;
  const long double width = 2 * radius / static_cast<long double>(int64_t{1} << z);  // galaxy units
  map_view v;
  v.scale = map_tile_size / width;
  v.cx = -radius + (x + 0.5L) * width;
  v.cy = radius - (y + 0.5L) * width;
  v.ox = map_tile_size / 2;
  v.oy = map_tile_size / 2;
  const bool systems = z >= map_tile_systems_zoom;

  // The density at the centre of each 2 x 2 block of pixels, as the galaxy
  // map colours it (a quarter of the work; finer than the density varies).
  std::vector<uint32_t> px(static_cast<size_t>(map_tile_size) * map_tile_size);
  for (int32_t j = 0; j < map_tile_size; j += 2)
    for (int32_t i = 0; i < map_tile_size; i += 2) {
      const long double gx = v.cx + (i + 1 - v.ox) / v.scale;
      const long double gy = v.cy - (j + 1 - v.oy) / v.scale;
      const double d = gal_density(vectyp{static_cast<double>(gx), static_cast<double>(gy), 0},
                                   galaxy->radius);
      const uint32_t col = systems ? dimmed(map_density_colour(d)) : map_density_colour(d);
      for (int32_t b = 0; b < 4; ++b)
        px[static_cast<size_t>(j + b / 2) * map_tile_size + i + b % 2] = col;
    }
  mc_raster(c, 0, 0, map_tile_size, map_tile_size, px, 4);

  // The sector grid: nodes of the level two below the tile's (64 pixels).
  const int32_t grid_lv = z + 2;
  if (z >= 2 && grid_lv <= 12) {
    const int32_t cells = 4;
    for (int32_t k = 0; k < cells; ++k) {
      const int32_t p = k * map_tile_size / cells;
      mc_line(c, p, 0, p, map_tile_size - 1, map_dim);
      mc_line(c, 0, p, map_tile_size - 1, p, map_dim);
    }
  }
  if (!systems) return;

  // The cube standing on the tile, centred on the mid-plane.
  tile_scan scan;
  scan.x1 = v.cx - width / 2;
  scan.x2 = v.cx + width / 2;
  scan.y1 = v.cy - width / 2;
  scan.y2 = v.cy + width / 2;
  scan.z1 = -width / 2;
  scan.z2 = width / 2;
  const vectyp centre{static_cast<double>(v.cx), static_cast<double>(v.cy), 0};
  const double reach_ly = static_cast<double>(width * std::sqrt(3.0L) / 2 * map_ly_per_unit()) + 1e-6;
  reg_sphere_scan(galaxy, centre, reach_ly, tile_visit, &scan);
  // Lowest first, so that the systems above lie on top; one order whatever the scan order.
  std::sort(scan.found.begin(), scan.found.end(), [](const tile_sys& a, const tile_sys& b) {
    if (a.pos.z != b.pos.z) return a.pos.z < b.pos.z;
    if (a.pos.x != b.pos.x) return a.pos.x < b.pos.x;
    return a.pos.y < b.pos.y;
  });
  for (const tile_sys& s : scan.found)
    map_dot(c, map_px(v, s.pos.x), map_py(v, s.pos.y), std::clamp(s.nstars, 1, 3), s.primary, false);
}
