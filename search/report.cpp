// search/report.cpp - the console report: distances to the reference systems.
#include "search/report.h"

#include <ostream>

#include "galaxy/startup.h"
#include "base/strval.h"
#include "universe/records.h"

std::optional<double> report_distance(univ_rec& univ, const sysrec& from, const std::string& code,
                                      qtr_apart* apart) {
  const sysrec* r = apart ? startup_find_apart(univ, code, *apart) : startup_find(univ, code);
  if (!r) return std::nullopt;
  return vec_dist(r->pos, from.pos) * dist_unit;
}

void report_distances(std::ostream& out, univ_rec& univ, const sysrec& from, qtr_apart* apart) {
  for (const std::string& code : ref_codes) {
    const std::optional<double> d = report_distance(univ, from, code, apart);
    if (!d) {
      out << "?\n";  // a reference code that names nothing in this galaxy
      continue;
    }
    out << value_str(1, *d) << "\n";
  }
}
