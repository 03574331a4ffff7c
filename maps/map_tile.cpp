// maps/map_tile.cpp - one tile of the slippy map.
#include "maps/map_tile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "galaxy/apart.h"
#include "galaxy/locking.h"
#include "galaxy/sector.h"
#include "galaxy/starfield.h"
#include "maps/map_draw.h"
#include "maps/map_galaxy.h"
#include "search/worlds.h"
#include "universe/codes.h"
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

// The walk down the sector tree for the systems of the box standing on a
// tile (with its margin) across the slab: x in [x1, x2), y in (y1, y2], z in
// [z1, z2), galaxy units; those in the tile itself (ix1 .. iy2, the same
// rule) are marked inside, so that each system is inside one tile alone.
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
  long double ix1, ix2, iy1, iy2;
  galaxyrec* galaxy;
  qtr_apart* apart;  // where the nodes made apart are kept
  bool worlds;       // tell the habitable systems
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
  map_tile_sys s;
  s.pos = e.pos;
  s.code = e.sys->name;
  s.nstars = e.sys->star.nstars;
  s.primary = e.sys->star.kind[1];
  s.digit = e.sys->star.digit[1];
  s.inside = e.pos.x >= t.ix1 && e.pos.x < t.ix2 && e.pos.y > t.iy1 && e.pos.y <= t.iy2;
  s.node = node;
  if (t.worlds) {
    // The planets are made for the question and released: the tree keeps nothing more.
    sys_lock(e.sys);
    s.habitable = world_some_habitable(*e.sys);
    sys_unlock(e.sys);
  }
  t.found.push_back(std::move(s));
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

// The code of the node of level `lv` holding p (made or not): the path of
// octants from the root, packed as the tree names its nodes.
std::string node_code_at(const galaxyrec& galaxy, const vectyp& p, int32_t lv) {
  std::string digits = "0";
  long double cx = 0, cy = 0, cz = 0, size = galaxy.root ? galaxy.root->size : 2.0L * galaxy.radius;
  for (int32_t l = 0; l < lv; ++l) {
    const int32_t sx = p.x >= cx ? 1 : -1, sy = p.y >= cy ? 1 : -1, sz = p.z >= cz ? 1 : -1;
    int32_t octant = 0;
    while (qtr_octant_sign[octant][0] != sx || qtr_octant_sign[octant][1] != sy || qtr_octant_sign[octant][2] != sz)
      ++octant;
    digits += static_cast<char>('0' + octant);
    cx += size / 4 * sx;
    cy += size / 4 * sy;
    cz += size / 4 * sz;
    size /= 2;
  }
  return code_pack(digits);
}

}  // namespace

bool map_tile_ok(int64_t z, int64_t x, int64_t y) {
  if (z < 0 || z > map_tile_max_zoom) return false;
  const int64_t n = int64_t{1} << z;
  return x >= 0 && y >= 0 && x < n && y < n;
}

bool map_slab_ok(const map_slab& slab) {
  return slab.thickness >= map_slab_min_thickness && slab.thickness <= map_slab_max_thickness &&
         std::fabs(slab.height) <= map_slab_max_height;
}

