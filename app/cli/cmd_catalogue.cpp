// app/cli/cmd_catalogue.cpp - `kesh-cli catalogue NODE`: a region's systems,
// fully generated, into SQLite, JSONL or CSV (JSONL also on standard output
// for "--out -"), or only the region's digest.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "app/startup.h"
#include "base/heap.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_out.h"
#include "catalogue/catalogue_rows.h"
#include "galaxy/lookup.h"
#include "universe/records.h"

namespace {

// Set by SIGINT and SIGTERM while a catalogue is written. A signal handler
// reaches nothing but globals: this flag is the one the command owns.
std::atomic<bool> cat_interrupted{false};

extern "C" void cat_on_signal(int) { cat_interrupted.store(true); }

// The handlers for the length of a run: interrupts stop the run (the
// temporary is removed), and a file-size limit turns into a write error.
struct signal_guard {
  struct sigaction old_int {}, old_term {}, old_xfsz {};
  signal_guard() {
    cat_interrupted.store(false);
    struct sigaction sa {};
    sa.sa_handler = cat_on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &old_int);
    sigaction(SIGTERM, &sa, &old_term);
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGXFSZ, &ign, &old_xfsz);
  }
  ~signal_guard() {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    sigaction(SIGXFSZ, &old_xfsz, nullptr);
  }
};

struct progress_line {
  std::ostream* err;
  bool terminal;
  double last_shown = -1;
};

void show_progress(void* ctx, const cat_progress& p) {
  auto* pl = static_cast<progress_line*>(ctx);
  const bool end = p.fraction >= 1;
  if (!pl->terminal && !end && p.seconds - pl->last_shown < 1.0) return;
  pl->last_shown = p.seconds;
  const double rate = p.seconds > 0 ? static_cast<double>(p.systems) / p.seconds : 0;
  char buf[160];
  std::snprintf(buf, sizeof buf, "%lld nodes, %lld systems, %.0f systems/s", (long long)p.nodes,
                (long long)p.systems, rate);
  std::string line = buf;
  if (!end && p.fraction > 0.001) {
    const double left = p.seconds * (1 - p.fraction) / p.fraction;
    std::snprintf(buf, sizeof buf, ", about %.0f s left", left);
    line += buf;
  } else if (end) {
    std::snprintf(buf, sizeof buf, ", %.1f s", p.seconds);
    line += buf;
  }
  if (pl->terminal) *pl->err << "\r" << line << "\x1b[K" << (end ? "\n" : "") << std::flush;
  else *pl->err << line << "\n" << std::flush;
}

struct out_sink {
  cat_out* out;
  std::ostream* stream;  // JSONL on standard output ("--out -")
};

bool sink_group(void* ctx, const cat_group& g) {
  auto* s = static_cast<out_sink*>(ctx);
  if (s->stream) {
    for (const cat_system& sys : g.systems) *s->stream << sys.json << '\n';
    return static_cast<bool>(*s->stream);
  }
  return !s->out || cat_out_group(s->out, g);
}

}  // namespace

int cli_catalogue(std::ostream& out, std::ostream& err, const cli_catalogue_args& a) {
  cat_options opt;
  opt.univ_seed = startup_univ_seed;
  opt.galaxy = startup_galaxy;
  opt.jobs = a.jobs;
  opt.bodies = !a.digest && a.format != cat_format::jsonl;
  // The workers make the rows, the writer only writes them.
  if (opt.bodies)
    opt.prepare = a.format == cat_format::csv ? cat_prepare_csv
                  : a.with_dice               ? cat_prepare_sqlite_dice
                                              : cat_prepare_sqlite;
  opt.stop = &cat_interrupted;
  const bool to_stdout = !a.digest && a.out == "-";
  if (to_stdout && a.format != cat_format::jsonl) {
    err << "kesh-cli: only JSONL goes to standard output (--format jsonl --out -); an SQLite "
           "or CSV catalogue needs a path\n";
    return 2;
  }
  if (a.with_dice && a.format != cat_format::sqlite) {
    err << "kesh-cli: --with-dice is for SQLite catalogues (JSONL and CSV hold the dice already)\n";
    return 2;
  }
  // The groups' rows are blocks of up to some megabytes, made on the
  // workers and freed on the writer all run long: kept mapped, their pages
  // are not faulted in afresh for every group (a tenth of the CPU of an
  // SQLite catalogue).
  if (opt.bodies) heap_keep_freed(std::size_t{32} << 20);
  progress_line pl{&err, isatty(STDERR_FILENO) != 0};
  if (!a.quiet && (pl.terminal || a.progress)) {
    opt.progress = show_progress;
    opt.progress_ctx = &pl;
  }

  // The universe that checks the node is the one the walk goes on in.
  univ_rec walk;
  cat_univ_setup(&walk, opt);
  if (!qtr_find_text(walk, a.node)) {
    err << "kesh-cli: no sector for node '" << cli_echo(a.node) << "'\n";
    return 1;
  }
  opt.walk_univ = &walk;
  signal_guard guard;
  cat_out file;
  out_sink sink{nullptr, to_stdout ? &out : nullptr};
  if (!a.digest && !to_stdout) {
    file.with_dice = a.with_dice;
    if (!cat_out_open(&file, a.format, a.out, a.force)) {
      err << "kesh-cli: cannot write the catalogue: " << file.reason << "\n";
      return 3;
    }
    file.stop = &cat_interrupted;
    sink.out = &file;
  }
  cat_sink cs{&sink, sink_group};
  const cat_result r = cat_run(a.node, a.depth, opt, &cs);
  if (r.status != cat_status::done && pl.terminal && pl.last_shown >= 0) err << "\n";  // end the progress line
  switch (r.status) {
    case cat_status::done: break;
    case cat_status::no_node:
      err << "kesh-cli: no sector for node '" << cli_echo(a.node) << "'\n";
      return 1;
    case cat_status::stopped:
      cat_out_discard(&file);
      err << "kesh-cli: interrupted; "
          << (a.digest ? "no digest" : to_stdout ? "standard output incomplete" : a.out + " not written")
          << "\n";
      return 3;
    case cat_status::sink_failed:
      err << "kesh-cli: cannot write the catalogue: "
          << (to_stdout ? std::string("standard output") : file.reason) << "\n";
      return 3;
    case cat_status::worker_failed:
      cat_out_discard(&file);
      err << "kesh-cli: a worker failed: " << r.reason << "\n";
      return 5;
  }
  if (a.digest) {
    out << r.digest << "\n";
    return 0;
  }
  if (to_stdout) {
    out << std::flush;
    if (!a.quiet)
      err << "kesh-cli: " << r.count << " systems of " << r.node << " (depth " << a.depth
          << ") written to standard output\n";
    return out ? 0 : 3;
  }
  const cat_meta m = cat_run_meta(opt, r, a.depth);
  // The commit of a large region takes a while (SQLite writes the pages it
  // still holds, then the file is synced): say so rather than fall silent
  // after the last progress line.
  if (opt.progress) err << "kesh-cli: finishing " << a.out << " (the sync to disk)\n" << std::flush;
  if (cat_interrupted.load() || !cat_out_commit(&file, m)) {
    cat_out_discard(&file);
    err << "kesh-cli: " << (cat_interrupted.load() ? "interrupted; " + a.out + " not written"
                                                    : "cannot write the catalogue: " + file.reason)
        << "\n";
    return 3;
  }
  if (!a.quiet)
    err << "kesh-cli: " << r.count << " systems of " << r.node << " (depth " << a.depth
        << ") written to " << a.out << "\n";
  return 0;
}
