// search/report_neighbours.cpp - the neighbour lines of the console report.
#include <ostream>

#include "search/report.h"
#include "galaxy/locking.h"
#include "search/worlds.h"
#include "universe/records.h"

// Walks the node's system list, bounded by both syscnt and the vector's size; a system that cannot
// be locked is skipped. The planet index p is kept, and systems with no habitable world are left
// out.
std::vector<report_neighbour> report_neighbour_list(const sysrec& from) {
  std::vector<report_neighbour> list;
  const qtrnode* n = from.node;
  if (!n) return list;
  for (int32_t i = 0; i < n->syscnt && i < static_cast<int32_t>(n->sys.size()); ++i) {
    sysrec* s = sys_lock(n->sys[i].sys);
    if (!s) continue;
    report_neighbour entry{s->name, {}};
    for (size_t p = 0; p < s->plns.size(); ++p)
      if (world_habitable(s->plns[p].typ)) entry.worlds.push_back({static_cast<int32_t>(p), s->plns[p].typ});
    if (!entry.worlds.empty()) list.push_back(std::move(entry));
    sys_unlock(s);
  }
  return list;
}

// A system's name is printed once for each of its habitable worlds, so two such worlds give two
// identical lines.
void report_neighbours(std::ostream& out, const sysrec& from) {
  for (const report_neighbour& s : report_neighbour_list(from))
    for (size_t w = 0; w < s.worlds.size(); ++w) out << s.name << "\n";
}
