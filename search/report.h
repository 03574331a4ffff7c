// search/report.h - the console report of kesh (also `kesh-cli report`): the
// distances from the initial system to the eight reference systems, and the
// neighbours with habitable worlds.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct qtr_apart;
struct sysrec;
struct univ_rec;

// The distance in metres from `from` to the system a reference code names,
// or nothing when the code names nothing in this galaxy. Looked up in the
// universe's tree, or with `apart` through it (startup_find_apart).
std::optional<double> report_distance(univ_rec& univ, const sysrec& from, const std::string& code,
                                      qtr_apart* apart = nullptr);
// Eight lines, one per reference code in order: the distance with its unit
// suffix ("12.517le"), or "?" for a reference code that names nothing.
void report_distances(std::ostream& out, univ_rec& univ, const sysrec& from, qtr_apart* apart = nullptr);

// A world of a habitable type: its planet index (its display name is that
// index's numeral) and type.
struct report_world {
  int32_t index;
  uint8_t typ;
};
// A system listed by the node that created `from`, with its habitable worlds.
struct report_neighbour {
  std::string name;
  std::vector<report_world> worlds;
};
// Every system listed by the node that created `from` (inherited entries
// first, `from` itself included) that has a planet of a habitable type (Arid,
// Steppe, Terran, Jungle, Ocean, Glacier, Tundra): each is locked, inspected
// and unlocked again.
std::vector<report_neighbour> report_neighbour_list(const sysrec& from);
// The neighbour lines: a system's name once per habitable world.
void report_neighbours(std::ostream& out, const sysrec& from);