std::vector<uint32_t> map_tile_density(const galaxyrec& galaxy, int32_t z, int32_t x, int32_t y,
                                       const map_slab& slab) {
  const map_view v = tile_view(galaxy, z, x, y);
  // The slab's mean: the middles of its thirds (the mid-plane alone for a
  // slab centred on it, whose density is symmetric about it).
  const long double unit = 1 / map_ly_per_unit();
  const double heights[3] = {static_cast<double>(slab.height * unit),
                             static_cast<double>((slab.height - slab.thickness / 3) * unit),
                             static_cast<double>((slab.height + slab.thickness / 3) * unit)};
  const int32_t levels = slab.height == 0 ? 1 : 3;
  std::vector<double> d(static_cast<size_t>(samples) * samples);
  for (int32_t j = 0; j < samples; ++j)
    for (int32_t i = 0; i < samples; ++i) {
      const long double gx = v.cx + (i * sample_step - v.ox) / v.scale;
      const long double gy = v.cy - (j * sample_step - v.oy) / v.scale;
      double sum = 0;
      for (int32_t k = 0; k < levels; ++k)
        sum += gal_density(vectyp{static_cast<double>(gx), static_cast<double>(gy), heights[k]}, galaxy.radius);
      d[static_cast<size_t>(j) * samples + i] = sum / levels;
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

std::vector<map_tile_sys> map_tile_systems(galaxyrec* galaxy, int32_t z, int32_t x, int32_t y,
                                           const map_slab& slab) {
  qtr_apart dropped;
  return map_tile_systems_kept(galaxy, z, x, y, dropped, slab);
}

std::vector<map_tile_sys> map_tile_systems_kept(galaxyrec* galaxy, int32_t z, int32_t x, int32_t y,
                                                qtr_apart& apart, const map_slab& slab, bool worlds) {
  if (z < map_tile_systems_zoom || !galaxy || !galaxy->root) return {};
  const map_view v = tile_view(*galaxy, z, x, y);
  const long double half = map_tile_size / v.scale / 2, margin = map_tile_margin / v.scale;
  const long double unit = 1 / map_ly_per_unit();
  const long double mid = slab.height * unit, depth = slab.thickness * unit / 2;
  tile_scan scan{v.cx - half - margin, v.cx + half + margin, v.cy - half - margin, v.cy + half + margin,
                 mid - depth, mid + depth, v.cx - half, v.cx + half, v.cy - half, v.cy + half,
                 galaxy, &apart, worlds, {}};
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
                   const std::vector<uint32_t>& density, const std::vector<map_tile_sys>& systems,
                   const map_slab& slab) {
  mc_raster(c, 0, 0, map_tile_size, map_tile_size, density);
  // The sector grid: nodes of the level two below the tile's (64 pixels), or
  // of the deepest level.
  const int32_t grid = std::min(z + 2, galaxy.maxlv);
  if (z >= 2 && grid > z && z < map_tile_systems_zoom) {
    const int32_t cells = 1 << (grid - z);
    for (int32_t k = 0; k < cells; ++k) {
      const int32_t p = k * map_tile_size / cells;
      mc_line(c, p, 0, p, map_tile_size - 1, map_dim);
      mc_line(c, 0, p, map_tile_size - 1, p, map_dim);
    }
  }
  const map_view v = tile_view(galaxy, z, x, y);
  // The names of the nodes a level below the tile's at the slab's height,
  // where the slab holds stars.
  if (z >= map_tile_names_zoom && z < map_tile_systems_zoom) {
    const double height = static_cast<double>(slab.height / map_ly_per_unit());
    for (int32_t j = 0; j < 2; ++j)
      for (int32_t i = 0; i < 2; ++i) {
        const int32_t px = i * map_tile_size / 2, py = j * map_tile_size / 2;
        const long double q = map_tile_size / 4;
        const vectyp at{static_cast<double>(v.cx + (px + q - v.ox) / v.scale),
                        static_cast<double>(v.cy - (py + q - v.oy) / v.scale), height};
        if (gal_density(at, galaxy.radius) < 0.02) continue;
        const std::string name = node_code_at(galaxy, at, z + 1);
        const map_box b = mc_text_box_at(px + 4, py + 4, name);
        mc_fill(c, b.x1 - 2, b.y1 - 1, b.x2 + 2, b.y2 + 1, map_background);
        mc_text(c, px + 4, py + 4, name, map_ink);
      }
  }
  for (const map_tile_sys& s : systems)
    map_dot(c, map_px(v, s.pos.x), map_py(v, s.pos.y), std::clamp(s.nstars, 1, 3), s.primary, s.habitable);
}

void map_tile(map_canvas& c, galaxyrec* galaxy, int32_t z, int32_t x, int32_t y, const map_slab& slab) {
  map_tile_draw(c, *galaxy, z, x, y, map_tile_density(*galaxy, z, x, y, slab),
                map_tile_systems(galaxy, z, x, y, slab), slab);
}
