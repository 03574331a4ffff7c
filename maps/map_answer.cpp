// maps/map_answer.cpp - a map request checked, looked up and drawn.
#include "maps/map_answer.h"

#include <vector>

#include "galaxy/lookup.h"
#include "galaxy/startup.h"
#include "maps/map_galaxy.h"
#include "maps/map_near.h"
#include "maps/map_sector.h"
#include "universe/records.h"

// Every check runs before mc_begin, so a rejected request leaves the canvas as it was. Only the
// two lookup failures write *missing, so `missing` must be non-null whenever a code or node might
// not be found.
map_answer_end map_answer(univ_rec& univ, map_canvas& c, const map_request& r, std::string* missing) {
  if (r.size < map_size_min || r.size > map_size_max) return map_bad_size;
  if (r.kind == map_kind_near) {
    // The negated form also rejects a NaN radius or jump, because every comparison with NaN is
    // false.
    if (!(r.radius > 0 && r.radius <= map_near_max_radius)) return map_bad_radius;
    if (!(r.jump > 0 && r.jump <= map_near_max_jump)) return map_bad_jump;
  }
  mc_begin(c, r.fmt, r.size, r.size, map_background);
  if (r.kind == map_kind_galaxy) {
    std::vector<map_mark> marks;
    // The default code's mark comes first, then each of ref_codes in order. The first mark whose
    // system is not found ends the request, with its label in *missing: for the default that label
    // carries the " (default)" suffix.
    marks.push_back({startup_find(univ, default_code), default_code + " (default)"});
    for (const std::string& code : ref_codes) marks.push_back({startup_find(univ, code), code});
    for (const map_mark& m : marks)
      if (!m.sys) {
        *missing = m.label;
        return map_no_system;
      }
    map_galaxy(c, *univ.curgal, marks);
    return map_drawn;
  }
  if (r.kind == map_kind_sector) {
    qtrnode* node = qtr_find_text(univ, r.target);
    if (!node) {
      *missing = r.target;
      return map_no_node;
    }
    // One flag per system, at the same index as node->sys, for map_sector to read.
    std::vector<bool> habitable(node->syscnt);
    for (int32_t i = 0; i < node->syscnt; ++i) habitable[i] = map_habitable(node->sys[i].sys);
    map_sector(c, *node, habitable);
    return map_drawn;
  }
  // Any kind other than galaxy or sector reaches this point and is drawn as a near map.
  sysrec* from = startup_find(univ, r.target);
  if (!from) {
    *missing = r.target;
    return map_no_system;
  }
  map_near(c, map_near_systems(univ.curgal, from, r.radius), r.radius, r.jump);
  return map_drawn;
}
