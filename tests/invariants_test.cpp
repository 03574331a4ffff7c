// The invariant sweep's checks find what they are there to find: a lost
// moon, a wrong parent or name, a number that does not read back as stored.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/cli/cli.h"
#include "app/startup.h"
#include "tests/sweep/invariants.h"
#include "galaxy/locking.h"
#include "universe/records.h"
#include "view/objects.h"
#include "view/motion.h"

namespace {

// 3bx43 locked in its own universe: eight objects, the moons of Tria last.
struct locked_system {
  // The universe lives in the fixture and sys points into it, so the fixture must outlive every
  // use of sys.
  univ_rec univ;
  sysrec* sys = nullptr;
  // The universe has to be built before the lookup; sys stays null when the code is not found,
  // which each test checks with ASSERT_NE.
  locked_system() {
    startup_universe(univ);
    sys = sys_lock(startup_find(univ, "3bx43"));
  }
  // Unlocking in the destructor releases the lock even when an assertion leaves the test early.
  ~locked_system() { sys_unlock(sys); }
  // The display objects are built before the spoiler runs, because the spoilers index objs[0] to
  // objs[7]. Only the object checks run, and the count of their findings is returned.
  int64_t findings(void (*spoil)(sysrec&)) {
    view_build(sys, sim_start_time);
    spoil(*sys);
    inv_tally t;
    inv_check_objects(*sys, t);
    return inv_finding_count(t);
  }
};

}  // namespace

TEST(Invariants, DisplayObjectFaultsAreFound) {
  struct {
    const char* what;
    void (*spoil)(sysrec&);
    bool found;
  } cases[] = {
      {"as built", [](sysrec&) {}, false},
      {"last moon lost",
       [](sysrec& s) {
         s.objs.pop_back();
         s.objcnt -= 1;
       },
       true},
      {"moon round the star", [](sysrec& s) { s.objs[7]->obj.parent = s.objs[0].get(); }, true},
      {"moon named as the planet's", [](sysrec& s) { s.objs[6]->obj.name = "Una"; }, true},
      {"moon showing the belt", [](sysrec& s) { s.objs[6]->pln = &s.plns[4]; }, true},
      {"planet twice", [](sysrec& s) { s.objs[5]->pln = s.objs[4]->pln; }, true},
  };
  for (const auto& c : cases) {
    // A fresh locked system per case, so one case's damage cannot carry into the next.
    locked_system l;
    ASSERT_NE(l.sys, nullptr);
    EXPECT_EQ(l.findings(c.spoil) > 0, c.found) << c.what;
  }
}

TEST(Invariants, SystemJsonNumbersMustReadBackAsStored) {
  locked_system l;
  std::ostringstream out, err;
  // Exit code 0 means out holds the system's JSON, which the cases below then edit.
  ASSERT_EQ(cli_system_in(l.univ, out, err, "3bx43", true), 0);
  const std::string text = out.str();
  struct {
    const char* what;
    std::string text;
    bool found;
  } cases[] = {
      {"as written", text, false},
      {"a float cut short", [&] {
         std::string t = text;
         // Replaces the grav value, up to the next comma, with a shorter decimal, so the number no
         // longer reads back as the stored float.
         const size_t at = t.find("\"grav\":");
         const size_t end = t.find(',', at);
         return t.replace(at, end - at, "\"grav\":0.3303");
       }(), true},
      {"an unknown number", [&] {
         std::string t = text;
         // A zero-length replace inserts a key the checker does not know, just before plncnt.
         return t.replace(t.find("\"plncnt\""), 0, "\"extra\":1,");
       }(), true},
      {"not JSON", text.substr(0, text.size() / 2), true},
  };
  for (const auto& c : cases) {
    inv_tally t;
    inv_check_system_json(*l.sys, c.text, t);
    EXPECT_EQ(inv_finding_count(t) > 0, c.found) << c.what;
  }
}
