// search/world_names.cpp - generated and display names of a system's worlds.
#include "search/world_names.h"

#include "universe/records.h"
#include "view/motion.h"
#include "view/objects.h"

// Each world's entry starts with its generated name and no display name. Once view_build has made
// the objects, each object from index 1 on is matched to its planet or moon by pointer, and that
// entry takes the object's name. A world with no object keeps no display name.
std::vector<sys_world_name> sys_world_names(sysrec* sys) {
  std::vector<sys_world_name> names;
  for (const planet_record& p : sys->plns) {
    names.push_back({&p, p.name, std::nullopt});
    for (const moon_record& m : p.moons) names.push_back({&m, m.name, std::nullopt});
  }
  // This changes `sys`: its objects are built and its worlds renamed, which is why the generated
  // names are copied first.
  view_build(sys, sim_start_time);  // renames every world that gets an object
  for (int32_t i = 1; i < sys->objcnt; ++i) {
    const cbtyp* c = sys->objs[static_cast<size_t>(i)].get();
    const world_record* w = !c ? nullptr : c->pln ? static_cast<const world_record*>(c->pln) : c->moon;
    for (sys_world_name& n : names)
      if (w && n.world == w) n.display = c->obj.name;
  }
  return names;
}

// first_moon[p] is the index just past planet p's entry. So the planet itself sits at
// first_moon[p] - 1 and its moon k at first_moon[p] + k.
std::vector<sys_world_name> sys_world_names_only(sysrec* sys) {
  if (!sys->gen || sys->vis) return sys_world_names(sys);
  std::vector<sys_world_name> names;
  std::vector<size_t> first_moon;  // per planet, its first moon's entry
  for (const planet_record& p : sys->plns) {
    names.push_back({&p, p.name, std::nullopt});
    first_moon.push_back(names.size());
    for (const moon_record& m : p.moons) names.push_back({&m, m.name, std::nullopt});
  }
  // The object slots as view_build fills them: a slot refused is emptied and
  // taken by the next body; objidx is the planet's, as view_add_planet writes it.
  const int32_t total = sys->bodycnt > 0 ? sys->bodycnt : 0;
  // One name per object slot, up to bodycnt slots. The stars take the first slots, at most three
  // and at most `total`.
  std::vector<std::string> slot(static_cast<size_t>(total));
  int32_t stars = sys->starcnt;
  if (stars > 3) stars = 3;
  if (stars > total) stars = total;
  for (int32_t j = 0; j < stars; ++j) slot[static_cast<size_t>(j)] = view_star_name(sys->name, j);
  const auto nplns = static_cast<int32_t>(sys->plns.size());
  std::vector<int32_t> objidx(sys->plns.size());
  for (int32_t p = 0; p < nplns; ++p) objidx[static_cast<size_t>(p)] = sys->plns[static_cast<size_t>(p)].objidx;
  // `d` is the next free slot. A planet is passed over when the slots have run out, when it has no
  // record, or when its star has no slot below d.
  int32_t d = stars > 0 ? stars : 0;
  for (int32_t p = 0; p < sys->plncnt; ++p) {
    if (d >= total || p >= nplns) continue;
    const planet_record& pl = sys->plns[static_cast<size_t>(p)];
    if (pl.stno < 0 || pl.stno >= sys->starcnt || pl.stno >= d) continue;
    objidx[static_cast<size_t>(p)] = d;
    std::string& s = slot[static_cast<size_t>(d)];
    s.clear();
    // A refused type leaves its slot emptied without advancing d, so the next accepted body takes
    // the same slot. For example, with two stars, planet 1 gets slot 2 and the name numeral(1).
    if (!view_shown_type(pl.typ)) continue;
    s = numeral(p);
    names[first_moon[static_cast<size_t>(p)] - 1].display = s;
    ++d;
  }
  // Moons are placed only after every planet, planet by planet. A moon needs its parent's slot
  // already filled (below d), and it is named after that slot's text plus a space and numeral(k).
  for (int32_t l = 0; l < nplns; ++l) {
    const planet_record& pl = sys->plns[static_cast<size_t>(l)];
    for (int32_t k = 0; k < pl.nmoons; ++k) {
      if (d >= total || k >= static_cast<int32_t>(pl.moons.size())) continue;
      const int32_t parent = objidx[static_cast<size_t>(l)];
      if (parent < 0 || parent >= d) continue;
      std::string& s = slot[static_cast<size_t>(d)];
      s.clear();
      if (!view_shown_type(pl.moons[static_cast<size_t>(k)].typ)) continue;
      s = slot[static_cast<size_t>(parent)] + " " + numeral(k);
      names[first_moon[static_cast<size_t>(l)] + static_cast<size_t>(k)].display = s;
      ++d;
    }
  }
  return names;
}

// This is a linear scan, and the first entry holding that pointer is returned.
const sys_world_name* sys_name_of(const std::vector<sys_world_name>& names, const world_record* world) {
  for (const sys_world_name& n : names)
    if (n.world == world) return &n;
  return nullptr;
}
