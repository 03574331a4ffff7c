// Locking and unlocking every system of a level-12 sector: full generation
// of stars, planets, belts and moons, then release. Items are systems.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "universe/records.h"

namespace {

void BM_LockSector(benchmark::State& state) {
  static univ_rec univ;
  if (!univ.curgal) startup_universe(univ);
  qtrnode* node = qtr_find(univ.curgal, "2Abcqc3BO");  // the default code's sector
  if (!node) {
    state.SkipWithError("no sector 2Abcqc3BO");
    return;
  }
  int64_t bodies = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < node->syscnt; ++i) {
      sysrec* s = sys_lock(node->sys[i].sys);
      bodies += s->pmcnt;
      sys_unlock(s);
    }
  }
  state.SetItemsProcessed(state.iterations() * node->syscnt);
  state.counters["bodies_per_system"] =
      static_cast<double>(bodies) / static_cast<double>(state.iterations() * node->syscnt);
}
BENCHMARK(BM_LockSector)->Unit(benchmark::kMillisecond);

}  // namespace
