// The neighbourhood search on the default code, each run on a fresh universe
// so that every sector it needs is split and filled in the run. Arguments:
// radius in light years. Items are systems found.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/startup.h"
#include "search/near.h"
#include "search/route.h"
#include "universe/records.h"

namespace {

// Calls fn(universe) once an iteration on a fresh universe; only fn is timed.
template <typename F>
void on_fresh_universe(benchmark::State& state, F fn) {
  for (auto _ : state) {
    state.PauseTiming();
    auto univ = std::make_unique<univ_rec>();
    startup_universe(*univ);
    state.ResumeTiming();
    fn(*univ);
    state.PauseTiming();
    univ.reset();
    state.ResumeTiming();
  }
}

void run_near(benchmark::State& state, const world_filter& filter) {
  const double radius = static_cast<double>(state.range(0));
  int64_t found = 0;
  on_fresh_universe(state, [&](univ_rec& univ) {
    sysrec* from = startup_find(univ, default_code);
    found += static_cast<int64_t>(near_search(univ.curgal, from, radius, filter, 0).size());
  });
  state.SetItemsProcessed(found);
}

void BM_Near(benchmark::State& state) { run_near(state, {}); }
BENCHMARK(BM_Near)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_NearHabitable(benchmark::State& state) {
  world_filter f;
  f.habitable = true;
  run_near(state, f);
}
BENCHMARK(BM_NearHabitable)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The nearest few over the whole allowed radius. Argument: the limit.
void BM_NearNearest(benchmark::State& state) {
  on_fresh_universe(state, [&](univ_rec& univ) {
    sysrec* from = startup_find(univ, default_code);
    benchmark::DoNotOptimize(near_search(univ.curgal, from, near_max_radius, {}, state.range(0)));
  });
}
BENCHMARK(BM_NearNearest)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The whole of `kesh-cli near` but the printing: universe set-up included.
void BM_NearWithSetup(benchmark::State& state) {
  for (auto _ : state) {
    univ_rec univ;
    startup_universe(univ);
    benchmark::DoNotOptimize(near_search(univ.curgal, startup_find(univ, default_code),
                                         static_cast<double>(state.range(0)), {}, 0));
  }
}
BENCHMARK(BM_NearWithSetup)->Arg(20)->Unit(benchmark::kMillisecond);

// A route that must detour: 34 jumps of at most 1.8 ly for 6.6 ly of line.
void BM_RouteDetour(benchmark::State& state) {
  on_fresh_universe(state, [](univ_rec& univ) {
    sysrec* from = startup_find(univ, default_code);
    sysrec* to = startup_find(univ, "2AbcqYdBux39");
    benchmark::DoNotOptimize(route_find(univ.curgal, from, to, 1.8, 0));
  });
}
BENCHMARK(BM_RouteDetour)->Unit(benchmark::kMillisecond);

// Routes of 113 ly (to 2Abcx56): 12 jumps of at most 10 ly, 6 of 20, 2 of
// 100. Long jumps scan large spheres, whose sectors the search gives back.
void BM_RouteFar(benchmark::State& state) {
  on_fresh_universe(state, [&](univ_rec& univ) {
    sysrec* from = startup_find(univ, default_code);
    sysrec* to = startup_find(univ, "2Abcx56");
    benchmark::DoNotOptimize(route_find(univ.curgal, from, to, static_cast<double>(state.range(0)), 0));
  });
}
BENCHMARK(BM_RouteFar)->Arg(10)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
