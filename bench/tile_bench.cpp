// One tile of the slippy map in its three steps: the density colours, the
// systems (cold: a fresh universe each time, so every node the tile needs is
// made; warm: the same tile again, where only the nodes the tree held before
// are there, since a tile makes its deeper nodes apart; kept: the next tile
// to the right, with the nodes the first made apart kept), and the drawing
// with its PNG bytes; and cold with the systems' planets made, as the server
// makes a tile.
// Tiles near the galaxy's centre, where the nodes are fullest.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/modules.h"
#include "app/startup.h"
#include "galaxy/apart.h"
#include "maps/map_canvas.h"
#include "maps/map_draw.h"
#include "maps/map_tile.h"
#include "universe/records.h"

namespace {

struct tile_at {
  int32_t z, x, y;
};

tile_at centre_tile(int32_t z) {
  const int32_t n = 1 << z;
  return {z, n / 2 - (n >= 16 ? 3 : 0), n / 2 + (n >= 16 ? 5 : 0)};
}

void tile_density(benchmark::State& state) {
  kesh_modules_init();
  univ_rec univ;
  startup_universe(univ);
  const tile_at t = centre_tile(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(map_tile_density(*univ.curgal, t.z, t.x, t.y));
}

void tile_systems_cold(benchmark::State& state) {
  kesh_modules_init();
  const tile_at t = centre_tile(static_cast<int32_t>(state.range(0)));
  size_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto univ = std::make_unique<univ_rec>();
    startup_universe(*univ);
    state.ResumeTiming();
    count = map_tile_systems(univ->curgal, t.z, t.x, t.y).size();
    state.PauseTiming();
    univ.reset();
    state.ResumeTiming();
  }
  state.counters["systems"] = static_cast<double>(count);
}

// As the server makes a tile: cold, with each system's planets made for its
// habitable ring; range(1) is the slab's thickness in light years.
void tile_systems_worlds_cold(benchmark::State& state) {
  kesh_modules_init();
  const tile_at t = centre_tile(static_cast<int32_t>(state.range(0)));
  const map_slab slab{0, static_cast<double>(state.range(1))};
  size_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto univ = std::make_unique<univ_rec>();
    startup_universe(*univ);
    qtr_apart kept;
    state.ResumeTiming();
    count = map_tile_systems_kept(univ->curgal, t.z, t.x, t.y, kept, slab, true).size();
    state.PauseTiming();
    univ.reset();
    state.ResumeTiming();
  }
  state.counters["systems"] = static_cast<double>(count);
}

void tile_systems_warm(benchmark::State& state) {
  kesh_modules_init();
  univ_rec univ;
  startup_universe(univ);
  const tile_at t = centre_tile(static_cast<int32_t>(state.range(0)));
  map_tile_systems(univ.curgal, t.z, t.x, t.y);
  for (auto _ : state) benchmark::DoNotOptimize(map_tile_systems(univ.curgal, t.z, t.x, t.y));
}

// The neighbouring tile, with the nodes the first made kept as the server keeps them.
void tile_systems_kept(benchmark::State& state) {
  kesh_modules_init();
  const tile_at t = centre_tile(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto univ = std::make_unique<univ_rec>();
    startup_universe(*univ);
    qtr_apart kept;
    map_tile_systems_kept(univ->curgal, t.z, t.x, t.y, kept);
    state.ResumeTiming();
    benchmark::DoNotOptimize(map_tile_systems_kept(univ->curgal, t.z, t.x + 1, t.y, kept));
    state.PauseTiming();
    univ.reset();
    state.ResumeTiming();
  }
}

void tile_png(benchmark::State& state) {
  kesh_modules_init();
  univ_rec univ;
  startup_universe(univ);
  const tile_at t = centre_tile(static_cast<int32_t>(state.range(0)));
  const std::vector<uint32_t> density = map_tile_density(*univ.curgal, t.z, t.x, t.y);
  const std::vector<map_tile_sys> systems = map_tile_systems(univ.curgal, t.z, t.x, t.y);
  size_t bytes = 0;
  for (auto _ : state) {
    map_canvas c;
    mc_begin(c, map_fmt_png, map_tile_size, map_tile_size, map_background);
    c.quick_png = true;  // as the server encodes tiles
    map_tile_draw(c, *univ.curgal, t.z, t.x, t.y, density, systems);
    bytes = mc_bytes(c).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(tile_density)->Arg(2)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(tile_systems_cold)->Arg(12)->Arg(13)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(tile_systems_worlds_cold)->Args({12, 20})->Args({14, 20})->Args({12, 200})->Unit(benchmark::kMillisecond);
BENCHMARK(tile_systems_warm)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(tile_systems_kept)->Arg(13)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(tile_png)->Arg(2)->Arg(4)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);
