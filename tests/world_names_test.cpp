// The display names learnt without building the objects are those the built
// objects give, on generated systems and on systems altered so that planets
// are refused (a belt with moons, a planet round a missing star).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "galaxy/setup.h"
#include "search/world_names.h"
#include "universe/records.h"

namespace {

struct named {
  std::string generated;
  std::string display;  // "-" for none
  bool operator==(const named&) const = default;
};

std::vector<named> plain(const std::vector<sys_world_name>& names) {
  std::vector<named> out;
  for (const sys_world_name& n : names) out.push_back({n.generated, n.display ? *n.display : "-"});
  return out;
}

// Changes a locked system so that view_build refuses some of its bodies.
using alteration = void (*)(sysrec* s);
const alteration alterations[] = {
    [](sysrec*) {},
    [](sysrec* s) {  // the first planet with moons becomes a belt: its moons find another parent
      for (planet_record& p : s->plns)
        if (!p.moons.empty()) {
          p.typ = 16;
          return;
        }
    },
    [](sysrec* s) {  // the last planet a belt, the first round a star that is not there
      if (s->plns.empty()) return;
      s->plns.back().typ = 6;
      s->plns.front().stno = 3;
    },
    [](sysrec* s) {  // every moon a ring, the second planet's record keeps a stale objidx
      for (planet_record& p : s->plns)
        for (moon_record& m : p.moons) m.typ = 19;
      if (s->plns.size() > 1) {
        s->plns[1].stno = -1;
        s->plns[1].objidx = 1;
      }
    },
};

}  // namespace

TEST(WorldNames, NamesWithoutObjectsAreThoseTheObjectsGive) {
  univ_rec u;
  univ_create(&u, 5);
  univ_setgal(&u, 0);
  int64_t systems = 0, shown = 0;
  for (const char* node : {"2Abcqc3BO", "2AbcqYdBu", "2AbcqdZBG", "6RZq8f", "3BW"}) {
    qtrnode* n = qtr_find(u.curgal, node);
    ASSERT_NE(n, nullptr) << node;
    for (int32_t i = 0; i < n->syscnt; ++i) {
      for (alteration alter : alterations) {
        sysrec* s = sys_lock(n->sys[i].sys);
        ASSERT_NE(s, nullptr);
        alter(s);
        const std::vector<named> fast = plain(sys_world_names_only(s));
        EXPECT_FALSE(s->vis);  // nothing built
        const std::vector<named> built = plain(sys_world_names(s));
        ASSERT_EQ(fast, built) << s->name;
        for (const named& x : fast) shown += x.display != "-";
        sys_unlock(s);
        ++systems;
      }
    }
  }
  EXPECT_GT(systems, 400);
  EXPECT_GT(shown, systems);
}
