// Neighbourhood search: every system of a sphere once, under its own code,
// across sector boundaries; filters and the display names of the worlds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/startup.h"
#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "search/near.h"
#include "search/sphere.h"
#include "universe/records.h"
#include "view/objects.h"

namespace {

struct galaxy0 {
  univ_rec u;
  galaxy0() { startup_universe(u); }
  sysrec* find(const std::string& code) { return startup_find(u, code); }
};

// Every distinct system listed by any node the tree holds now.
void all_systems(const qtrnode* n, std::set<sysrec*>* out) {
  if (!n) return;
  for (int32_t i = 0; i < n->syscnt; ++i) out->insert(n->sys[i].sys);
  for (const auto& c : n->sub) all_systems(c.get(), out);
}

}  // namespace

// The search gives back the sectors it made: the tree is left as it was
// found. In a second universe whose tree keeps every node that covers the
// sphere, a brute-force pass over all their systems finds exactly the same
// systems, and each code names a system at the position given.
TEST(Near, EqualsBruteForceOverTheCoveringNodes) {
  struct { const char* code; double radius; } cases[] = {
      {"2Abcqc3BOx42", 10}, {"2Abcqc3BOx42", 3.7}, {"2AbcqYdBux39", 6}, {"2AbcqdZBGx14", 12.5},
  };
  for (auto c : cases) {
    galaxy0 t, kept;
    sysrec* from = t.find(c.code);
    ASSERT_NE(from, nullptr) << c.code;
    const galaxyrec& g = *t.u.curgal;
    const int32_t leaves = g.leafcnt, splits = g.splitcnt, systems = g.totsys;
    const std::vector<near_item> got = near_search(t.u.curgal, from, c.radius, {}, 0);
    EXPECT_EQ(g.leafcnt, leaves);
    EXPECT_EQ(g.splitcnt, splits);
    EXPECT_EQ(g.totsys, systems);
    EXPECT_EQ(t.find(c.code), from);

    sysrec* centre = kept.find(c.code);
    std::vector<reg_hit> hits;
    reg_sphere(kept.u.curgal, centre->pos, c.radius, &hits);
    std::set<sysrec*> every;
    all_systems(kept.u.curgal->root.get(), &every);
    std::map<std::string, sysrec*> want;
    for (sysrec* s : every)
      if (s != centre && reg_dist_ly(s->pos, centre->pos) <= c.radius) want[s->name] = s;
    std::set<std::string> seen;
    for (const near_item& it : got) {
      EXPECT_TRUE(seen.insert(it.code).second) << "twice: " << it.code;
      const auto w = want.find(it.code);
      if (w == want.end()) {
        ADD_FAILURE() << "not within the radius: " << it.code;
        continue;
      }
      EXPECT_EQ(it.dist, reg_dist_ly(w->second->pos, centre->pos)) << it.code;
      EXPECT_TRUE(it.pos.x == w->second->pos.x && it.pos.y == w->second->pos.y &&
                  it.pos.z == w->second->pos.z) << it.code;
      EXPECT_EQ(it.nstars, w->second->star.nstars) << it.code;
      EXPECT_EQ(it.primary, w->second->star.kind[1]) << it.code;
      EXPECT_EQ(kept.find(it.code), w->second) << "its own code names it: " << it.code;
    }
    EXPECT_EQ(seen.size(), want.size()) << c.code << " radius " << c.radius;
    EXPECT_GT(got.size(), 10u) << c.code;
    for (size_t i = 1; i < got.size(); ++i) {
      const near_item &a = got[i - 1], &b = got[i];
      EXPECT_TRUE(a.dist < b.dist || (a.dist == b.dist && a.code < b.code))
          << a.code << " before " << b.code;
    }
  }
}

