// Star-field filling (candidates per second) and the whole start-up
// generation: universe 5, galaxy 0 set up, the default and reference codes.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/startup.h"
#include "galaxy/lookup.h"
#include "universe/records.h"
#include "galaxy/setup.h"
#include "galaxy/starfield.h"

namespace {

// Candidates drawn by the nodes of a tree: each draws its level's count
// less what it inherits.
int64_t candidates_drawn(const qtrnode* n) {
  int64_t c = std::max(0, qtr_candidates(n->lv) - n->inhcnt);
  if (n->sub[0])
    for (const auto& s : n->sub) c += candidates_drawn(s.get());
  return c;
}

// Refills a fresh node with the seed, place and parent of `like`.
void refill(benchmark::State& state, const qtrnode* like, galaxyrec* g) {
  int64_t drawn = 0;
  for (auto _ : state) {
    qtrnode n;
    n.seed = like->seed;
    n.lv = like->lv;
    n.centre = like->centre;
    n.size = like->size;
    n.parent = like->parent;
    n.name = like->name;
    qtr_fillstars(&n, g);
    benchmark::DoNotOptimize(n.syscnt);
    drawn += std::max(0, qtr_candidates(n.lv) - n.inhcnt);
  }
  state.SetItemsProcessed(drawn);
  state.counters["candidates"] = static_cast<double>(drawn) / state.iterations();
}

struct galaxy0 {
  univ_rec u;
  galaxy0() { startup_universe(u); }
};

}  // namespace

// The root of galaxy 0: 20000 candidates over the whole cube.
static void BM_FillRoot(benchmark::State& state) {
  static galaxy0 t;
  refill(state, t.u.curgal->root.get(), t.u.curgal);
}
BENCHMARK(BM_FillRoot)->Unit(benchmark::kMillisecond);

// A level-2 node through the disc, near the centre.
static void BM_FillLevel2(benchmark::State& state) {
  static galaxy0 t;
  refill(state, t.u.curgal->root->sub[0]->sub[6].get(), t.u.curgal);
}
BENCHMARK(BM_FillLevel2)->Unit(benchmark::kMillisecond);

// The level-12 node of the default code: candidates in the disc, most kept.
static void BM_FillLevel12(benchmark::State& state) {
  static galaxy0 t;
  const qtrnode* node = startup_find(t.u, default_code)->node;
  refill(state, node, t.u.curgal);
}
BENCHMARK(BM_FillLevel12)->Unit(benchmark::kMicrosecond);

// What kesh generates before its report: the universe, galaxy 0's first two
// levels, and the nodes on the paths of the default and reference codes.
static void BM_Startup(benchmark::State& state) {
  int64_t drawn = 0;
  for (auto _ : state) {
    univ_rec u;
    startup_universe(u);
    benchmark::DoNotOptimize(startup_find(u, default_code));
    for (const std::string& code : ref_codes) benchmark::DoNotOptimize(startup_find(u, code));
    state.PauseTiming();
    drawn += candidates_drawn(u.curgal->root.get());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(drawn);
  state.counters["candidates"] = static_cast<double>(drawn) / state.iterations();
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond);
