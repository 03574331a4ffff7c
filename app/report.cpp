// app/report.cpp - the console report: distances to the reference systems.
#include "app/report.h"

#include <ostream>

#include "app/startup.h"
#include "base/strval.h"
#include "universe/records.h"

void report_distances(std::ostream& out, univ_rec& univ, const sysrec& from) {
  for (const std::string& code : ref_codes) {
    const sysrec* r = startup_find(univ, code);
    if (!r) {
      out << "?\n";  // a reference code that names nothing in this galaxy
      continue;
    }
    const double d = vec_dist(r->pos, from.pos) * dist_unit;
    out << value_str(1, d) << "\n";
  }
}
