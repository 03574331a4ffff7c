// Locking and unlocking every system of a fixed set of sector nodes: full
// generation of stars, planets, belts and moons, then release. Items are
// systems.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/startup.h"
#include "bench/bench_nodes.h"
#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "universe/records.h"

namespace {

univ_rec& bench_universe() {
  static univ_rec univ;
  if (!univ.curgal) startup_universe(univ);
  return univ;
}

// Locks and unlocks every system of `nodes`; items are systems.
void lock_all(benchmark::State& state, const std::vector<qtrnode*>& nodes) {
  int64_t systems = 0, bodies = 0;
  for (auto _ : state) {
    for (qtrnode* node : nodes) {
      for (int32_t i = 0; i < node->syscnt; ++i) {
        sysrec* s = sys_lock(node->sys[i].sys);
        bodies += s->pmcnt;
        sys_unlock(s);
      }
      systems += node->syscnt;
    }
  }
  state.SetItemsProcessed(systems);
  state.counters["bodies_per_system"] = static_cast<double>(bodies) / static_cast<double>(systems);
}

void BM_LockSector(benchmark::State& state) {
  qtrnode* node = qtr_find(bench_universe().curgal, "2Abcqc3BO");  // the default code's sector
  if (!node) {
    state.SkipWithError("no sector 2Abcqc3BO");
    return;
  }
  lock_all(state, {node});
}
BENCHMARK(BM_LockSector)->Unit(benchmark::kMillisecond);

void BM_LockSixteenSectors(benchmark::State& state) {
  std::vector<qtrnode*> nodes;
  for (const char* name : bench_nodes) {
    qtrnode* node = qtr_find(bench_universe().curgal, name);
    if (!node) {
      state.SkipWithError("a bench sector is missing");
      return;
    }
    nodes.push_back(node);
  }
  lock_all(state, nodes);
}
BENCHMARK(BM_LockSixteenSectors)->Unit(benchmark::kMillisecond);

}  // namespace
