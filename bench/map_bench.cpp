// One map drawn in memory at 800 x 800, PNG canvas or SVG text: the galaxy,
// a sector (the default's, and the root with its 231 systems, each locked
// to look for habitable worlds) and the neighbourhood of the default system.
#include <benchmark/benchmark.h>

#include <string>

#include "app/modules.h"
#include "app/startup.h"
#include "galaxy/lookup.h"
#include "maps/map_galaxy.h"
#include "maps/map_near.h"
#include "maps/map_sector.h"
#include "search/near.h"
#include "universe/records.h"

namespace {

void galaxy_map(benchmark::State& state, map_format fmt) {
  kesh_modules_init();
  univ_rec univ;
  startup_universe(univ);
  std::vector<map_mark> marks = {{startup_find(univ, default_code), default_code}};
  for (const std::string& code : ref_codes) marks.push_back({startup_find(univ, code), code});
  for (auto _ : state) {
    map_canvas c;
    mc_begin(c, fmt, 800, 800, map_background);
    map_galaxy(c, *univ.curgal, marks);
    benchmark::DoNotOptimize(c.pic.pixels);
  }
}

// The habitability flags are rebuilt inside the timed loop, so each iteration pays for the
// map_habitable check of every system as well as the drawing; the vector is indexed like
// node->sys.
void sector_map(benchmark::State& state, map_format fmt, const std::string& name) {
  kesh_modules_init();
  univ_rec univ;
  startup_universe(univ);
  const qtrnode* node = qtr_find_text(univ, name);
  for (auto _ : state) {
    // Sized to syscnt so that flag i belongs to node->sys[i], the pairing map_sector receives.
    std::vector<bool> habitable(node->syscnt);
    for (int32_t i = 0; i < node->syscnt; ++i) habitable[i] = map_habitable(node->sys[i].sys);
    map_canvas c;
    mc_begin(c, fmt, 800, 800, map_background);
    map_sector(c, *node, habitable);
    benchmark::DoNotOptimize(c.pic.pixels);
  }
  // Reports the node's system count, which is fixed, so the figure is the same for every
  // iteration.
  state.counters["systems"] = node->syscnt;
}

// The neighbour search runs inside the loop, so each timing covers finding the systems within
// radius of the default system as well as drawing them with the default jump.
void near_map(benchmark::State& state, map_format fmt, double radius) {
  kesh_modules_init();
  univ_rec univ;
  startup_universe(univ);
  sysrec* from = startup_find(univ, default_code);
  size_t count = 0;
  for (auto _ : state) {
    const std::vector<near_item> systems = map_near_systems(univ.curgal, from, radius);
    map_canvas c;
    mc_begin(c, fmt, 800, 800, map_background);
    map_near(c, systems, radius, map_near_default_jump);
    // Only the last iteration's count survives, which equals every iteration's since the search
    // inputs never change.
    count = systems.size();
  }
  state.counters["systems"] = static_cast<double>(count);
}

}  // namespace

BENCHMARK_CAPTURE(galaxy_map, png, map_fmt_png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(galaxy_map, svg, map_fmt_svg)->Unit(benchmark::kMillisecond);
// The default code's sector and the root "B0" in PNG, and the root again in SVG, compare sector
// size and output format.
BENCHMARK_CAPTURE(sector_map, png_default, map_fmt_png, std::string("2Abcqc3BO"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sector_map, png_root, map_fmt_png, std::string("B0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sector_map, svg_root, map_fmt_svg, std::string("B0"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(near_map, png_10ly, map_fmt_png, 10.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(near_map, png_25ly, map_fmt_png, 25.0)->Unit(benchmark::kMillisecond);