// A sphere round the corner where the eight children of a node meet takes
// systems from all eight, and exactly those of their lists inside it.
TEST(Near, SphereOnANodeCornerTakesEightNodes) {
  galaxy0 t;
  ASSERT_NE(t.find("2Abcqc3BOx42"), nullptr);
  const qtrnode* parent = qtr_find(t.u.curgal, "2Abcqc3");
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(parent->sub[0], nullptr);
  const vectyp corner = parent->centre;
  const double radius = 3;  // light years: well inside the parent's cube
  std::vector<reg_hit> hits;
  reg_sphere(t.u.curgal, corner, radius, &hits);
  std::set<sysrec*> want;
  for (const auto& c : parent->sub)
    for (int32_t i = 0; i < c->syscnt; ++i)
      if (reg_dist_ly(c->sys[i].pos, corner) <= radius) want.insert(c->sys[i].sys);
  std::set<sysrec*> got;
  std::set<int32_t> octants;
  for (const reg_hit& h : hits) {
    EXPECT_TRUE(got.insert(h.sys).second) << "twice: " << h.sys->name;
    for (int32_t o = 0; o < 8; ++o)
      if (in_cube(h.sys->pos, parent->sub[o]->centre, parent->sub[o]->size / 2)) octants.insert(o);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(octants.size(), 8u);
}

TEST(Near, ARadiusThatReachesNoOtherSystem) {
  galaxy0 t;
  sysrec* from = t.find("2Abcqc3BOx42");
  EXPECT_TRUE(near_search(t.u.curgal, from, 0.01, {}, 0).empty());
  // The nearest neighbour is 0.355 ly away: just below it, nothing; at it, one.
  const std::vector<near_item> all = near_search(t.u.curgal, from, 1, {}, 0);
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(near_search(t.u.curgal, from, all[0].dist * (1 - 1e-9), {}, 0).empty());
  EXPECT_EQ(near_search(t.u.curgal, from, all[0].dist, {}, 0).size(), 1u);
}

TEST(Near, RadiusOutsideTheRangeGivesNothing) {
  galaxy0 t;
  sysrec* from = t.find("2Abcqc3BOx42");
  for (double r : {0.0, -1.0, 1000.5, 1e300, std::nan(""), 1.0 / 0.0})
    EXPECT_TRUE(near_search(t.u.curgal, from, r, {}, 0).empty()) << r;
  for (double r : {1e-9, 10.0, 1000.0}) EXPECT_TRUE(near_radius_ok(r)) << r;
}

// A limit keeps the head of the whole answer, filtered or not, however far
// the nearest lie from the centre and whether the limit is reached or not.
TEST(Near, LimitKeepsTheNearest) {
  galaxy0 t;
  world_filter none, ocean, life;
  ocean.typ = wt_ocean;
  life.life = true;
  struct { const char* code; double radius; world_filter f; int64_t limit; } cases[] = {
      {"2Abcqc3BOx42", 5, none, 3},    {"2Abcqc3BOx42", 5, none, 1},
      {"2Abcqc3BOx42", 30, none, 40},  {"2AbcqYdBux39", 4, none, 100000},
      {"2Abcqc3BOx42", 20, ocean, 5},  {"2AbcqdZBGx14", 15, life, 2},
      {"2AbcqdZBGx14", 9, life, 3000},
  };
  for (const auto& c : cases) {
    sysrec* from = t.find(c.code);
    const std::vector<near_item> all = near_search(t.u.curgal, from, c.radius, c.f, 0);
    const std::vector<near_item> some = near_search(t.u.curgal, from, c.radius, c.f, c.limit);
    ASSERT_FALSE(all.empty()) << c.code << " " << c.radius;
    ASSERT_EQ(some.size(), std::min<size_t>(all.size(), c.limit)) << c.code << " " << c.radius;
    for (size_t i = 0; i < some.size(); ++i) {
      EXPECT_EQ(some[i].code, all[i].code) << c.code << " " << c.radius << " #" << i;
      EXPECT_EQ(some[i].worlds, all[i].worlds) << some[i].code;
    }
  }
}

// Two universes side by side: what one has split before does not change the
// other's answer, and both give the same.
TEST(Near, TwoUniversesSideBySide) {
  galaxy0 a, b;
  ASSERT_FALSE(near_search(b.u.curgal, b.find("2AbcqYdBux39"), 8, {}, 0).empty());
  const auto ra = near_search(a.u.curgal, a.find("2Abcqc3BOx42"), 8, {}, 0);
  const auto rb = near_search(b.u.curgal, b.find("2Abcqc3BOx42"), 8, {}, 0);
  ASSERT_EQ(ra.size(), rb.size());
  for (size_t i = 0; i < ra.size(); ++i) {
    EXPECT_EQ(ra[i].code, rb[i].code);
    EXPECT_EQ(ra[i].dist, rb[i].dist);
  }
}

// With a filter, a system is kept when one of its worlds passes, and each
// passing world is listed once; the ones the viewer draws under the names it
// gives their display objects. Asked for, every system is marked when it has
// a habitable world. The locks are all given back.
TEST(Near, FiltersListTheViewersNamesOfPassingWorlds) {
  galaxy0 t;
  sysrec* from = t.find("2Abcqc3BOx42");
  world_filter habitable, life, ocean, gstar, both;
  habitable.habitable = true;
  life.life = true;
  ocean.typ = wt_ocean;
  gstar.star_letter = 'G';
  both.habitable = true;
  both.star_letter = 'K';
  const double radius = 12;
  std::vector<reg_hit> every;
  reg_sphere(t.u.curgal, from->pos, radius, &every);  // the nodes stay: pointers hold
  std::map<std::string, bool> marked;
  for (const near_item& it : near_search(t.u.curgal, from, radius, {}, 0, true))
    marked[it.code] = it.habitable;
  EXPECT_EQ(marked.size(), every.size() - 1);
  for (const world_filter& f : {habitable, life, ocean, gstar, both}) {
    const std::vector<near_item> got = near_search(t.u.curgal, from, radius, f, 0);
    EXPECT_FALSE(got.empty());
    std::map<std::string, std::vector<std::string>> kept;
    for (const near_item& it : got) kept[it.code] = it.worlds;
    for (const reg_hit& it : every) {
      if (it.sys == from) continue;
      sysrec* s = sys_lock(it.sys);
      size_t passing = 0;
      for (const planet_record& p : s->plns) {
        passing += world_passes(f, s->star, p);
        for (const moon_record& m : p.moons) passing += world_passes(f, s->star, m);
      }
      view_build(s, 0);  // display names, as the viewer makes them
      std::vector<std::string> drawn;
      for (int32_t i = 1; i < s->objcnt; ++i) {
        const cbtyp& c = *s->objs[i];
        const world_record* w = c.obj.kind == ok_moon ? static_cast<const world_record*>(c.moon)
                              : c.obj.kind == ok_planet ? c.pln : nullptr;
        if (w && world_passes(f, s->star, *w)) drawn.push_back(c.obj.name);
      }
      sys_unlock(s);
      const auto k = kept.find(it.sys->name);
      if (f.habitable && !f.star_letter) {
        EXPECT_EQ(marked[it.sys->name], passing > 0) << it.sys->name;
      }
      if (passing == 0) {
        EXPECT_EQ(k, kept.end()) << it.sys->name;
        continue;
      }
      if (k == kept.end()) {
        ADD_FAILURE() << "missing " << it.sys->name;
        continue;
      }
      EXPECT_EQ(k->second.size(), passing) << it.sys->name;
      const std::set<std::string> listed(k->second.begin(), k->second.end());
      EXPECT_EQ(listed.size(), k->second.size()) << it.sys->name;
      for (const std::string& name : drawn) EXPECT_TRUE(listed.count(name)) << it.sys->name << " " << name;
    }
  }
  EXPECT_EQ(t.u.curgal->lckcnt, 0);
}

TEST(Near, WorldFilters) {
  star_record st{};
  st.nstars = 2;
  st.kind[1] = sk_g;
  st.digit[1] = 2;
  st.kind[2] = sk_m7;
  st.digit[2] = 5;
  auto world = [](uint8_t typ, int32_t life, int32_t stno) {
    world_record w{};
    w.typ = typ;
    w.life = life;
    w.stno = stno;
    return w;
  };
  world_filter hab, lif, gas, g, g2, g3, m5, habm;
  hab.habitable = true;
  lif.life = true;
  gas.typ = wt_gas_giant;
  star_class_parse("G", &g.star_letter, &g.star_digit);
  star_class_parse("g2", &g2.star_letter, &g2.star_digit);
  star_class_parse("G3", &g3.star_letter, &g3.star_digit);
  star_class_parse("M5", &m5.star_letter, &m5.star_digit);
  habm = m5;
  habm.habitable = true;
  struct { world_record w; world_filter f; bool want; } cases[] = {
      {world(wt_terran, 0, 0), hab, true},       {world(wt_tundra, 0, 0), hab, true},
      {world(wt_desert, 0, 0), hab, false},      {world(wt_post_garden, 0, 0), hab, false},
      {world(wt_rock, 1, 0), lif, true},         {world(wt_terran, 0, 0), lif, false},
      {world(wt_gas_giant, 0, 0), gas, true},    {world(wt_ice_ball, 0, 0), gas, false},
      {world(wt_rock, 0, 0), g, true},           {world(wt_rock, 0, 0), g2, true},
      {world(wt_rock, 0, 0), g3, false},         {world(wt_rock, 0, 1), g, false},
      {world(wt_rock, 0, 1), m5, true},          {world(wt_rock, 0, 2), m5, false},
      {world(wt_ocean, 0, 1), habm, true},       {world(wt_ocean, 0, 0), habm, false},
      {world(wt_chunk, 0, 1), habm, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(world_passes(c.f, st, c.w), c.want)
        << int32_t(c.w.typ) << " life " << c.w.life << " star " << c.w.stno;

  EXPECT_EQ(world_type_named("Gas Giant"), wt_gas_giant);
  EXPECT_EQ(world_type_named("gas giant"), wt_gas_giant);
  EXPECT_EQ(world_type_named("NICKEL-IRON"), wt_nickel_iron);
  for (const char* bad : {"", "Gas", "Gas Giants", "Terra"}) EXPECT_EQ(world_type_named(bad), 0) << bad;
  char l;
  int32_t d;
  for (const char* bad : {"", "X", "G10", "GG", "Nebula", "1"})
    EXPECT_FALSE(star_class_parse(bad, &l, &d)) << bad;
}

// An answer larger than memory goes through sorted runs in a temporary file:
// the same items in the same order as the answer held whole, with and
// without a limit, filters and worlds included.
TEST(Near, RunsInATemporaryFileGiveTheSameAnswer) {
  galaxy0 t;
  world_filter none, ocean;
  ocean.typ = wt_ocean;
  struct { const char* code; double radius; world_filter f; int64_t limit; size_t run; } cases[] = {
      {"2Abcqc3BOx42", 12, none, 0, 1},   {"2Abcqc3BOx42", 12, none, 0, 37},
      {"2Abcqc3BOx42", 12, none, 500, 64}, {"2Abcqc3BOx42", 12, none, 7, 64},
      {"2Abcqc3BOx42", 25, ocean, 0, 5},  {"2AbcqYdBux39", 6, none, 0, 1000000},
  };
  for (const auto& c : cases) {
    sysrec* from = t.find(c.code);
    const std::vector<near_item> whole = near_search(t.u.curgal, from, c.radius, c.f, c.limit);
    struct got_t {
      int64_t count = -1;
      std::vector<near_item> items;
    } got;
    std::string why;
    ASSERT_TRUE(near_stream(
        t.u.curgal, from, c.radius, c.f, c.limit, false,
        [](void* ctx, int64_t n) { static_cast<got_t*>(ctx)->count = n; },
        [](void* ctx, const near_item& it) {
          static_cast<got_t*>(ctx)->items.push_back(it);
          return true;
        },
        &got, &why, c.run))
        << why;
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(got.count, static_cast<int64_t>(whole.size())) << c.code << " " << c.run;
    ASSERT_EQ(got.items.size(), whole.size()) << c.code << " " << c.run;
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(got.items[i].code, whole[i].code) << c.code << " #" << i;
      EXPECT_EQ(got.items[i].dist, whole[i].dist);
      EXPECT_EQ(got.items[i].pos.x, whole[i].pos.x);
      EXPECT_EQ(got.items[i].pos.z, whole[i].pos.z);
      EXPECT_EQ(got.items[i].nstars, whole[i].nstars);
      EXPECT_EQ(got.items[i].primary, whole[i].primary);
      EXPECT_EQ(got.items[i].worlds, whole[i].worlds);
    }
  }
}

// Sectors split since a moment go back farthest first: those beyond the
// sphere kept go, those that meet it stay (a scan there splits nothing
// more), and with a negative radius the tree holds what it held then.
TEST(Near, KeptSectorsGoBackBeyondTheSphere) {
  galaxy0 t;
  galaxyrec* g = t.u.curgal;
  sysrec* a = t.find("2Abcqc3BOx42");
  sysrec* b = t.find("2Abcx56");
  reg_kept kept;
  reg_kept_begin(g, &kept);
  std::vector<reg_hit> near_a, near_b, again;
  reg_sphere(g, a->pos, 15, &near_a);
  const int32_t with_a = g->totsys;
  reg_sphere(g, b->pos, 15, &near_b);
  ASSERT_GT(g->totsys, with_a);
  reg_kept_release(g, kept, a->pos, 15);
  EXPECT_EQ(g->totsys, with_a) << "the far sphere's sectors stayed";
  const int32_t kept_a = g->totsys;
  reg_sphere(g, a->pos, 15, &again);
  EXPECT_EQ(g->totsys, kept_a) << "the near sphere's sectors went";
  ASSERT_EQ(again.size(), near_a.size());
  reg_kept_release(g, kept, a->pos, -1);
  EXPECT_EQ(g->totsys, kept.totsys);
  EXPECT_EQ(t.find("2Abcqc3BOx42"), a);  // what was there stays
  EXPECT_EQ(t.find("2Abcx56"), b);
}
