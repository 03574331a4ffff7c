// maps/map_tile.cpp - one tile of the slippy map.
#include "maps/map_tile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "galaxy/apart.h"
#include "galaxy/sector.h"
#include "galaxy/starfield.h"
#include "maps/map_draw.h"
#include "maps/map_galaxy.h"
#include "universe/records.h"

namespace {

constexpr int32_t sample_step = 4;  // pixels between density samples
constexpr int32_t samples = map_tile_size / sample_step + 1;

// Where the tile lies: its centre and scale.
map_view tile_view(const galaxyrec& galaxy, int32_t z, int32_t x, int32_t y) {
  const long double radius = galaxy.radius;
  const long double width = 2 * radius / static_cast<long double>(int64_t{1} << z);  // galaxy units
  map_view v;
  v.scale = map_tile_size / width;
  v.cx = -radius + (x + 0.5L) * width;
  v.cy = radius - (y + 0.5L) * width;
  v.ox = map_tile_size / 2;
  v.oy = map_tile_size / 2;
  return v;
}

// The walk down the sector tree for the systems of the cube standing on a
// tile: x in [x1, x2), y in (y1, y2], z in [z1, z2), galaxy units.
//
// Positions are whole numbers of units. A system lies in the list of the
// deepest node whose cube holds it, or, a "stray", only in its creating
// node's list, just outside that node's cube: coordinates are drawn inside
// the cube and truncated toward zero, so a stray lies less than one unit
// outside, on the side toward zero. A node (with everything below it) can
// therefore list a system of the tile only if the whole numbers it can hold
// (its cube widened by one unit toward zero on each axis) meet those of the
// tile. The walk visits exactly those nodes, where a sphere round the tile
// would split every node touching it; the systems found are the same.
//
// Below the nodes the tree already has, the walk makes only the children that
// can list a system of the tile, apart from the tree (galaxy/apart.h): a
// child's systems depend only on its parent's list and its own seed, not on
// its siblings, so they are those a split would make. A deep tile then makes
// one or two nodes a level where a split makes eight, and the tree (the
// server's memory) does not grow by the tiles; the nodes are dropped, or
// kept for the next tiles.
struct tile_scan {
  long double x1, x2, y1, y2, z1, z2;
  galaxyrec* galaxy;
  qtr_apart* apart;  // where the nodes made apart are kept
  std::vector<map_tile_sys> found;
};

// Margin for the rounding of a coordinate drawn near a whole number.
constexpr long double reach_eps = 1e-6L;

bool in_tile(const tile_scan& t, const vectyp& p) {
  return p.x >= t.x1 && p.x < t.x2 && p.y > t.y1 && p.y <= t.y2 && p.z >= t.z1 && p.z < t.z2;
}

// The whole numbers of one axis that a node centred at c with half edge r can
// hold, as [*a, *b].
void node_reach(double c, double r, long double* a, long double* b) {
  const long double lo = static_cast<long double>(c) - r, hi = static_cast<long double>(c) + r;
  *a = std::ceil((lo > 0 ? lo - 1 : lo) - reach_eps);
  *b = std::floor((hi < 0 ? hi + 1 : hi) + reach_eps);
}

// True when [a, b] holds a whole number p with lo <= p < hi (or lo < p <= hi
// when `upper` closes the range at the top, as the tile's y range is).
bool meets(long double a, long double b, long double lo, long double hi, bool upper) {
  const long double first = upper ? std::floor(lo) + 1 : std::ceil(lo);
  const long double last = upper ? std::floor(hi) : std::ceil(hi) - 1;
  return std::max(a, first) <= std::min(b, last);
}

bool may_list(const tile_scan& t, const vectyp& centre, double size) {
  const double r = size / 2;
  long double a, b;
  node_reach(centre.x, r, &a, &b);
  if (!meets(a, b, t.x1, t.x2, false)) return false;
  node_reach(centre.y, r, &a, &b);
  if (!meets(a, b, t.y1, t.y2, true)) return false;
  node_reach(centre.z, r, &a, &b);
  return meets(a, b, t.z1, t.z2, false);
}

// `kept` is the deepest node of the tree on the way: a system created below
// it is credited to it.
void take(tile_scan& t, const sysent& e, const qtrnode* kept) {
  if (!in_tile(t, e.pos)) return;
  const qtrnode* node = e.sys->node->lv <= kept->lv ? e.sys->node : kept;
  t.found.push_back({e.pos, e.sys->star.nstars, e.sys->star.kind[1], node});
}

// Octant i's centre as qtr_create places it.
vectyp child_centre(const qtrnode& n, int32_t i) {
  const long double q = static_cast<long double>(n.size) / 4;
  const int32_t* sign = qtr_octant_sign[i];
  return vectyp{static_cast<double>(n.centre.x + q * sign[0]), static_cast<double>(n.centre.y + q * sign[1]),
                static_cast<double>(n.centre.z + q * sign[2])};
}

// `held` is n when n was made apart, `path` its digits (the first for the root).
void walk(tile_scan& t, qtrnode* n, const qtrnode* kept, const std::shared_ptr<apart_node>& held,
          const std::string& path) {
  if (!n->sub[0] && !qtr_has_children(n, t.galaxy)) {
    // Deepest level (or a node with no systems): the whole list.
    for (int32_t i = 0; i < n->syscnt; ++i) take(t, n->sys[i], kept);
    return;
  }
  // Split: only the strays stay here; every other entry is in a child.
  for (int32_t i = 0; i < n->syscnt; ++i) {
    const sysent& e = n->sys[i];
    if (e.own && !in_cube(e.pos, n->centre, n->size / 2)) take(t, e, kept);
  }
  for (int32_t i = 0; i < 8; ++i) {
    qtrnode* child = n->sub[i].get();
    if (child ? !may_list(t, child->centre, child->size) : !may_list(t, child_centre(*n, i), n->size / 2))
      continue;
    const std::string below = path + static_cast<char>('0' + i);
    if (child) {
      walk(t, child, child, nullptr, below);
      continue;
    }
    const std::shared_ptr<apart_node> made = qtr_apart_child(*t.apart, n, held, i, below);
    walk(t, &made->node, kept, made, below);
  }
}

// A quarter of the way from the background to the colour: the density under the systems.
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

std::vector<uint32_t> map_tile_density(const galaxyrec& galaxy, int32_t z, int32_t x, int32_t y) {
  const map_view v = tile_view(galaxy, z, x, y);
  std::vector<double> d(static_cast<size_t>(samples) * samples);
  for (int32_t j = 0; j < samples; ++j)
    for (int32_t i = 0; i < samples; ++i) {
      const long double gx = v.cx + (i * sample_step - v.ox) / v.scale;
      const long double gy = v.cy - (j * sample_step - v.oy) / v.scale;
      d[static_cast<size_t>(j) * samples + i] =
          gal_density(vectyp{static_cast<double>(gx), static_cast<double>(gy), 0}, galaxy.radius);
    }
  const bool systems = z >= map_tile_systems_zoom;
  std::vector<uint32_t> px(static_cast<size_t>(map_tile_size) * map_tile_size);
  for (int32_t j = 0; j < map_tile_size; ++j)
    for (int32_t i = 0; i < map_tile_size; ++i) {
      const int32_t si = i / sample_step, sj = j / sample_step;
      const double fx = (i % sample_step + 0.5) / sample_step, fy = (j % sample_step + 0.5) / sample_step;
      auto at = [&](int32_t a, int32_t b) { return d[static_cast<size_t>(sj + b) * samples + si + a]; };
      const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
      const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
      const uint32_t col = map_density_colour(top + (bottom - top) * fy);
      px[static_cast<size_t>(j) * map_tile_size + i] = systems ? dimmed(col) : col;
    }
  return px;
}

std::vector<map_tile_sys> map_tile_systems(galaxyrec* galaxy, int32_t z, int32_t x, int32_t y) {
  qtr_apart dropped;
  return map_tile_systems_kept(galaxy, z, x, y, dropped);
}

std::vector<map_tile_sys> map_tile_systems_kept(galaxyrec* galaxy, int32_t z, int32_t x, int32_t y,
                                                qtr_apart& apart) {
  if (z < map_tile_systems_zoom || !galaxy || !galaxy->root) return {};
  const map_view v = tile_view(*galaxy, z, x, y);
  const long double width = map_tile_size / v.scale;
  // The cube standing on the tile, centred on the mid-plane.
  tile_scan scan{v.cx - width / 2, v.cx + width / 2, v.cy - width / 2, v.cy + width / 2,
                 -width / 2, width / 2, galaxy, &apart, {}};
  qtrnode* root = galaxy->root.get();
  const uint64_t from = apart.tick + 1;
  if (may_list(scan, root->centre, root->size)) walk(scan, root, root, nullptr, "0");
  qtr_apart_trim(apart, from);
  // Lowest first, so that the systems above lie on top; one order whatever the tree's.
  std::sort(scan.found.begin(), scan.found.end(), [](const map_tile_sys& a, const map_tile_sys& b) {
    if (a.pos.z != b.pos.z) return a.pos.z < b.pos.z;
    if (a.pos.x != b.pos.x) return a.pos.x < b.pos.x;
    return a.pos.y < b.pos.y;
  });
  return scan.found;
}

void map_tile_draw(map_canvas& c, const galaxyrec& galaxy, int32_t z, int32_t x, int32_t y,
                   const std::vector<uint32_t>& density, const std::vector<map_tile_sys>& systems) {
  mc_raster(c, 0, 0, map_tile_size, map_tile_size, density);
  // The sector grid: nodes of the level two below the tile's (64 pixels).
  if (z >= 2 && z + 2 <= 12) {
    const int32_t cells = 4;
    for (int32_t k = 0; k < cells; ++k) {
      const int32_t p = k * map_tile_size / cells;
      mc_line(c, p, 0, p, map_tile_size - 1, map_dim);
      mc_line(c, 0, p, map_tile_size - 1, p, map_dim);
    }
  }
  const map_view v = tile_view(galaxy, z, x, y);
  for (const map_tile_sys& s : systems)
    map_dot(c, map_px(v, s.pos.x), map_py(v, s.pos.y), std::clamp(s.nstars, 1, 3), s.primary, false);
}

void map_tile(map_canvas& c, galaxyrec* galaxy, int32_t z, int32_t x, int32_t y) {
  map_tile_draw(c, *galaxy, z, x, y, map_tile_density(*galaxy, z, x, y), map_tile_systems(galaxy, z, x, y));
}
