// Region catalogues: fully generated systems per CPU second in each output
// (the digest only, JSONL, CSV, SQLite) on 1 and 2 threads, against the
// rate of full generation alone measured in the same process, and how the
// cost grows with the depth. Items are systems.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "bench/bench_nodes.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_out.h"
#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "universe/records.h"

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

double thread_cpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Systems per CPU second of full generation alone (locking and unlocking
// every system of the sixteen benchmark nodes, as BM_LockSixteenSectors),
// measured once per process so that every catalogue figure has its yardstick
// taken under the same load.
double generation_rate() {
  static double rate = 0;
  if (rate > 0) return rate;
  univ_rec univ;
  startup_universe(univ);
  std::vector<qtrnode*> nodes;
  for (const char* name : bench_nodes)
    if (qtrnode* n = qtr_find(univ.curgal, name)) nodes.push_back(n);
  int64_t systems = 0;
  const double t0 = thread_cpu();
  double spent = 0;
  while (spent < 1.0) {
    for (qtrnode* node : nodes) {
      for (int32_t i = 0; i < node->syscnt; ++i) sys_unlock(sys_lock(node->sys[i].sys));
      systems += node->syscnt;
    }
    spent = thread_cpu() - t0;
  }
  rate = static_cast<double>(systems) / spent;
  return rate;
}

// The file a run writes to, and the CPU time its writer spends in it.
struct file_sink {
  cat_out* out{};
  double cpu = 0;  // seconds on the writer's thread
};

bool to_file(void* ctx, const cat_group& g) {
  auto* f = static_cast<file_sink*>(ctx);
  const double t0 = thread_cpu();
  const bool ok = cat_out_group(f->out, g);
  f->cpu += thread_cpu() - t0;
  return ok;
}

// format: -1 the digest only, else the cat_format written.
void run(benchmark::State& state, const std::string& node, int32_t depth, int32_t jobs,
         int format) {
  const double generation = generation_rate();
  cat_options opt;
  opt.jobs = jobs;
  opt.bodies = format == static_cast<int>(cat_format::sqlite) ||
               format == static_cast<int>(cat_format::csv);
  if (opt.bodies)  // as kesh-cli: the workers make the rows
    opt.prepare = format == static_cast<int>(cat_format::csv) ? cat_prepare_csv : cat_prepare_sqlite;
  int64_t systems = 0;
  const std::string path =
      (std::filesystem::temp_directory_path() / "kesh_catalogue_bench.out").string();
  const double cpu0 = process_cpu();
  double walk_cpu = 0, commit_cpu = 0, commit_s = 0;
  file_sink fs;
  for (auto _ : state) {
    cat_out out;
    fs.out = &out;
    cat_sink sink{nullptr, no_write};
    if (format >= 0) {
      if (!cat_out_open(&out, static_cast<cat_format>(format), path, true)) {
        state.SkipWithError(out.reason.c_str());
        return;
      }
      sink = cat_sink{&fs, to_file};
    }
    const double t0 = thread_cpu();
    const cat_result r = cat_run(node, depth, opt, &sink);
    const double t1 = thread_cpu();
    const auto c0 = std::chrono::steady_clock::now();
    const bool committed = format < 0 || cat_out_commit(&out, cat_meta{});
    commit_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
    walk_cpu += t1 - t0;
    commit_cpu += thread_cpu() - t1;
    if (r.status != cat_status::done || !committed) {
      state.SkipWithError("catalogue failed");
      return;
    }
    systems += r.count;
  }
  // Systems per CPU second of all threads: the rate a core gives, whatever
  // else the machine runs; and that rate as a share of generation alone.
  const double cpu = process_cpu() - cpu0;
  const double per_cpu = static_cast<double>(systems) / cpu;
  // The lanes, as shares of all CPU time: the walk (calling thread), the
  // writing (the writer thread in the file, then the commit: flush, index
  // build, sync, rename) and the workers (the rest, split among them).
  // From them, whatever else the machine runs, the most two cores can give
  // --jobs 2 against --jobs 1: during the run the longest lane or half of
  // the run's work, whichever is more, then the commit alone.
  const double walk = walk_cpu / cpu, write = (fs.cpu + commit_cpu) / cpu;
  const double commit = commit_cpu / cpu, run = 1 - commit;
  const double workers = std::max(0.0, run - walk - fs.cpu / cpu);
  const double t1 = std::max({walk, fs.cpu / cpu, workers, run / 2}) + commit;
  const double t2 = std::max({walk, fs.cpu / cpu, workers / 2, run / 2}) + commit;
  state.counters["walk_share"] = walk;
  state.counters["write_share"] = write;
  if (jobs == 1) state.counters["jobs2_bound"] = t1 / t2;
  // Wall time of the commit: with the file's sync, the disk's share.
  state.counters["commit_ms"] = 1000 * commit_s / static_cast<double>(state.iterations());
  state.counters["systems_per_cpu_s"] = per_cpu;
  state.counters["of_generation"] = per_cpu / generation;
  state.counters["generation_per_cpu_s"] = generation;
  std::filesystem::remove_all(path);
  state.SetItemsProcessed(systems);
  state.counters["systems"] = static_cast<double>(systems) / state.iterations();
}

// Generation alone (digest, nothing written), by threads.
void BM_CatalogueGenerate(benchmark::State& state) {
  run(state, region_node, 1, static_cast<int32_t>(state.range(0)), -1);
}
BENCHMARK(BM_CatalogueGenerate)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same region into a SQLite file, by threads.
void BM_CatalogueSqlite(benchmark::State& state) {
  run(state, region_node, 1, static_cast<int32_t>(state.range(0)),
      static_cast<int>(cat_format::sqlite));
}
BENCHMARK(BM_CatalogueSqlite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2Abcqc depth 2 (3664 systems) by output (-1 digest, 0 SQLite, 1 JSONL,
// 2 CSV) and threads.
void BM_CatalogueFormat(benchmark::State& state) {
  run(state, "2Abcqc", 2, static_cast<int32_t>(state.range(1)),
      static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CatalogueFormat)
    ->ArgsProduct({{-1, 1, 2, 0}, {1, 2}})
    ->ArgNames({"format", "jobs"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A level-9 node at depth 0 .. 2 on 2 threads (generation alone).
void BM_CatalogueDepth(benchmark::State& state) {
  run(state, "2Abcqc", static_cast<int32_t>(state.range(0)), 2, -1);
}
BENCHMARK(BM_CatalogueDepth)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
