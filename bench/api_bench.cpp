// The C interface's cost over generation: one system by code, generated and
// described as the catalogue does (lock, JSON text, copy of the bodies,
// unlock), then the same through kesh_system_get (which adds the lookup,
// the lock of the universe and the C structs). Items are systems.
#include <benchmark/benchmark.h>

#include "api/api_system.h"
#include "api/api_universe.h"
#include "galaxy/locking.h"
#include "kesh/kesh.h"

namespace {

constexpr const char* bench_code = "2Abcqc3BOx42";

void BM_DescribeSystem(benchmark::State& state) {
  kesh_universe* u = nullptr;
  kesh_open(&u);
  sysrec* sys = api_find(u, bench_code);
  for (auto _ : state) {
    sys_lock(sys);
    cat_system rec = api_describe(*sys);
    sys_unlock(sys);
    benchmark::DoNotOptimize(rec.json.data());
  }
  state.SetItemsProcessed(state.iterations());
  kesh_close(u);
}
BENCHMARK(BM_DescribeSystem);

void BM_ApiSystemGet(benchmark::State& state) {
  kesh_universe* u = nullptr;
  kesh_open(&u);
  for (auto _ : state) {
    kesh_system* s = nullptr;
    kesh_system_get(u, bench_code, &s);
    benchmark::DoNotOptimize(s);
    kesh_system_free(s);
  }
  state.SetItemsProcessed(state.iterations());
  kesh_close(u);
}
BENCHMARK(BM_ApiSystemGet);

}  // namespace
