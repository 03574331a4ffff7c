// catalogue/sweep.h - a region cut into work units for a sweep over many
// processes: the unit plan, one shard and one digest-lines file per unit
// (each written whole or not at all), the check that finds a unit complete
// and intact, and the manifest that records the whole run.
//
// The units of a region (NODE, depth D) at unit level L (NODE's level < L <=
// NODE's level + D): the top unit holds NODE's list (its own systems and those
// it took over) and the systems of the nodes between NODE and L, that is the
// catalogue of NODE with depth L - NODE's level - 1; every node at level L
// under NODE is a unit holding the systems created in its subtree down to
// NODE's level + D, without those it took over. Each system of the region is
// in exactly one unit. A unit's digest lines are the catalogue's group lines
// ("<node> <count> <digest>"), so the region digest is the SHA-256 of every
// unit's lines sorted by node name: the same as the catalogue's digest.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_out.h"

struct swp_unit {
  std::string node;  // packed name of the unit's node
  bool top{};        // the top unit (see above)
  int32_t depth{};   // levels of the unit's catalogue below its node
};

struct swp_plan {
  std::string region;  // packed name of NODE
  int32_t lv{}, depth{}, unit_lv{};
  std::vector<swp_unit> units;  // the top unit first, then the level-L nodes by name
};

// What one finished unit gives.
struct swp_done {
  int64_t count{};                 // systems
  std::string digest;              // SHA-256 of the unit's digest lines
  std::vector<std::string> lines;  // "<node> <count> <digest>", no line end
};

// The unit level when none is asked for: the first level below NODE with at
// least `want` nodes (at most NODE's level + depth).
constexpr int32_t swp_units_per_rank = 16;
constexpr int32_t swp_min_units = 64;

// Makes the plan; unit_lv < 0 picks the level for `ranks` ranks. False, with
// the reason, when NODE names nothing (`no_node` set) or the level is outside
// NODE's level + 1 .. NODE's level + depth (depth 0: one top unit only).
bool swp_plan_make(const cat_options& opt, const std::string& node_text, int32_t depth,
                   int32_t unit_lv, int32_t ranks, swp_plan* plan, bool* no_node,
                   std::string* reason);

// File names in the sweep's directory: "<node>.<ext>" ("<node>-top.<ext>"
// for the top unit) and the same with ".lines".
std::string swp_shard_path(const std::string& dir, const swp_unit& u, cat_format f);
std::string swp_lines_path(const std::string& dir, const swp_unit& u);

// Generates one unit (its catalogue run on `opt`), writes its shard and then
// its lines file; false, with the reason, when it cannot (`worker` set when
// generation rather than writing failed). An existing shard is replaced.
bool swp_unit_run(const swp_unit& u, const std::string& dir, cat_format f, const cat_options& opt,
                  swp_done* d, bool* worker, std::string* reason);

// True when the unit's lines file and shard are there, complete and agree:
// the header names this unit and format, the shard's SHA-256 is the one
// recorded, and the lines give the recorded count and unit digest. Without
// `hash_shard` the shard is only required to exist (for a unit just written).
bool swp_unit_check(const swp_unit& u, const std::string& dir, cat_format f, swp_done* d,
                    bool hash_shard = true);

// The region digest of the units' lines (sorted by node name, as the catalogue orders groups).
std::string swp_region_digest(const std::vector<swp_done>& dones);

// Writes DIR/manifest.json whole (temporary and rename): version, universe
// seed, galaxy, region, depth, unit level, format, units with count and
// digest, total count, region digest, "complete": true.
bool swp_manifest_write(const std::string& dir, const swp_plan& p, cat_format f,
                        const cat_options& opt, const std::vector<swp_done>& dones,
                        std::string* reason);
std::string swp_manifest_path(const std::string& dir);

// The file that marks a folder as a sweep's: kesh-sweep writes only into a
// new or empty folder (and puts this file there) or one holding it.
constexpr const char* swp_dir_marker = ".kesh-sweep";

// Makes DIR ready for a run: created when missing, marked when empty. False,
// with the reason, when it holds anything kesh-sweep did not make (a name not
// its own, or any name without the marker) or when one of its own names is a
// link, a FIFO, a device or a folder: such a folder is left as it is.
bool swp_dir_claim(const std::string& dir, std::string* reason);

// Removes the temporaries an interrupted run left in DIR: kesh's own
// temporaries whose making process no longer runs, nothing else.
void swp_clean_temps(const std::string& dir);

// Writes `text` to `path` whole: a temporary beside it, flushed to disk, renamed.
bool swp_write_whole(const std::string& path, const std::string& text, std::string* reason);

// A manifest as merge reads it, every part checked: its plan against the one
// its region, level, depth and unit level imply; each unit's lines file and
// shard checksum; each shard's systems counted per node from its rows
// against its lines; each unit digest and the region digest recomputed from
// the lines; the counts summed.
struct swp_manifest {
  swp_plan plan;
  cat_format format = cat_format::sqlite;
  cat_meta meta;  // what the merged catalogue's meta rows say
};
// False, with the reason, at the first disagreement or when DIR holds no
// complete sweep of SQLite shards.
bool swp_manifest_check(const std::string& dir, swp_manifest* m, std::string* reason);
