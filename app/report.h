// app/report.h - the console report of kesh (also `kesh-cli report`): the
// distances from the initial system to the eight reference systems.
#pragma once
#include <cstdint>
#include <iosfwd>

struct sysrec;
struct univ_rec;

// Eight lines, one per reference code in order: the distance with its unit
// suffix ("12.517le"), or "?" for a reference code that names nothing.
void report_distances(std::ostream& out, univ_rec& univ, const sysrec& from);

// The neighbour lines: every system listed by the node that created `from`
// (inherited entries first, `from` itself included) is locked, and its name
// written once per planet of a habitable type (Arid, Steppe, Terran, Jungle,
// Ocean, Glacier, Tundra), then unlocked again.
void report_neighbours(std::ostream& out, const sysrec& from);
