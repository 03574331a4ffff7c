// System locking: counting, the locked-system list, release and
// regeneration of the bodies.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string>
#include <random>
#include <tuple>
#include <vector>

#include "galaxy/locking.h"
#include "universe/records.h"

namespace {

// A galaxy with one node that owns `n` systems with the given seeds.
struct lock_world {
  // Owns the head of the locked-system list and the count of locked systems.
  galaxyrec gal;
  qtrnode node;
  std::vector<std::unique_ptr<sysrec>> systems;

  // Each seed becomes a system named Tx0, Tx1 and so on, with a back pointer to the one node; lock
  // counts reach the node and the galaxy through that pointer.
  explicit lock_world(const std::vector<int32_t>& ids = {}) {
    node.gal = &gal;
    node.name = "T";
    int32_t i = 0;
    for (int32_t id : ids) {
      auto s = std::make_unique<sysrec>();
      s->id = id;
      s->name = "Tx" + std::to_string(i++);
      s->node = &node;
      systems.push_back(std::move(s));
    }
  }
  sysrec* operator[](size_t i) { return systems[i].get(); }

  // The list from its head, checked link by link.
  std::vector<sysrec*> list() {
    std::vector<sysrec*> out;
    const lstitem* prev = nullptr;
    for (const lstitem* it = gal.lckedge; it; it = it->next) {
      EXPECT_EQ(it->prev, prev);
      EXPECT_EQ(it->mag, mag_lckitem);
      out.push_back(lst_sys(it));
      prev = it;
    }
    EXPECT_EQ(static_cast<int32_t>(out.size()), gal.lckcnt);
    return out;
  }
};

// Ties every compared world field into one tuple, so == checks them all at once; a field left out
// here goes unchecked when bodies are regenerated.
auto world_key(const world_record& w) {
  return std::tie(w.name, w.stno, w.diam, w.dens, w.ml, w.mass, w.grav, w.vesc, w.atmret, w.comp,
                  w.atmcls, w.orbm, w.orbit, w.press, w.flags, w.typ, w.wkind, w.water, w.ice,
                  w.cloud, w.albedo, w.temp, w.tilt, w.incl, w.ecc, w.argp, w.node, w.rot,
                  w.mineral, w.seed, w.dice, w.preset, w.life);
}

void expect_same_bodies(const sysrec& a, const sysrec& b) {
  // Sizes are asserted first, so the loops never index past the shorter list.
  ASSERT_EQ(a.plns.size(), b.plns.size());
  EXPECT_EQ(std::tie(a.plncnt, a.pmcnt, a.bodycnt, a.starcnt),
            std::tie(b.plncnt, b.pmcnt, b.bodycnt, b.starcnt));
  EXPECT_EQ(a.star.orbit, b.star.orbit);
  EXPECT_EQ(a.star.npln, b.star.npln);
  for (size_t i = 0; i < a.plns.size(); ++i) {
    const planet_record& p = a.plns[i];
    const planet_record& q = b.plns[i];
    EXPECT_TRUE(world_key(p) == world_key(q)) << p.name;
    EXPECT_EQ(std::tie(p.nmoons, p.unusual), std::tie(q.nmoons, q.unusual)) << p.name;
    ASSERT_EQ(p.moons.size(), q.moons.size());
    for (size_t j = 0; j < p.moons.size(); ++j) {
      EXPECT_TRUE(world_key(p.moons[j]) == world_key(q.moons[j])) << p.moons[j].name;
      EXPECT_EQ(std::tie(p.moons[j].plnidx, p.moons[j].orbk),
                std::tie(q.moons[j].plnidx, q.moons[j].orbk));
    }
  }
}

// Seeds of systems with planets (found by generating: their primaries are
// of kinds 4 .. 7).
std::vector<int32_t> seeds_with_planets(int32_t want) {
  std::vector<int32_t> out;
  lock_world w;
  // Steps the seed from 1000 by 7919, locking each candidate in a throwaway world and keeping it
  // when the generated system has planets, until want are found.
  for (int32_t id = 1000; static_cast<int32_t>(out.size()) < want; id += 7919) {
    sysrec s;
    s.id = id;
    s.node = &w.node;
    sys_lock(&s);
    if (s.plncnt > 0) out.push_back(id);
    sys_unlock(&s);
  }
  return out;
}

TEST(Locking, LocksAreCountedAndTheLastUnlockReleases) {
  const std::vector<int32_t> ids = seeds_with_planets(1);
  lock_world w({ids[0]});
  sysrec* s = w[0];
  // Each lock returns the system and adds one to both its own count and the node's, while the
  // galaxy list still holds the system only once.
  EXPECT_EQ(sys_lock(s), s);
  EXPECT_EQ(sys_lock(s), s);
  EXPECT_EQ(s->lckcnt, 2);
  EXPECT_EQ(w.node.lckcnt, 2);
  EXPECT_EQ(w.list(), std::vector<sysrec*>{s});

  // With one lock left the system stays generated, bodies and all.
  sys_unlock(s);
  EXPECT_TRUE(s->lcked);
  EXPECT_TRUE(s->gen);
  EXPECT_FALSE(s->plns.empty());
  EXPECT_EQ(w.node.lckcnt, 1);
  EXPECT_EQ(w.list(), std::vector<sysrec*>{s});

  // The last unlock clears the flags, the count, the lck pointer, the bodies and every body count,
  // and takes the system off the list.
  sys_unlock(s);
  EXPECT_FALSE(s->lcked);
  EXPECT_FALSE(s->gen);
  EXPECT_EQ(s->lckcnt, 0);
  EXPECT_EQ(s->lck, nullptr);
  EXPECT_TRUE(s->plns.empty());
  EXPECT_EQ(s->plncnt + s->pmcnt + s->bodycnt + s->starcnt, 0);
  EXPECT_EQ(w.node.lckcnt, 0);
  EXPECT_TRUE(w.list().empty());

  // Unlocking an unlocked system, or null, changes no count, and locking null gives null.
  sys_unlock(s);  // not locked: nothing
  EXPECT_EQ(s->lckcnt, 0);
  EXPECT_EQ(w.node.lckcnt, 0);
  EXPECT_EQ(sys_lock(nullptr), nullptr);
  sys_unlock(nullptr);
}

TEST(Locking, TheListRunsFromTheLatestLock) {
  lock_world w({11, 22, 33, 44});
  for (size_t i = 0; i < 3; ++i) sys_lock(w[i]);
  // Each first lock goes in at the head, so the list reads newest first.
  EXPECT_EQ(w.list(), (std::vector<sysrec*>{w[2], w[1], w[0]}));
  sys_lock(w[1]);  // a further lock only counts
  EXPECT_EQ(w.list(), (std::vector<sysrec*>{w[2], w[1], w[0]}));

  // w[1] was locked twice, so two unlocks are needed before it leaves the list.
  sys_unlock(w[1]);
  sys_unlock(w[1]);  // from the middle
  EXPECT_EQ(w.list(), (std::vector<sysrec*>{w[2], w[0]}));
  sys_unlock(w[2]);  // the head
  EXPECT_EQ(w.list(), std::vector<sysrec*>{w[0]});
  sys_lock(w[3]);
  sys_lock(w[1]);
  // w[1] comes back at the head, as a fresh first lock after its removal.
  EXPECT_EQ(w.list(), (std::vector<sysrec*>{w[1], w[3], w[0]}));
  sys_unlock(w[0]);  // the tail
  EXPECT_EQ(w.list(), (std::vector<sysrec*>{w[1], w[3]}));
  sys_unlock(w[1]);
  sys_unlock(w[3]);
  EXPECT_TRUE(w.list().empty());
  EXPECT_EQ(w.gal.lckedge, nullptr);
}

TEST(Locking, ALaterLockRegeneratesTheSameBodies) {
  const std::vector<int32_t> ids = seeds_with_planets(4);
  lock_world w({ids[0], ids[1], ids[2], ids[3]});
  for (size_t i = 0; i < 4; ++i) {
    sysrec* s = w[i];
    sys_lock(s);
    // The bodies of the first generation are copied out before unlocking empties them.
    sysrec first;
    first.star = s->star;
    first.plns = s->plns;
    first.plncnt = s->plncnt;
    first.pmcnt = s->pmcnt;
    first.bodycnt = s->bodycnt;
    first.starcnt = s->starcnt;
    sys_unlock(s);
    sys_lock(w[(i + 1) % 4]);  // another generation in between moves the stream
    sys_lock(s);
    expect_same_bodies(first, *s);
    sys_unlock(s);
    sys_unlock(w[(i + 1) % 4]);
  }
}

TEST(Locking, UnlockingGivesBackAllTheMemoryLockingTook) {
  // Bytes in use by the heap, as the allocator counts them (0 where an
  // instrumented allocator replaces it; the capacity checks hold anyway).
  auto in_use = [] { return mallinfo2().uordblks; };
  const std::vector<int32_t> ids = seeds_with_planets(3);
  lock_world w({ids[0], ids[1], ids[2]});
  for (size_t i = 0; i < 3; ++i) {
    sysrec* s = w[i];
    const size_t before = in_use();
    for (int32_t round = 0; round < 3; ++round) {
      sys_lock(s);
      ASSERT_GT(s->plns.size(), 0u);
      // When the counter reads zero, only the capacity checks below apply.
      if (before != 0) {
        EXPECT_GT(in_use(), before);
      }
      sys_unlock(s);
      // Zero capacity means the storage was released, not just cleared. in_use matching `before`
      // in every round shows that nothing builds up over repeated locks.
      EXPECT_EQ(s->plns.capacity(), 0u);
      EXPECT_EQ(s->objs.capacity(), 0u);
      EXPECT_EQ(in_use(), before) << "round " << round << " of " << s->name;
    }
  }
}

TEST(Locking, FreeingALockedSystemLeavesTheListWhole) {
  lock_world w({5, 6, 7});
  for (size_t i = 0; i < 3; ++i) sys_lock(w[i]);
  sys_lock(w[1]);
  // w[1] held two of the node's four locks, so freeing it drops the node count to 2. It also
  // unlinks w[1] from the list and detaches it from its node and entry.
  sys_free(w[1], true);
  EXPECT_EQ(w.list(), (std::vector<sysrec*>{w[2], w[0]}));
  EXPECT_EQ(w.node.lckcnt, 2);
  EXPECT_EQ(w[1]->node, nullptr);
  EXPECT_EQ(w[1]->ent, -1);
  sys_unlock(w[1]);  // no longer locked: nothing
  sys_unlock(w[0]);
  sys_unlock(w[2]);
  EXPECT_TRUE(w.list().empty());
  EXPECT_EQ(w.node.lckcnt, 0);
}

TEST(Locking, DisplayObjectsGoWithTheBodies) {
  lock_world w({seeds_with_planets(1)[0]});
  sysrec* s = w[0];
  sys_lock(s);
  s->objs.push_back(std::make_unique<cbtyp>());
  s->objs[0]->obj.name = "Prime";
  s->objs[0]->sys = s;
  s->objcnt = 1;
  s->vis = true;
  // A copy taken while locked shows that cb_clear empties the sys pointer and the name; a null
  // argument is accepted.
  cbtyp kept = *s->objs[0];
  cb_clear(&kept);
  EXPECT_EQ(kept.sys, nullptr);
  EXPECT_TRUE(kept.obj.name.empty());
  cb_clear(nullptr);
  // Unlocking drops the display objects, objcnt and vis together with the bodies.
  sys_unlock(s);
  EXPECT_TRUE(s->objs.empty());
  EXPECT_EQ(s->objcnt, 0);
  EXPECT_FALSE(s->vis);
  // Their storage is given back too, not kept for the next lock.
  EXPECT_EQ(s->objs.capacity(), 0u);
  EXPECT_EQ(s->plns.capacity(), 0u);
}

// Any number of locks and unlocks in any order: the list holds exactly the
// locked systems, every count agrees. (Leaks show in the sanitizer build.)
TEST(Locking, RandomLockingLosesNoSystem) {
  lock_world w({101, 202, 303, 404, 505, 606, 707, 808});
  // Mirrors the expected lock count of each system. An unlock at zero leaves the model at zero,
  // matching sys_unlock doing nothing there.
  std::vector<int32_t> model(8, 0);
  // The fixed seed makes the 3000 steps the same on every run.
  std::mt19937 gen(12345);
  for (int32_t step = 0; step < 3000; ++step) {
    const size_t i = gen() % 8;
    if (gen() % 2) {
      sys_lock(w[i]);
      ++model[i];
    } else {
      sys_unlock(w[i]);
      if (model[i] > 0) --model[i];
    }
    // Every 50 steps and at the last, each system's count and flags must match the model, and each
    // locked system must appear exactly once in the list. The node count must equal the sum of
    // locks, and the galaxy count the number of locked systems.
    if (step % 50 == 0 || step == 2999) {
      std::vector<sysrec*> list = w.list();
      int32_t total = 0, locked = 0;
      for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(w[k]->lckcnt, model[k]);
        EXPECT_EQ(w[k]->lcked, model[k] > 0);
        EXPECT_EQ(w[k]->gen, model[k] > 0);
        EXPECT_EQ(std::count(list.begin(), list.end(), w[k]), model[k] > 0 ? 1 : 0);
        total += model[k];
        locked += model[k] > 0;
      }
      EXPECT_EQ(w.node.lckcnt, total);
      EXPECT_EQ(w.gal.lckcnt, locked);
    }
  }
  // Unlocking until lcked clears leaves no system locked after the test.
  for (size_t k = 0; k < 8; ++k)
    while (w[k]->lcked) sys_unlock(w[k]);
  EXPECT_TRUE(w.list().empty());
}

}  // namespace
