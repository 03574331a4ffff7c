// One area's systems never made before, answered as the server answers a
// system request (the code's nodes made apart below the kept levels, the
// system locked and written as its JSON line): in one universe, or dealt
// in turn to two universes as two workers take one busy area's requests.
// The gap between the two is what each worker making the area's nodes in
// its own universe costs. Items are codes answered.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/modules.h"
#include "app/startup.h"
#include "catalogue/sys_json.h"
#include "galaxy/apart.h"
#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "galaxy/sector.h"
#include "universe/records.h"

namespace {

// The systems created down to `depth` levels below the node, in a fixed random order.
std::vector<std::string> area_codes(const std::string& top, int32_t depth) {
  univ_rec univ;
  startup_universe(univ);
  std::vector<std::string> codes;
  std::vector<qtrnode*> level = {qtr_find(univ.curgal, top)};
  for (int32_t d = 0; d <= depth; ++d) {
    std::vector<qtrnode*> next;
    for (qtrnode* node : level) {
      for (int32_t i = node->inhcnt; i < node->syscnt; ++i) codes.push_back(node->sys[i].sys->name);
      if (d < depth && qtr_split(node, univ.curgal))
        for (auto& child : node->sub) next.push_back(child.get());
    }
    level = std::move(next);
  }
  std::shuffle(codes.begin(), codes.end(), std::mt19937(7));
  return codes;
}

// range(0): universes the codes are dealt to in turn.
void place_answers(benchmark::State& state) {
  kesh_modules_init();
  static const std::vector<std::string> codes = area_codes("2Abcq", 4);
  const size_t count = std::min<size_t>(codes.size(), 20000);
  const auto universes = static_cast<size_t>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<univ_rec>> univ;
    std::vector<qtr_apart> apart(universes);
    for (size_t u = 0; u < universes; ++u) {
      univ.push_back(std::make_unique<univ_rec>());
      startup_universe(*univ.back());
    }
    state.ResumeTiming();
    for (size_t i = 0; i < count; ++i) {
      const size_t u = i % universes;
      sysrec* sys = sys_find_apart(*univ[u], codes[i], univ[u]->curgal, apart[u]);
      if (!sys) continue;
      sys_lock(sys);
      bytes += sys_json_line(*sys).size();
      sys_unlock(sys);
    }
    state.PauseTiming();
    apart.clear();
    univ.clear();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

}  // namespace

BENCHMARK(place_answers)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
