// invariant_sweep: walks every system of sector nodes drawn from a fixed
// seed (the root and a few nodes of every level down to 12), locks each,
// builds its display objects and checks what must hold for every system
// (tests/sweep/invariants.h). Prints what it covered and every kind of
// finding; exit 0 when nothing was found, 1 on a finding, 2 on a usage error,
// 4 when the program ended on the fatal path before the sweep was done.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/fpu.h"
#include "base/shutdown.h"
#include "tests/sweep/heap_count.h"
#include "tests/sweep/invariants.h"
#include "universe/records.h"
#include "galaxy/sector.h"
#include "galaxy/setup.h"

namespace {

bool sweep_done = false;

// The fatal path ends the program through exit(): that is no finished sweep.
void refuse_early_end() {
  if (sweep_done) return;
  std::fputs("invariant_sweep: the program ended before the sweep was done (fatal line?)\n", stderr);
  std::fflush(stdout);
  _exit(exit_fatal);
}

struct options {
  uint32_t seed = 11;
  int32_t per_level = 3;  // nodes of each level 1 .. 12 (the root is one)
  int32_t max_level = gal_maxlv;
  bool memory = true;
};

bool parse_int(const char* text, int64_t lo, int64_t hi, int64_t* out) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool parse_options(int argc, char** argv, options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    int64_t v = 0;
    if (a == "--no-memory") {
      o->memory = false;
    } else if (i + 1 < argc && a == "--seed" && parse_int(argv[i + 1], 0, UINT32_MAX, &v)) {
      o->seed = static_cast<uint32_t>(v);
      ++i;
    } else if (i + 1 < argc && a == "--per-level" && parse_int(argv[i + 1], 1, 1000, &v)) {
      o->per_level = static_cast<int32_t>(v);
      ++i;
    } else if (i + 1 < argc && a == "--max-level" && parse_int(argv[i + 1], 0, gal_maxlv, &v)) {
      o->max_level = static_cast<int32_t>(v);
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// A node of level `lv`, reached from the root by octants drawn from rng
// among the children that hold systems; nullptr when the path ends above it.
qtrnode* draw_node(galaxyrec* gal, int32_t lv, std::mt19937& rng, int64_t* faults) {
  qtrnode* node = gal->root.get();
  while (node && node->lv < lv) {
    bool split = true;
    if (!node->sub[0] && !fpu_guard([&] { split = qtr_split(node, gal); })) ++*faults;
    if (!split) return nullptr;
    std::vector<qtrnode*> full;
    for (auto& c : node->sub)
      if (c && c->syscnt > 0) full.push_back(c.get());
    if (full.empty()) return nullptr;
    node = full[rng() % full.size()];
  }
  return node;
}

}  // namespace

int main(int argc, char** argv) {
  options opt;
  if (!parse_options(argc, argv, &opt)) {
    std::fprintf(stderr, "usage: invariant_sweep [--seed N] [--per-level N] [--max-level 0..12] [--no-memory]\n");
    return exit_usage;
  }
  std::atexit(refuse_early_end);
  const auto start = std::chrono::steady_clock::now();

  univ_rec univ;
  startup_universe(univ);
  std::mt19937 rng(opt.seed);
  inv_tally tally;
  int64_t split_faults = 0, nodes = 0;
  std::set<const qtrnode*> seen_nodes;
  std::set<const sysrec*> seen_systems;
  for (int32_t lv = 0; lv <= opt.max_level; ++lv) {
    const int32_t want = lv == 0 ? 1 : opt.per_level;
    int32_t got = 0, systems = 0;
    for (int32_t tries = 0; got < want && tries < 50 * want; ++tries) {
      qtrnode* node = draw_node(univ.curgal, lv, rng, &split_faults);
      if (!node || !seen_nodes.insert(node).second) continue;
      ++got;
      for (int32_t i = 0; i < node->syscnt; ++i) {
        sysrec* sys = node->sys[i].sys;
        if (!seen_systems.insert(sys).second) continue;  // inherited from a node already walked
        inv_check_system(univ, sys, tally, opt.memory ? heap_live : nullptr);
        ++systems;
      }
    }
    nodes += got;
    std::printf("level %2d: %d nodes, %d systems\n", lv, got, systems);
    std::fflush(stdout);
  }

  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int64_t found = inv_finding_count(tally) + split_faults;
  std::printf("swept %lld nodes, %lld systems: %lld stars, %lld planets, %lld belts, %lld moons, %lld rings; "
              "%lld display objects, %lld orbits closed, %lld fact pages; %.1f s\n",
              static_cast<long long>(nodes), static_cast<long long>(tally.systems),
              static_cast<long long>(tally.stars), static_cast<long long>(tally.planets),
              static_cast<long long>(tally.belts), static_cast<long long>(tally.moons),
              static_cast<long long>(tally.rings), static_cast<long long>(tally.objects),
              static_cast<long long>(tally.orbits), static_cast<long long>(tally.pages), secs);
  for (const auto& [kind, count] : tally.kinds)
    std::printf("findings of kind %s: %lld\n", kind.c_str(), static_cast<long long>(count));
  if (split_faults) std::printf("floating-point faults while splitting: %lld\n", static_cast<long long>(split_faults));
  for (const std::string& f : tally.findings) std::printf("  %s\n", f.c_str());
  std::printf("%lld findings in %lld systems\n", static_cast<long long>(found),
              static_cast<long long>(tally.faulty));
  sweep_done = true;
  return found == 0 ? 0 : 1;
}
