// api/api_objects.cpp - the bodies of a system moved to a time, as the
// viewer moves them.
#include <cmath>
#include <memory>

#include "api/api_error.h"
#include "api/api_lists.h"
#include "api/api_universe.h"
#include "base/fpu.h"
#include "galaxy/locking.h"
#include "view/motion.h"
#include "view/objects.h"

extern "C" {

double kesh_start_time(void) { return sim_start_time; }

// Arguments are checked in the order universe, code, out and the first null one is reported; *out
// is cleared only once out is known to be non-null, and a non-finite time is refused before any
// lock is taken.
kesh_status kesh_objects_at(kesh_universe* u, const char* code, double time_s, kesh_objects** out) {
  for (auto [p, what] : {std::pair<const void*, const char*>{u, "universe"}, {code, "code"}, {out, "out"}})
    if (kesh_status st = api_need(p, what); st != KESH_OK) return st;
  *out = nullptr;
  if (!std::isfinite(time_s)) return api_fail(KESH_BAD_ARGUMENT, "the time must be a finite number of seconds");
  return api_guard([&] {
    auto o = std::make_unique<kesh_objects>();
    // The universe lock is taken before the system lock. unlock_at_end is declared after it, so on
    // every return or throw the system is unlocked first and the universe second.
    std::lock_guard<std::mutex> held(u->lock);
    sysrec* sys = sys_lock(api_find(u, code));
    if (!sys) return api_no_system(u, code);
    struct unlock_at_end {
      sysrec* s;
      ~unlock_at_end() { sys_unlock(s); }
    } unlock{sys};
    bool kept = true;
    // A failing fpu_guard gives KESH_FAILED; a sound run whose time motion_time_kept refused gives
    // KESH_BAD_ARGUMENT. Bodies are moved only for a kept time.
    const bool sound = fpu_guard([&] {
      view_build(sys, time_s);
      kept = motion_time_kept(sys, time_s);
      if (kept) move_system(sys, time_s);
    });
    if (sound && !kept)
      return api_fail(KESH_BAD_ARGUMENT, "the time lies too many orbits from 0 for the bodies' places to be known");
    if (!sound)
      return api_fail(KESH_FAILED, "the motion of " + api_quote(code) + " failed at that time");
    for (int32_t i = 0; i < sys->objcnt; ++i) {
      const cbtyp& c = *sys->objs[i];
      kesh_object k{};
      k.kind = c.obj.kind;
      // The names live in a deque, so each earlier c_str() pointer stays valid as more names are
      // added.
      k.name = o->texts.emplace_back(c.obj.name).c_str();
      k.parent = -1;
      // The parent's index is found by comparing pointers over all bodies; a body with no matching
      // parent keeps -1.
      for (int32_t j = 0; j < sys->objcnt; ++j)
        if (sys->objs[j].get() == c.obj.parent) k.parent = j;
      k.mass_kg = c.obj.mass;
      k.radius_m = c.obj.rad;
      const vectyp& p = c.obj.pos;
      const vectyp& v = c.obj.vel;
      k.pos_m[0] = p.x, k.pos_m[1] = p.y, k.pos_m[2] = p.z;
      k.vel_m_s[0] = v.x, k.vel_m_s[1] = v.y, k.vel_m_s[2] = v.z;
      // Only bodies with a parent have an orbit period; the root body reports 0.
      k.period_s = c.obj.parent ? c.orbc.period : 0;
      o->items.push_back(k);
    }
    *out = o.release();
    return KESH_OK;
  });
}

const kesh_object* kesh_objects_items(const kesh_objects* o, int32_t* count) {
  if (count) *count = o ? static_cast<int32_t>(o->items.size()) : 0;
  return o ? o->items.data() : nullptr;
}

void kesh_objects_free(kesh_objects* o) { delete o; }

}  // extern "C"
