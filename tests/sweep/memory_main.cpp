// memory_sweep: the memory a large scan of the sector tree takes stays
// bounded. Scans a sphere round the default system that takes in more than
// 10,000 level-12 nodes (star fields only: no system is locked), examining
// every system found, the way the neighbourhood search does; then a search
// with a limit over the whole allowed radius, and a catalogue of some 30,000
// systems with two worker threads. Exit 0 when the heap's peak
// stayed under the bound, the peak resident memory grew by less than its
// bound, the tree was left as it was found and nothing but the answer is
// held at the end; 1 when not; 4 when the program ended on the fatal path.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "app/startup.h"
#include "base/shutdown.h"
#include "galaxy/setup.h"
#include "catalogue/catalogue.h"
#include "search/near.h"
#include "search/sphere.h"
#include "tests/sweep/heap_count.h"
#include "universe/records.h"

namespace {

constexpr double scan_radius = 100;       // light years: some 12,500 level-12 nodes
constexpr int64_t level12_wanted = 10000;
constexpr const char* catalogue_node = "2Abcqc";  // at depth 3: 512 level-12 nodes
constexpr int32_t catalogue_depth = 3;
constexpr int64_t heap_bound = 16 << 20;  // bytes above what the set-up holds
constexpr int64_t catalogue_heap_bound = 24 << 20;  // three universes, the reorder window
constexpr int64_t rss_bound = 32 << 20;   // bytes of peak resident memory above the set-up's

bool sweep_done = false;

void refuse_early_end() {
  if (sweep_done) return;
  std::fputs("memory_sweep: the program ended before the sweep was done (fatal line?)\n", stderr);
  std::fflush(stdout);
  _exit(exit_fatal);
}

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS"); -1 when unknown.
int64_t status_bytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::atoll(line.c_str() + field.size() + 1) * 1024;
  return -1;
}

// Starts a new peak of resident memory at what is resident now; false when
// the system does not allow it.
bool rss_peak_reset() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5\n";
  out.flush();
  return static_cast<bool>(out);
}

struct scan_seen {
  int64_t systems = 0;
  double farthest = 0;
  std::set<std::string> level12;  // level-12 nodes that created a system found
  const sysrec* from{};
  bool from_seen = false;
};

double examine(void* ctx, sysrec* sys, double dist) {
  scan_seen& s = *static_cast<scan_seen*>(ctx);
  ++s.systems;
  if (dist > s.farthest) s.farthest = dist;
  if (sys == s.from) s.from_seen = true;
  if (sys->node && sys->node->lv == gal_maxlv) s.level12.insert(sys->node->name);
  return scan_radius;
}

double mb(int64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

}  // namespace

int main() {
  std::atexit(refuse_early_end);
  int32_t failed = 0;
  auto check = [&](bool ok, const char* what) {
    if (!ok) {
      std::printf("FAILED: %s\n", what);
      ++failed;
    }
  };
  {
    univ_rec univ;
    startup_universe(univ);
    sysrec* from = startup_find(univ, default_code);
    check(from != nullptr, "the default code names a system");
    if (!from) return 1;
    galaxyrec& g = *univ.curgal;
    const int32_t leaves = g.leafcnt, splits = g.splitcnt, systems = g.totsys;
    const bool rss_known = rss_peak_reset();
    const int64_t rss0 = status_bytes("VmRSS");
    const int64_t heap0 = heap_live();
    heap_peak_reset();

    scan_seen seen;
    seen.from = from;
    const int64_t nodes = reg_sphere_scan(&g, from->pos, scan_radius, examine, &seen);
    const int64_t heap_scan = heap_peak() - heap0;
    const int64_t rss_scan = rss_known ? status_bytes("VmHWM") - rss0 : -1;
    std::printf("scan of %.0f ly: %lld nodes, %lld level-12 nodes, %lld systems; peak heap +%.1f MB, "
                "peak resident +%.1f MB\n",
                scan_radius, static_cast<long long>(nodes),
                static_cast<long long>(seen.level12.size()), static_cast<long long>(seen.systems),
                mb(heap_scan), mb(rss_scan));
    check(static_cast<int64_t>(seen.level12.size()) >= level12_wanted, "10,000 level-12 nodes");
    check(seen.from_seen && seen.farthest <= scan_radius, "the centre found, none beyond the radius");
    seen.level12.clear();

    // The nearest few over the whole allowed radius: only they are held.
    heap_peak_reset();
    std::vector<near_item> nearest = near_search(&g, from, near_max_radius, {}, 20);
    const int64_t heap_near = heap_peak() - heap0;
    std::printf("near --radius %.0f --limit 20: %zu systems, the last %.3f ly away; peak heap +%.1f MB\n",
                near_max_radius, nearest.size(), nearest.empty() ? 0.0 : nearest.back().dist,
                mb(heap_near));
    check(nearest.size() == 20, "20 systems found");

    // Codes are short strings, held in the items themselves.
    const int64_t answer = static_cast<int64_t>(malloc_usable_size(nearest.data()));
    const int64_t held = heap_live() - heap0;
    std::printf("heap held after the scans: %lld bytes, the answer's %lld\n",
                static_cast<long long>(held), static_cast<long long>(answer));
    check(held <= answer, "nothing held beyond the answer");

    // A catalogue sweep with two workers, each in its own universe, giving
    // every subtree back once it is written.
    heap_peak_reset();
    cat_options opt;
    opt.jobs = 2;
    opt.bodies = false;
    int64_t groups = 0;
    cat_sink sink{&groups, [](void* ctx, const cat_group&) {
                    ++*static_cast<int64_t*>(ctx);
                    return true;
                  }};
    const cat_result cat = cat_run(catalogue_node, catalogue_depth, opt, &sink);
    const int64_t heap_cat = heap_peak() - heap0;
    std::printf("catalogue %s --depth %d --jobs 2: %lld systems in %lld groups; peak heap +%.1f MB\n",
                catalogue_node, catalogue_depth, static_cast<long long>(cat.count),
                static_cast<long long>(groups), mb(heap_cat));
    check(cat.status == cat_status::done && cat.count > 20000, "the catalogue done");

    check(heap_scan < heap_bound && heap_near < heap_bound, "peak heap of the scans under the bound");
    check(heap_cat < catalogue_heap_bound, "peak heap of the catalogue under its bound");
    check(rss_scan < rss_bound, "peak resident memory under the bound");
    check(g.leafcnt == leaves && g.splitcnt == splits && g.totsys == systems,
          "the tree left as it was found");
    check(startup_find(univ, default_code) == from, "the centre still in the tree");
  }
  sweep_done = true;
  std::printf("%s\n", failed ? "memory sweep FAILED" : "memory sweep passed");
  return failed ? 1 : 0;
}
