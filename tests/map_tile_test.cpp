// The systems of a map tile: the walk that makes only the nodes whose whole
// numbers meet the tile's cube, outside the tree, finds exactly the systems a
// sphere round the cube finds (the plain form: every system within the
// sphere, those in the cube kept), in fresh universes, in trees another
// search has split and in one split in another order, on tiles chosen to hold
// systems lying just outside their node's cube, also with its nodes kept
// from tile to tile; and it leaves the tree as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/maths.h"
#include "maps/map_galaxy.h"
#include "galaxy/apart.h"
#include "galaxy/locking.h"
#include "galaxy/startup.h"
#include "maps/map_tile.h"
#include "search/sphere.h"
#include "search/worlds.h"
#include "universe/records.h"

namespace {

struct tile_case {
  int32_t z, x, y;
  map_slab slab;
};

// The plain form: the sphere through the corners of the box standing on the
// tile and its margin across the slab.
std::vector<map_tile_sys> tile_systems_plain(galaxyrec* galaxy, const tile_case& t) {
  const long double radius = galaxy->radius, unit = 1 / map_ly_per_unit();
  const long double width = 2 * radius / static_cast<long double>(int64_t{1} << t.z);
  const long double margin = width * map_tile_margin / map_tile_size;
  const long double cx = -radius + (t.x + 0.5L) * width, cy = radius - (t.y + 0.5L) * width;
  const long double x1 = cx - width / 2, x2 = cx + width / 2, y1 = cy - width / 2, y2 = cy + width / 2;
  const long double mid = t.slab.height * unit, depth = t.slab.thickness * unit / 2;
  const long double z1 = mid - depth, z2 = mid + depth, side = width / 2 + margin;
  const double reach = static_cast<double>(std::sqrt(2 * side * side + depth * depth) * map_ly_per_unit()) + 1e-6;
  std::vector<reg_hit> hits;
  reg_sphere(galaxy, vectyp{static_cast<double>(cx), static_cast<double>(cy), static_cast<double>(mid)}, reach,
             &hits);
  std::vector<map_tile_sys> out;
  for (const reg_hit& h : hits) {
    const vectyp& p = h.sys->pos;
    if (p.x >= x1 - margin && p.x < x2 + margin && p.y > y1 - margin && p.y <= y2 + margin && p.z >= z1 &&
        p.z < z2) {
      map_tile_sys s;
      s.pos = p;
      s.code = h.sys->name;
      s.nstars = h.sys->star.nstars;
      s.primary = h.sys->star.kind[1];
      s.inside = p.x >= x1 && p.x < x2 && p.y > y1 && p.y <= y2;
      s.node = h.sys->node;
      out.push_back(s);
    }
  }
  std::sort(out.begin(), out.end(), [](const map_tile_sys& a, const map_tile_sys& b) {
    if (a.pos.z != b.pos.z) return a.pos.z < b.pos.z;
    if (a.pos.x != b.pos.x) return a.pos.x < b.pos.x;
    return a.pos.y < b.pos.y;
  });
  return out;
}

// The tiles: round the galaxy's centre (where the root's octants meet and
// coordinates change sign), along the axes, out in the disc, at each zoom;
// in the default slab, and in thin, thick and raised ones (one crossing the
// mid-plane off centre, one wholly above it, one below).
std::vector<tile_case> cases() {
  std::vector<tile_case> out;
  const map_slab slabs[] = {{}, {0, 2}, {3.3, 17}, {56.7, 40}, {-30, 60}};
  for (int32_t z = map_tile_systems_zoom; z <= map_tile_max_zoom; ++z) {
    const int32_t h = 1 << (z - 1);
    int32_t k = 0;
    for (auto [dx, dy] : {std::pair{-1, -1}, {0, 0}, {-1, 0}, {0, -1}, {5, -1}, {-1, 7}, {-37, 23}, {61, 90}})
      out.push_back({z, h + dx, h + dy, slabs[k++ % 5]});
  }
  return out;
}

// Tiles at each zoom holding a stray near the mid-plane: a system outside
// its creating node's cube, found among the nodes a first tile split.
void add_stray_tiles(galaxyrec* galaxy, std::vector<tile_case>* out) {
  std::vector<const qtrnode*> todo = {galaxy->root.get()};
  size_t found = 0;
  while (!todo.empty() && found < 4) {
    const qtrnode* n = todo.back();
    todo.pop_back();
    for (const auto& child : n->sub)
      if (child) todo.push_back(child.get());
    for (const sysent& e : n->sys) {
      if (!e.own || in_cube(e.pos, n->centre, n->size / 2) || std::fabs(e.pos.z) > 400 || found >= 4) continue;
      ++found;
      for (int32_t z = map_tile_systems_zoom; z <= map_tile_max_zoom; ++z) {
        const long double width = 2 * static_cast<long double>(galaxy->radius) / (int64_t{1} << z);
        out->push_back({z, static_cast<int32_t>(std::floor((e.pos.x + galaxy->radius) / width)),
                        static_cast<int32_t>(std::floor((galaxy->radius - e.pos.y) / width)),
                        map_slab{static_cast<double>(e.pos.z * map_ly_per_unit()), 4}});
      }
    }
  }
}

bool same(const std::vector<map_tile_sys>& a, const std::vector<map_tile_sys>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].pos.x != b[i].pos.x || a[i].pos.y != b[i].pos.y || a[i].pos.z != b[i].pos.z ||
        a[i].nstars != b[i].nstars || a[i].primary != b[i].primary || a[i].code != b[i].code ||
        a[i].inside != b[i].inside)
      return false;
  return true;
}

