// kesh-sweep - a region's catalogue over MPI ranks: rank 0 plans the work
// units, hands them out as ranks ask (star density is uneven, so a static
// split would leave ranks idle), works on units itself between requests on
// a thread of its own, and writes the manifest when every unit is complete.
// Each rank writes one shard and one digest-lines file per unit.
//
// Messages: a rank asks with {unit it finished or -1, status, systems};
// rank 0 answers with the next unit or -1 (no more work). Only the main
// thread calls MPI (MPI_THREAD_FUNNELED).
#include <mpi.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/args.h"
#include "app/startup.h"
#include "base/log.h"
#include "galaxy/setup.h"
#include "catalogue/sweep.h"
#include "base/fatal.h"

namespace {

constexpr int tag_ask = 1, tag_unit = 2;
// st_kept: the unit was complete from an earlier run and is kept.
enum unit_status : int64_t { st_ok = 0, st_kept = 1, st_write = 3, st_worker = 5 };

struct sweep_args {
  std::string node, dir;
  int32_t depth = 0, level = -1, die_after = -1;
  cat_format format = cat_format::sqlite;
  bool progress = false, quiet = false;
};

// The plan as text, so rank 0 can send it: one unit a line.
std::string plan_text(const swp_plan& p) {
  std::string s;
  for (const swp_unit& u : p.units) s += u.node + " " + (u.top ? "1 " : "0 ") + std::to_string(u.depth) + "\n";
  return s;
}

std::vector<swp_unit> plan_units(const std::string& text) {
  std::vector<swp_unit> units;
  std::istringstream in(text);
  swp_unit u;
  int top = 0;
  while (in >> u.node >> top >> u.depth) {
    u.top = top != 0;
    units.push_back(u);
  }
  return units;
}

void bcast_string(std::string* s) {
  int64_t n = static_cast<int64_t>(s->size());
  MPI_Bcast(&n, 1, MPI_INT64_T, 0, MPI_COMM_WORLD);
  s->resize(static_cast<size_t>(n));
  if (n > 0) MPI_Bcast(s->data(), static_cast<int>(n), MPI_CHAR, 0, MPI_COMM_WORLD);
}

// The units still to do and what has come back, shared by rank 0's
// dispatcher (main thread) and its own worker thread.
struct dispatch {
  std::mutex m;
  std::vector<int64_t> pending;  // unit indices, handed out from the front
  size_t next = 0;
  int64_t status = st_ok;        // the worst status reported
  std::string reason;
  int64_t units_done = 0, kept = 0, systems = 0;

