// catalogue/catalogue.h - a region's systems, fully generated, in the canonical
// order, on several threads, with the region digest.
//
// The region of a node and a depth D: every system of the node's list (its
// own and those it took over from its ancestors) and every system created in
// its descendants down to D levels below it, each once, under its own code.
// Systems come grouped by creating node, groups in byte order of the node's
// packed name, systems in index order inside a group.
//
// The digest of a group is the SHA-256 of its systems' canonical JSON texts,
// one per line (each ending in "\n"); its digest line is
// "<node> <count> <group digest>\n". The region digest is the SHA-256 of the
// digest lines of every group with systems, in byte order of the node names.
// A group belongs to its creating node, so cutting a region into subtrees
// and sorting the pieces' lines together gives the same region digest.
//
// Memory stays bounded whatever the region's size: the walk keeps only the
// part of the tree it is on (two levels of nodes per pair of levels along the
// path), each thread resolves nodes in a universe of its own that it prunes
// to the path it works on, and at most `cat_window` groups wait between the
// threads and the writer; a group is at most one node's systems.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "universe/records.h"

constexpr int32_t cat_max_depth = 12;  // a region spans at most the tree's 12 levels
constexpr int32_t cat_max_jobs = 256;

// One generated system as the writers get it: taken out of its locked
// record, so the record can be released before the writer sees it.
// One cell of a catalogue table. Reals that were 32-bit in the record hold
// the double of their shortest text (short_float), so they print short and
// convert back exactly.
struct cat_value {
  enum kind_t : uint8_t { null_v, int_v, real_v, text_v } kind = null_v;
  int64_t i{};
  double r{};
  std::string t;
};

struct cat_system {
  std::string code;  // the system's own code: creating node's name + "x" + index
  int32_t index{};   // its index in the creating node's list
  int32_t id{};
  vectyp pos;
  star_record star;
  aprec plns;  // planets and belts, each with its moons
  int32_t plncnt{}, pmcnt{}, bodycnt{}, starcnt{};
  std::string json;  // canonical JSON text, no line end
  // With bodies: each planet's and moon's display name ("" for none: belts,
  // rings, worlds without object), planets in order each followed by its moons.
  std::vector<std::string> display_names;
};

// The systems of one creating node that lie in the region.
struct cat_group {
  std::string node;  // packed name of the creating node
  int32_t lv{};
  std::vector<cat_system> systems;  // in index order
  std::string digest;               // hex SHA-256 of the JSON lines
  // What a prepare hook made of the systems on the worker, for the writer:
  // the SQLite tables' cells packed (systems, stars, bodies, dice; see
  // cat_pack_rows) or the CSV tables' text (systems, stars, bodies).
  bool prepared = false;
  std::string text[4];
};

// The digest line of a group: "<node> <count> <digest>\n".
std::string cat_digest_line(const cat_group& g);

struct cat_progress {
  int64_t nodes{};     // groups written
  int64_t systems{};   // systems written
  double seconds{};    // since the start
  double fraction{};   // estimated share of the region done, 0 .. 1
};

// Where the groups go, in canonical order; `group` returns false to stop the
// run (a write error: the writer keeps its reason).
struct cat_sink {
  void* ctx{};
  bool (*group)(void* ctx, const cat_group& g){};
};

struct cat_options {
  int32_t univ_seed = 5;     // universe and galaxy every thread sets up
  int32_t galaxy = 0;
  int32_t jobs = 1;          // worker threads, 1 .. cat_max_jobs
  bool bodies = true;        // false: groups carry only codes and JSON texts
  bool inherited = true;     // false: leave out the systems the top node took over
  // Universes the caller keeps across runs (set up as cat_run would, for the
  // walk and, with one job, for the worker), saving their set-up on each of
  // many small runs; trees are pruned to the path in use. Null: cat_run makes its own.
  univ_rec* walk_univ{};
  univ_rec* work_univ{};
  const std::atomic<bool>* stop{};  // set (by a signal handler) to end the run early
  void (*progress)(void* ctx, const cat_progress& p){};  // on the calling thread
  void* progress_ctx{};
  // Run on the worker thread on each group it made (with bodies), so that
  // the writer gets rows ready to write (cat_prepare_sqlite, cat_prepare_csv).
  void (*prepare)(cat_group* g){};
};

enum class cat_status { done, no_node, stopped, sink_failed, worker_failed };

struct cat_result {
  cat_status status = cat_status::done;
  std::string node;     // the region's node, packed name
  int32_t lv{};
  int64_t count{};      // systems
  int64_t groups{};     // creating nodes with systems
  std::string digest;   // region digest, hex (when done)
  std::string reason;   // why a worker failed
};

// Sets up a universe as every catalogue thread does (seed, galaxy).
void cat_univ_setup(univ_rec* u, const cat_options& opt);

// The node a NODE text names (see qtr_find_text) in a fresh universe, as the
// catalogue will walk it: its packed name, or "" when it names nothing.
std::string cat_node_name(const cat_options& opt, const std::string& text);

// What the meta table holds: one row per key.
struct cat_meta {
  std::string version, region, digest;
  int32_t univ_seed{}, galaxy{}, depth{};
  int64_t count{};
};
// The meta rows of a finished run of the region `depth` levels deep.
cat_meta cat_run_meta(const cat_options& opt, const cat_result& r, int32_t depth);

// Generates the region of `node_text` down to `depth` levels (0 .. 12) and
// hands its groups to the sink in canonical order, whatever `jobs` is.
cat_result cat_run(const std::string& node_text, int32_t depth, const cat_options& opt,
                   cat_sink* sink);
