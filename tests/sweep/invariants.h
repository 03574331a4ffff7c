// tests/sweep/invariants.h - what must hold for every generated system,
// checked on one system of a caller's universe: its display objects against
// its planets and moons, floating-point faults in generation, motion and the
// fact boxes, finite and closing orbits, the kesh-cli outputs (system JSON
// numbers that read back as the stored values, objects, bodies), the same
// system again after a relock, and the memory a lock cycle returns.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sysrec;
struct univ_rec;

// What a sweep has seen and found so far.
struct inv_tally {
  int64_t systems = 0, stars = 0, planets = 0, belts = 0, moons = 0, rings = 0;
  int64_t objects = 0, orbits = 0, pages = 0;
  int64_t faulty = 0;                    // systems with at least one finding
  std::map<std::string, int64_t> kinds;  // findings by kind
  std::vector<std::string> findings;     // "CODE: kind: detail", the first ones of each kind
};

// Heap bytes in use, or nullptr when the caller cannot count them.
using inv_live_bytes = int64_t (*)();

// Every check on one system (unlocked on entry and on return). The system
// must be reachable by its name in univ, which must be set up as kesh-cli
// sets up its universe.
void inv_check_system(univ_rec& univ, sysrec* sys, inv_tally& tally, inv_live_bytes live);

// Two of the checks alone, for a system locked and (for the objects) built:
// the display objects against the planets and moons, and the text of
// `system --json` against the records.
void inv_check_objects(const sysrec& sys, inv_tally& tally);
void inv_check_system_json(const sysrec& sys, const std::string& text, inv_tally& tally);

// All findings so far (the tally keeps the text of the first few of each kind).
int64_t inv_finding_count(const inv_tally& tally);