// The node a tile credits a system to is one the tree holds.
bool in_tree(const galaxyrec* galaxy, const qtrnode* n) {
  if (!n) return false;
  if (!n->parent) return n == galaxy->root.get();
  for (const auto& child : n->parent->sub)
    if (child.get() == n) return in_tree(galaxy, n->parent);
  return false;
}

size_t count_nodes(const qtrnode* n) {
  size_t c = 1;
  for (const auto& child : n->sub)
    if (child) c += count_nodes(child.get());
  return c;
}

TEST(MapTile, SystemsAreThoseOfTheSphereRoundTheCube) {
  size_t systems = 0, strays = 0;
  std::vector<tile_case> all = cases();
  univ_rec seen, reused;
  startup_universe(seen);
  startup_universe(reused);
  qtr_apart kept;  // nodes made apart, kept from tile to tile
  kept.keep = 16;  // fewer than some tiles make: nodes are given up and made again
  for (const tile_case& t : all) tile_systems_plain(seen.curgal, t);
  add_stray_tiles(seen.curgal, &all);
  for (const tile_case& t : all) {
    const std::string where = std::to_string(t.z) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y);
    auto fresh_fast = std::make_unique<univ_rec>(), fresh_plain = std::make_unique<univ_rec>();
    startup_universe(*fresh_fast);
    startup_universe(*fresh_plain);
    const int32_t held = fresh_fast->curgal->totsys;
    const size_t nodes = count_nodes(fresh_fast->curgal->root.get());
    const std::vector<map_tile_sys> fast = map_tile_systems(fresh_fast->curgal, t.z, t.x, t.y, t.slab);
    const std::vector<map_tile_sys> plain = tile_systems_plain(fresh_plain->curgal, t);
    EXPECT_TRUE(same(fast, plain)) << where << ": " << fast.size() << " vs " << plain.size();
    // The walk leaves the tree as it found it.
    EXPECT_EQ(count_nodes(fresh_fast->curgal->root.get()), nodes) << where;
    EXPECT_EQ(fresh_fast->curgal->totsys, held) << where;
    // Each form again in a tree the other split, and in one split for all the tiles: the same systems.
    const std::vector<map_tile_sys> split = map_tile_systems(fresh_plain->curgal, t.z, t.x, t.y, t.slab);
    EXPECT_TRUE(same(split, plain)) << where;
    EXPECT_TRUE(same(map_tile_systems(seen.curgal, t.z, t.x, t.y, t.slab), plain)) << where;
    EXPECT_TRUE(same(tile_systems_plain(fresh_fast->curgal, t), fast)) << where;
    for (int32_t again = 0; again < 2; ++again)
      EXPECT_TRUE(same(map_tile_systems_kept(reused.curgal, t.z, t.x, t.y, kept, t.slab), plain)) << where;
    for (const map_tile_sys& s : split) EXPECT_TRUE(in_tree(fresh_plain->curgal, s.node)) << where;
    systems += fast.size();
    for (const map_tile_sys& s : plain) strays += !in_cube(s.pos, s.node->centre, s.node->size / 2);
  }
  EXPECT_GT(systems, 100u);
  EXPECT_GT(strays, 0u) << "no system outside its creating node's cube: the cases test too little";
  std::printf("tiles: %zu systems (%zu strays)\n", systems, strays);
}

// The ring a tile draws (its list's "habitable") is the system's own answer,
// for a tile listing both kinds, and asking leaves no system locked.
TEST(MapTile, HabitableIsTheSystemsOwnAnswer) {
  univ_rec univ;
  startup_universe(univ);
  qtr_apart kept;
  const std::vector<map_tile_sys> list =
      map_tile_systems_kept(univ.curgal, 13, 5520, 6550, kept, map_slab{56.7, 20}, true);
  size_t habitable = 0;
  for (const map_tile_sys& s : list) {
    sysrec* sys = startup_find(univ, s.code);
    ASSERT_NE(sys, nullptr) << s.code;
    EXPECT_FALSE(sys->gen) << s.code;
    sys_lock(sys);
    EXPECT_EQ(s.habitable, world_some_habitable(*sys)) << s.code;
    sys_unlock(sys);
    habitable += s.habitable;
  }
  EXPECT_GT(habitable, 0u);
  EXPECT_LT(habitable, list.size());
}

}  // namespace

// Coordinates past 2^32 do not wrap round to a tile that exists.
TEST(MapTile, OnlyTilesInsideTheZoomExist) {
  struct {
    int64_t z, x, y;
    bool want;
  } cases[] = {
      {0, 0, 0, true},    {2, 3, 3, true},           {14, 16383, 0, true},
      {2, 4, 0, false},   {2, 0, -1, false},         {15, 0, 0, false},
      {-1, 0, 0, false},  {2, int64_t{1} << 32, 0, false}, {2, 0, (int64_t{1} << 32) + 1, false},
      {14, (int64_t{1} << 40) + 5, 5, false}, {int64_t{1} << 32, 0, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(map_tile_ok(c.z, c.x, c.y), c.want) << c.z << "/" << c.x << "/" << c.y;
}
