// app/report_neighbours.cpp - the neighbour lines of the console report.
#include <ostream>

#include "app/report.h"
#include "galaxy/locking.h"
#include "region/worlds.h"
#include "universe/records.h"

void report_neighbours(std::ostream& out, const sysrec& from) {
  const qtrnode* n = from.node;
  if (!n) return;
  // Bounded by both syscnt and the vector's size, so the count never indexes past the entries.
  for (int32_t i = 0; i < n->syscnt && i < static_cast<int32_t>(n->sys.size()); ++i) {
    sysrec* s = sys_lock(n->sys[i].sys);
    if (!s) continue;
    // One line per habitable planet, so a system can be named more than once.
    for (const planet_record& p : s->plns)
      if (world_habitable(p.typ)) out << s->name << "\n";
    sys_unlock(s);
  }
}
