// The systems of a map tile: the walk that splits only the nodes whose
// whole numbers meet the tile's cube finds exactly the systems a sphere round
// the cube finds (the plain form: every system within the sphere, those in
// the cube kept), in fresh universes and in trees another search has split,
// on tiles chosen to hold systems lying just outside their node's cube.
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
#include "maps/map_tile.h"
#include "search/sphere.h"
#include "universe/records.h"

namespace {

struct tile_case {
  int32_t z, x, y;
};

// The plain form: the sphere through the cube's corners.
std::vector<map_tile_sys> tile_systems_plain(galaxyrec* galaxy, const tile_case& t) {
  const long double radius = galaxy->radius;
  const long double width = 2 * radius / static_cast<long double>(int64_t{1} << t.z);
  const long double cx = -radius + (t.x + 0.5L) * width, cy = radius - (t.y + 0.5L) * width;
  const long double x1 = cx - width / 2, x2 = cx + width / 2, y1 = cy - width / 2, y2 = cy + width / 2;
  const long double z1 = -width / 2, z2 = width / 2;
  const double reach = static_cast<double>(width * std::sqrt(3.0L) / 2 * map_ly_per_unit()) + 1e-6;
  std::vector<reg_hit> hits;
  reg_sphere(galaxy, vectyp{static_cast<double>(cx), static_cast<double>(cy), 0}, reach, &hits);
  std::vector<map_tile_sys> out;
  for (const reg_hit& h : hits) {
    const vectyp& p = h.sys->pos;
    if (p.x >= x1 && p.x < x2 && p.y > y1 && p.y <= y2 && p.z >= z1 && p.z < z2)
      out.push_back({p, h.sys->star.nstars, h.sys->star.kind[1], h.sys->node});
  }
  std::sort(out.begin(), out.end(), [](const map_tile_sys& a, const map_tile_sys& b) {
    if (a.pos.z != b.pos.z) return a.pos.z < b.pos.z;
    if (a.pos.x != b.pos.x) return a.pos.x < b.pos.x;
    return a.pos.y < b.pos.y;
  });
  return out;
}

// The tiles: round the galaxy's centre (where the root's octants meet and
// coordinates change sign), along the axes, out in the disc, at each zoom.
std::vector<tile_case> cases() {
  std::vector<tile_case> out;
  for (int32_t z = map_tile_systems_zoom; z <= map_tile_max_zoom; ++z) {
    const int32_t h = 1 << (z - 1);
    for (auto [dx, dy] : {std::pair{-1, -1}, {0, 0}, {-1, 0}, {0, -1}, {5, -1}, {-1, 7}, {-37, 23}, {61, 90}})
      out.push_back({z, h + dx, h + dy});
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
                        static_cast<int32_t>(std::floor((galaxy->radius - e.pos.y) / width))});
      }
    }
  }
}

bool same(const std::vector<map_tile_sys>& a, const std::vector<map_tile_sys>& b, bool same_tree) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const bool node = same_tree ? a[i].node == b[i].node : a[i].node->name == b[i].node->name;
    if (a[i].pos.x != b[i].pos.x || a[i].pos.y != b[i].pos.y || a[i].pos.z != b[i].pos.z ||
        a[i].nstars != b[i].nstars || a[i].primary != b[i].primary || !node)
      return false;
  }
  return true;
}

TEST(MapTile, SystemsAreThoseOfTheSphereRoundTheCube) {
  int64_t made_fast = 0, made_plain = 0;
  size_t systems = 0, strays = 0;
  std::vector<tile_case> all = cases();
  univ_rec seen;
  startup_universe(seen);
  for (const tile_case& t : all) map_tile_systems(seen.curgal, t.z, t.x, t.y);
  add_stray_tiles(seen.curgal, &all);
  for (const tile_case& t : all) {
    const std::string where = std::to_string(t.z) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y);
    auto fresh_fast = std::make_unique<univ_rec>(), fresh_plain = std::make_unique<univ_rec>();
    startup_universe(*fresh_fast);
    startup_universe(*fresh_plain);
    const std::vector<map_tile_sys> fast = map_tile_systems(fresh_fast->curgal, t.z, t.x, t.y);
    const std::vector<map_tile_sys> plain = tile_systems_plain(fresh_plain->curgal, t);
    EXPECT_TRUE(same(fast, plain, false)) << where << ": " << fast.size() << " vs " << plain.size();
    made_fast += fresh_fast->curgal->totsys;
    made_plain += fresh_plain->curgal->totsys;
    // Each form again in the tree the other split: the same systems.
    EXPECT_TRUE(same(map_tile_systems(fresh_plain->curgal, t.z, t.x, t.y), plain, true)) << where;
    EXPECT_TRUE(same(tile_systems_plain(fresh_fast->curgal, t), fast, true)) << where;
    systems += fast.size();
    for (const map_tile_sys& s : fast) strays += !in_cube(s.pos, s.node->centre, s.node->size / 2);
  }
  EXPECT_GT(systems, 100u);
  EXPECT_GT(strays, 0u) << "no system outside its creating node's cube: the cases test too little";
  EXPECT_LT(made_fast, made_plain);  // the point of the walk: fewer nodes made
  std::printf("tiles: %zu systems (%zu strays); systems made %lld by the walk, %lld by the sphere\n", systems,
              strays, static_cast<long long>(made_fast), static_cast<long long>(made_plain));
}

}  // namespace