  int64_t take() {
    std::lock_guard<std::mutex> lk(m);
    if (status != st_ok || next >= pending.size()) return -1;
    return pending[next++];
  }
  void report(int64_t st, int64_t count, const std::string& why) {
    std::lock_guard<std::mutex> lk(m);
    if (st == st_ok || st == st_kept) {
      units_done += 1;
      kept += st == st_kept;
      systems += count;
    } else if (status == st_ok || st == st_worker) {
      status = st;
      if (!why.empty()) reason = why;
    }
  }
};

struct rank_ctx {
  std::vector<swp_unit> units;
  std::string dir;
  cat_format format{};
  cat_options opt;
  int32_t die_after = -1;  // test only: this rank exits after so many units
};

// The test fault: the rank ends at once, as a crash would, without MPI_Finalize.
[[noreturn]] void die(int32_t done) {
  std::cerr << "kesh-sweep: rank exits after " << done << " units (--die-after)\n";
  std::fflush(nullptr);
  _exit(st_worker);
}

// Runs one unit unless an earlier run left it complete (the check reads the
// whole shard, so it is work handed out like the rest); the status as
// reported to rank 0.
int64_t run_unit(const rank_ctx& c, int64_t i, int64_t* count, std::string* why, int32_t* done) {
  swp_done d;
  bool worker = false;
  if (swp_unit_check(c.units[static_cast<size_t>(i)], c.dir, c.format, &d)) {
    *count = d.count;
    return st_kept;
  }
  if (!swp_unit_run(c.units[static_cast<size_t>(i)], c.dir, c.format, c.opt, &d, &worker, why)) {
    std::cerr << "kesh-sweep: unit " << c.units[static_cast<size_t>(i)].node << ": " << *why << "\n";
    return worker ? st_worker : st_write;
  }
  *count = d.count;
  if (c.die_after >= 0 && ++*done >= c.die_after) die(*done);
  return st_ok;
}

void worker_rank(const rank_ctx& c) {
  int64_t msg[3] = {-1, st_ok, 0};
  int32_t done = 0;
  for (;;) {
    MPI_Send(msg, 3, MPI_INT64_T, 0, tag_ask, MPI_COMM_WORLD);
    int64_t unit = -1;
    MPI_Recv(&unit, 1, MPI_INT64_T, 0, tag_unit, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    if (unit < 0) {
      if (c.die_after >= 0) die(done);  // the test fault happens in every run
      return;
    }
    std::string why;
    msg[0] = unit;
    msg[2] = 0;
    msg[1] = run_unit(c, unit, &msg[2], &why, &done);
  }
}

void show(const dispatch& d, size_t total, double seconds) {
  std::fprintf(stderr, "kesh-sweep: %lld of %zu units, %lld systems, %.0f systems/s, %.1f s\n",
               (long long)d.units_done, total, (long long)d.systems,
               seconds > 0 ? static_cast<double>(d.systems) / seconds : 0.0, seconds);
}

// Rank 0: hands out units until none is left and every other rank has been
// told to stop; its own thread works on units meanwhile.
void dispatcher(const rank_ctx& c, dispatch* d, int ranks, bool progress, size_t total) {
  std::thread local([&] {
    int32_t done = 0;
    for (int64_t u; (u = d->take()) >= 0;) {
      int64_t count = 0;
      std::string why;
      const int64_t st = run_unit(c, u, &count, &why, &done);
      d->report(st, count, why);
    }
    if (c.die_after >= 0) die(done);
  });
  const auto start = std::chrono::steady_clock::now();
  auto shown = start;
  int stopped = 1;  // rank 0 itself needs no stop message
  while (stopped < ranks) {
    int flag = 0;
    MPI_Status s;
    MPI_Iprobe(MPI_ANY_SOURCE, tag_ask, MPI_COMM_WORLD, &flag, &s);
    if (!flag) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
      int64_t msg[3];
      MPI_Recv(msg, 3, MPI_INT64_T, s.MPI_SOURCE, tag_ask, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
      if (msg[0] >= 0) d->report(msg[1], msg[2], msg[1] == st_ok || msg[1] == st_kept ? "" : "rank " + std::to_string(s.MPI_SOURCE) + " failed a unit");
      int64_t unit = d->take();
      MPI_Send(&unit, 1, MPI_INT64_T, s.MPI_SOURCE, tag_unit, MPI_COMM_WORLD);
      if (unit < 0) ++stopped;
    }
    const auto now = std::chrono::steady_clock::now();
    if (progress && now - shown > std::chrono::seconds(1)) {
      shown = now;
      std::lock_guard<std::mutex> lk(d->m);
      show(*d, total, std::chrono::duration<double>(now - start).count());
    }
  }
  local.join();
}

int sweep_main(int argc, char** argv) {
  // A fatal error is logged beside the program, as kesh-cli does.
  log_setname("kesh-sweep.log");
  int provided = 0;
  MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
  int rank = 0, ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  auto finish = [](int code) {
    MPI_Finalize();
    return code;
  };
  if (provided < MPI_THREAD_FUNNELED) {
    if (rank == 0) std::cerr << "kesh-sweep: the MPI library gives no thread support\n";
    return finish(4);
  }

  sweep_args a;
  CLI::App app{"kesh-sweep: a region's catalogue over MPI ranks, one shard per work unit"};
  app.name("kesh-sweep");  // the usage line names the program, not the path it was started by
  app.add_option("NODE", a.node, "Packed node path of the region")->required();
  args_add_whole(&app, "--depth", &a.depth, 0, cat_max_depth, "", "Levels below the node (default 0)")->type_name("D");
  app.add_option("--out", a.dir, "Directory of the shards and the manifest")->type_name("DIR")->required();
  args_add_choice(
      &app, "--format", [&a](const std::string& text) { cat_format_parse(text, &a.format); }, {"sqlite", "jsonl"},
      "sqlite (default) or jsonl");
  args_add_whole(&app, "--unit-level", &a.level, 1, gal_maxlv, "",
                 "Level of the work units' nodes (default: many more units than ranks)");
  args_add_whole(&app, "--die-after", &a.die_after, 0, 1 << 30, "",
                 "Test only: the last rank exits after K units (or at its end)");
  app.add_flag("--progress", a.progress, "Progress on standard error");
  app.add_flag("--quiet", a.quiet, "No summary");
  app.set_version_flag("--version", KESH_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    std::ostream quiet(nullptr);  // one rank speaks
    return finish(app.exit(e, rank == 0 ? std::cout : quiet, rank == 0 ? std::cerr : quiet));
  } catch (const CLI::ParseError& e) {
    if (rank == 0) std::cerr << "kesh-sweep: " << args_problem(app, e) << "\nrun 'kesh-sweep --help'\n";
    return finish(2);
  }
  rank_ctx c;
  const int32_t depth = a.depth, level = a.level;
  c.format = a.format;
  c.die_after = a.die_after;
  if (rank != ranks - 1) c.die_after = -1;
  c.dir = a.dir;
  c.opt.univ_seed = startup_univ_seed;
  c.opt.galaxy = startup_galaxy;
  c.opt.jobs = 1;
  // One pair of universes per rank for all its units (rank 0's units run on
  // its worker thread, one at a time).
  univ_rec walk_univ, work_univ;
  cat_univ_setup(&walk_univ, c.opt);
  cat_univ_setup(&work_univ, c.opt);
  c.opt.walk_univ = &walk_univ;
  c.opt.work_univ = &work_univ;

  // Rank 0 plans, prepares the directory and finds the units already done.
  swp_plan plan;
  dispatch d;
  std::vector<swp_done> dones;
  int64_t code = 0;
  std::string units_text, message;
  if (rank == 0) {
    bool no_node = false;
    if (!swp_plan_make(c.opt, a.node, depth, level, ranks, &plan, &no_node, &message)) {
      code = no_node ? 1 : 2;
    } else if (!swp_dir_claim(a.dir, &message)) {
      code = 3;
    } else if (unlink(swp_manifest_path(a.dir).c_str()) != 0 && errno != ENOENT) {
      code = 3;
      message = swp_manifest_path(a.dir) + ": cannot be replaced";
    } else {
      swp_clean_temps(a.dir);
      dones.resize(plan.units.size());
      for (size_t i = 0; i < plan.units.size(); ++i) d.pending.push_back(static_cast<int64_t>(i));
      units_text = plan_text(plan);
      if (!a.quiet)
        std::cerr << "kesh-sweep: " << plan.units.size() << " units at level " << plan.unit_lv
                  << ", " << ranks << " ranks\n";
    }
  }
  MPI_Bcast(&code, 1, MPI_INT64_T, 0, MPI_COMM_WORLD);
  if (code != 0) {
    if (rank == 0) {
      std::cerr << "kesh-sweep: " << message << "\n";
      if (code == 2) std::cerr << app.help();
    }
    return finish(static_cast<int>(code));
  }
  bcast_string(&units_text);
  c.units = plan_units(units_text);

  const auto start = std::chrono::steady_clock::now();
  if (rank == 0) dispatcher(c, &d, ranks, a.progress, c.units.size());
  else worker_rank(c);

  // Every rank has stopped asking: rank 0 reads each unit's lines (the ranks
  // checked the shards) and writes the manifest.
  if (rank == 0) {
    code = d.status;
    for (size_t i = 0; code == st_ok && i < c.units.size(); ++i)
      if (!swp_unit_check(c.units[i], a.dir, c.format, &dones[i], false)) {
        code = st_worker;
        d.reason = "unit " + c.units[i].node + " is not complete";
      }
    std::string why;
    if (code == st_ok && !swp_manifest_write(a.dir, plan, c.format, c.opt, dones, &why)) {
      code = st_write;
      d.reason = why;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != st_ok) {
      std::cerr << "kesh-sweep: " << (d.reason.empty() ? "a unit failed" : d.reason)
                << "; no manifest written\n";
    } else {
      std::cout << swp_region_digest(dones) << "\n";
      if (!a.quiet) {
        show(d, c.units.size(), seconds);
        std::cerr << "kesh-sweep: " << d.kept << " units already complete, "
                  << d.units_done - d.kept << " made\n";
      }
    }
  }
  MPI_Bcast(&code, 1, MPI_INT64_T, 0, MPI_COMM_WORLD);
  return finish(static_cast<int>(code));
}

}  // namespace

int main(int argc, char** argv) { return app_guarded([&] { return sweep_main(argc, argv); }); }
