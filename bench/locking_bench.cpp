// Locking and unlocking every system of a fixed set of sector nodes: full
// generation of stars, planets, belts and moons, then release. Items are
// systems.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/startup.h"
#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "universe/records.h"

namespace {

// Sixteen nodes of levels 1 .. 12, about 900 systems.
constexpr const char* bench_nodes[16] = {
    "1",        "3BW",    "2Ab",       "6RB8",      "2Abc",      "6RZBm",
    "2Abcq",    "52PvBm", "4QPRW",     "3lpru",     "2AbcqcB0",  "6RZq8f",
    "2AbcqYd",  "2Abcqc3BO", "2AbcqYdBu", "2AbcqdZBG",
};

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
