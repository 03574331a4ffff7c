// Region catalogues: fully generated systems per second on 1 and 2 threads,
// with nothing written (the digest only) and into SQLite, and how the cost
// grows with the depth. Items are systems.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_out.h"

namespace {

// The level-11 node of the default code: 439 systems at depth 1.
const std::string region_node = "2Abcqc3";

bool no_write(void*, const cat_group&) { return true; }

// CPU seconds of the whole process (every thread), user and system.
double process_cpu() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

bool to_file(void* ctx, const cat_group& g) { return cat_out_group(static_cast<cat_out*>(ctx), g); }

void run(benchmark::State& state, const std::string& node, int32_t depth, int32_t jobs,
         bool sqlite) {
  cat_options opt;
  opt.jobs = jobs;
  opt.bodies = sqlite;
  int64_t systems = 0;
  const std::string path =
      (std::filesystem::temp_directory_path() / "kesh_catalogue_bench.db").string();
  const double cpu0 = process_cpu();
  for (auto _ : state) {
    cat_out out;
    cat_sink sink{nullptr, no_write};
    if (sqlite) {
      if (!cat_out_open(&out, cat_format::sqlite, path, true)) {
        state.SkipWithError(out.reason.c_str());
        return;
      }
      sink = cat_sink{&out, to_file};
    }
    const cat_result r = cat_run(node, depth, opt, &sink);
    if (r.status != cat_status::done) {
      state.SkipWithError("catalogue failed");
      return;
    }
    if (sqlite) cat_out_commit(&out, cat_meta{});
    systems += r.count;
  }
  // Systems per CPU second of all threads: the rate a core gives, whatever
  // else the machine runs.
  state.counters["systems_per_cpu_s"] = static_cast<double>(systems) / (process_cpu() - cpu0);
  std::filesystem::remove(path);
  state.SetItemsProcessed(systems);
  state.counters["systems"] = static_cast<double>(systems) / state.iterations();
}

// Generation alone (digest, nothing written), by threads.
void BM_CatalogueGenerate(benchmark::State& state) {
  run(state, region_node, 1, static_cast<int32_t>(state.range(0)), false);
}
BENCHMARK(BM_CatalogueGenerate)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same region into a SQLite file, by threads.
void BM_CatalogueSqlite(benchmark::State& state) {
  run(state, region_node, 1, static_cast<int32_t>(state.range(0)), true);
}
BENCHMARK(BM_CatalogueSqlite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A level-9 node at depth 0 .. 2 on 2 threads (generation alone).
void BM_CatalogueDepth(benchmark::State& state) {
  run(state, "2Abcqc", static_cast<int32_t>(state.range(0)), 2, false);
}
BENCHMARK(BM_CatalogueDepth)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
