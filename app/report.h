// app/report.h - the console report of kesh (also `kesh-cli report`): the
// distances from the initial system to the eight reference systems.
#pragma once
#include <iosfwd>

struct sysrec;
struct univ_rec;

// Eight lines, one per reference code in order: the distance with its unit
// suffix ("12.517le"), or "?" for a reference code that names nothing.
void report_distances(std::ostream& out, univ_rec& univ, const sysrec& from);
