// search/world_names.cpp - generated and display names of a system's worlds.
#include "search/world_names.h"

#include "universe/records.h"
#include "view/motion.h"
#include "view/objects.h"

std::vector<sys_world_name> sys_world_names(sysrec* sys) {
  std::vector<sys_world_name> names;
  for (const planet_record& p : sys->plns) {
    names.push_back({&p, p.name, std::nullopt});
    for (const moon_record& m : p.moons) names.push_back({&m, m.name, std::nullopt});
  }
  view_build(sys, sim_start_time);  // renames every world that gets an object
  for (int32_t i = 1; i < sys->objcnt; ++i) {
    const cbtyp* c = sys->objs[static_cast<size_t>(i)].get();
    const world_record* w = !c ? nullptr : c->pln ? static_cast<const world_record*>(c->pln) : c->moon;
    for (sys_world_name& n : names)
      if (w && n.world == w) n.display = c->obj.name;
  }
  return names;
}

const sys_world_name* sys_name_of(const std::vector<sys_world_name>& names, const world_record* world) {
  for (const sys_world_name& n : names)
    if (n.world == world) return &n;
  return nullptr;
}
