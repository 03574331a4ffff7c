// galaxy/locking.cpp - counted locking of star systems and the galaxy's
// locked-system list.
#include "galaxy/locking.h"

#include <cstdint>
#include <new>

#include "base/log.h"
#include "base/strval.h"
#include "generation/planets.h"
#include "universe/records.h"

namespace {

constexpr const char* lock_log_source = "VORLIND";

// Eight hexadecimal digits naming a record in the fatal lines.
std::string lock_ident(const void* p) {
  return hex_str(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
}

galaxyrec* sys_galaxy(const sysrec* sys) { return sys->node ? sys->node->gal : nullptr; }

}  // namespace

sysrec* sys_lock(sysrec* sys) {
  if (!sys) return nullptr;
  if (!sys->lcked) {
    sys_generate(*sys);
    if (galaxyrec* gal = sys_galaxy(sys)) sys_inslst(sys, gal->lckedge, gal->lckcnt);
  }
  if (sys->node) sys->node->lckcnt += 1;
  sys->lckcnt += 1;
  sys->lcked = true;
  return sys;
}

void sys_unlock(sysrec* sys) {
  if (!sys || !sys->lcked) return;
  if (sys->node) sys->node->lckcnt -= 1;
  sys->lckcnt -= 1;
  if (sys->lckcnt == 0) {
    sys->lcked = false;
    if (galaxyrec* gal = sys_galaxy(sys)) sys_remlst(sys, gal->lckedge, gal->lckcnt);
    sys_free(sys, false);
  }
}

void sys_free(sysrec* sys, bool forget) {
  if (!sys) return;
  // Freed while still locked: leave no dangling item on the galaxy's list
  // and give the node its locks back.
  if (sys->lck) {
    if (galaxyrec* gal = sys_galaxy(sys)) sys_remlst(sys, gal->lckedge, gal->lckcnt);
    if (sys->node) sys->node->lckcnt -= sys->lckcnt;
  }
  if (sys->vis && sys->gen) {
    for (int32_t i = 0; i < sys->objcnt && i < static_cast<int32_t>(sys->objs.size()); ++i)
      cb_clear(sys->objs[i].get());
  }
  sys->gen = sys->vis = sys->lcked = false;
  sys->lckcnt = 0;
  sys->lck.reset();
  sys->objcnt = sys->pmcnt = sys->plncnt = sys->bodycnt = sys->starcnt = 0;
  // Swapped out, not cleared: the memory goes back, capacity included.
  aprec().swap(sys->plns);  // the moons go with their planets
  std::vector<std::unique_ptr<cbtyp>>().swap(sys->objs);  // and the display objects
  if (forget) {
    sys->ent = -1;
    sys->node = nullptr;
  }
}

void cb_clear(cbtyp* obj) {
  if (obj) *obj = cbtyp{};
}

void sys_inslst(sysrec* sys, lstitem*& edge, int32_t& count) {
  try {
    auto it = std::make_unique<lstitem>();
    it->mag = mag_lckitem;
    it->obj = sys;
    it->prev = nullptr;
    it->next = edge;
    if (edge) {
      edge->prev = it.get();
      count += 1;
    } else {
      count = 1;
    }
    edge = it.get();
    sys->lck = std::move(it);
  } catch (const std::bad_alloc&) {
    log_msg(lock_log_source, "sys_inslst, sys=" + lock_ident(sys) + ", edge=" + lock_ident(edge), true);
  }
}

void sys_remlst(sysrec* sys, lstitem*& edge, int32_t& count) {
  lstitem* it = sys ? sys->lck.get() : nullptr;
  if (!it) {  // not on the list: a damaged list, never a generated state
    log_msg(lock_log_source, "sys_remlst, sys.lck.mag=" + hex_str(0) + ", edge=" + lock_ident(edge), true);
    return;
  }
  if (it->next) it->next->prev = it->prev;
  if (it->prev) it->prev->next = it->next;
  if (edge == it) edge = it->next;
  it->mag = 0;
  sys->lck.reset();
  count -= 1;
}
