/*
 * Checks how view_build turns a generated system record into the displayed object list sys.objs.
 * test_system fills a sysrec with stars, planets and moons from short type lists, view_build
 * builds the objects, and each test reads back names, counts, parent links, radii, masses and
 * orbits. The expected lists show stars first, then planets, then moons, with belts and ring moons
 * left out but still counted when numerals are handed out. A separate group calls view_add_planet
 * and view_add_moon with out-of-range indices and expects false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/fpu.h"
#include "base/maths.h"
#include "universe/records.h"
#include "view/objects.h"
#include "view/motion.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Every world gets the same values, so a test changes only the field it checks.
// RadiusMassAndOrbitFromTheWorld expects these to come out as ecc 0.02, an inclination of 3
// degrees in radians, an ascending node of pi and a density of 5500.
world_record& set_world(world_record& w, uint8_t typ, const std::string& name) {
  w.name = name;
  w.typ = typ;
  w.diam = 12742;
  w.dens = 10;
  w.ecc = 20;
  w.incl = 3;
  w.argp = 90;
  w.node = 180;
  return w;
}

// A generated system: stars of kind 5 with the given companion separations,
// planets of the given types (orbiting star stars[i]), moons by planet.
struct test_system {
  sysrec sys;
  // seps holds one separation per companion, so starcnt is its size plus one. An empty
  // planet_stars puts every planet on star 0. moon_types may be shorter than planet_types, and the
  // planets past its end get no moons.
  test_system(std::vector<int32_t> seps, std::vector<uint8_t> planet_types, std::vector<int32_t> planet_stars,
              std::vector<std::vector<uint8_t>> moon_types) {
    sys.name = "2Abcqc3BOx42";
    sys.gen = true;
    sys.starcnt = 1 + static_cast<int32_t>(seps.size());
    sys.star.nstars = static_cast<uint8_t>(sys.starcnt);
    // All three star slots are filled whatever starcnt is, indexed from 1, with masses 1, 1/2 and
    // 1/3. PrimaryStarAndBetaCompanion expects Beta to have half a solar mass, which comes from
    // slot 2.
    for (int32_t i = 1; i <= 3; ++i) {
      sys.star.kind[i] = 5;
      sys.star.mass[i] = 1.0f / static_cast<float>(i);
    }
    // sep is indexed from 2, the first companion, and stops at slot 3, so at most two separations
    // are read.
    for (int32_t j = 2; j <= sys.starcnt && j <= 3; ++j) sys.star.sep[j] = seps[j - 2];
    sys.plns.resize(planet_types.size());
    int32_t moons = 0;
    for (size_t p = 0; p < planet_types.size(); ++p) {
      planet_record& pl = sys.plns[p];
      set_world(pl, planet_types[p], "world " + std::to_string(p));
      pl.stno = planet_stars.empty() ? 0 : planet_stars[p];
      // Planet p is placed at (p+1)*1e11. The radius test expects planet 0's semi-major axis to be
      // exactly 1e11.
      pl.orbm = (p + 1) * 1.0e11;
      if (p < moon_types.size()) {
        pl.nmoons = static_cast<uint8_t>(moon_types[p].size());
        pl.moons.resize(pl.nmoons);
        for (size_t k = 0; k < moon_types[p].size(); ++k) {
          set_world(pl.moons[k], moon_types[p][k], "moon " + std::to_string(k));
          pl.moons[k].diam = 3000;
          // The 4e8 of the first moon is the semi-major axis behind the expected moon period in
          // RadiusMassAndOrbitFromTheWorld.
          pl.moons[k].orbm = (k + 1) * 4.0e8;
          pl.moons[k].plnidx = static_cast<int32_t>(p);
        }
        moons += pl.nmoons;
      }
    }
    sys.plncnt = static_cast<int32_t>(planet_types.size());
    sys.pmcnt = sys.plncnt + moons;
    // bodycnt counts belts and rings too, so it can exceed the number of objects view_build keeps:
    // 5 against 4 in the belt test.
    sys.bodycnt = sys.pmcnt + sys.starcnt;
  }
  // Returns the names in sys.objs order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& c : sys.objs) out.push_back(c->obj.name);
    return out;
  }
};

}  // namespace

TEST(Bodies, NumeralNames) {
  struct { int32_t n; const char* want; } cases[] = {
      {0, "Una"}, {1, "Dua"}, {2, "Tria"}, {3, "Quada"}, {4, "Penta"}, {5, "Hexa"},
      {6, "Septa"}, {7, "Octa"}, {8, "Nona"}, {9, "Deca"}, {10, "10"}, {17, "17"}, {-1, "-1"},
  };
  // Indices 0 to 9 get word numerals, and anything else, 10 and above or negative, is written as
  // digits.
  for (auto c : cases) EXPECT_EQ(numeral(c.n), c.want) << c.n;
}

TEST(Bodies, BeltSkippedAndItsSlotReused) {
  // Three planets, the second a belt of stony asteroids, one moon on the first.
  test_system s({}, {2, 16, 2}, {}, {{2}});
  view_build(&s.sys, sim_start_time);
  // The belt is planet index 1. It still uses up the numeral Dua, so the third planet is named
  // Tria, from its index 2, while taking object slot 2.
  EXPECT_EQ(s.names(), (std::vector<std::string>{"2Abcqc3BOx42 Prime", "Una", "Tria", "Una Una"}));
  EXPECT_EQ(s.sys.objcnt, 4);
  EXPECT_EQ(s.sys.objs.size(), 4u);  // cut from bodycnt = 5
  EXPECT_TRUE(s.sys.vis);
  // The belt's objidx points at the slot it would have had, which the next planet then fills.
  EXPECT_EQ(s.sys.plns[1].objidx, 2);  // written though the belt was not kept
  EXPECT_EQ(s.sys.plns[2].objidx, 2);
  EXPECT_EQ(s.sys.objs[3]->obj.parent, s.sys.objs[1].get());
  EXPECT_EQ(s.sys.objs[3]->moon, &s.sys.plns[0].moons[0]);
  EXPECT_EQ(s.sys.objs[2]->pln, &s.sys.plns[2]);
  EXPECT_EQ(s.sys.objs[2]->obj.kind, ok_planet);
  EXPECT_EQ(s.sys.objs[3]->obj.kind, ok_moon);
  EXPECT_EQ(s.sys.objs[3]->sys, &s.sys);
  // The worlds take their display names; the belt keeps its own.
  EXPECT_EQ(s.sys.plns[0].name, "Una");
  EXPECT_EQ(s.sys.plns[1].name, "world 1");
  EXPECT_EQ(s.sys.plns[0].moons[0].name, "Una Una");
}

TEST(Bodies, RingMoonSkippedAndNextMoonTakesItsSlot) {
  // Moon types 19 are rings. The kept moons are numbered by their position in the list, 1 and 3,
  // which gives Dua and Quada.
  test_system s({}, {3}, {}, {{19, 2, 19, 7}});
  view_build(&s.sys, sim_start_time);
  EXPECT_EQ(s.names(), (std::vector<std::string>{"2Abcqc3BOx42 Prime", "Una", "Una Dua", "Una Quada"}));
  EXPECT_EQ(s.sys.objcnt, 4);
}

TEST(Bodies, PrimaryStarAndBetaCompanion) {
  // A separation of 50 gives ecc 0.05 and a semi-major axis of 5 AU, that is sep/1000 and sep/10
  // AU.
  test_system s({50}, {2}, {0}, {});
  view_build(&s.sys, sim_start_time);
  ASSERT_EQ(s.sys.objcnt, 3);
  const cbtyp& prime = *s.sys.objs[0];
  EXPECT_EQ(prime.obj.kind, ok_star);
  EXPECT_EQ(prime.obj.parent, nullptr);
  EXPECT_EQ(prime.obj.mass, static_cast<double>(sun_mass));
  EXPECT_EQ(prime.obj.rad, 696000000);
  const cbtyp& beta = *s.sys.objs[1];
  EXPECT_EQ(beta.obj.name, "2Abcqc3BOx42 Beta");
  EXPECT_EQ(beta.obj.kind, ok_star);
  EXPECT_EQ(beta.obj.parent, &prime);
  EXPECT_EQ(beta.orb.ecc, 0.05);
  EXPECT_EQ(beta.orb.semi_major, 5 * astro_unit);
  EXPECT_EQ(beta.orb.incl, 0);
  EXPECT_EQ(beta.obj.mass, static_cast<double>(sun_mass * 0.5f));
  // This is Kepler's third law with only the primary's mass, checked to within one second.
  EXPECT_NEAR(beta.orbc.period, 2 * pi * std::sqrt(std::pow(5 * astro_unit, 3) / (grav_const * prime.obj.mass)), 1);
  EXPECT_EQ(s.sys.objs[2]->obj.name, "Una");
}

TEST(Bodies, PlanetsNumberedAcrossAllStars) {
  // Two planets round the primary, then the first planet of the companion:
  // "Tria", orbiting the companion. Gamma is the third star.
  test_system s({40, 300}, {2, 2, 2}, {0, 0, 1}, {});
  // seps {40, 300} gives three stars. Planet stars {0, 0, 1} put the third planet on Beta, so its
  // parent is objs[1].
  view_build(&s.sys, sim_start_time);
  EXPECT_EQ(s.names(), (std::vector<std::string>{"2Abcqc3BOx42 Prime", "2Abcqc3BOx42 Beta",
                                                 "2Abcqc3BOx42 Gamma", "Una", "Dua", "Tria"}));
  EXPECT_EQ(s.sys.objs[5]->obj.parent, s.sys.objs[1].get());
}

TEST(Bodies, TenthPlanetAndItsMoonsByNumber) {
  std::vector<std::vector<uint8_t>> moons(11);
  moons[10] = {2, 2};
  // There are 11 planets and only the last has moons, so the count is 1 star + 11 planets + 2
  // moons = 14.
  test_system s({}, std::vector<uint8_t>(11, 2), {}, moons);
  view_build(&s.sys, sim_start_time);
  ASSERT_EQ(s.sys.objcnt, 14);
  EXPECT_EQ(s.sys.objs[11]->obj.name, "10");
  EXPECT_EQ(s.sys.objs[12]->obj.name, "10 Una");
  EXPECT_EQ(s.sys.objs[13]->obj.name, "10 Dua");
}

TEST(Bodies, RadiusMassAndOrbitFromTheWorld) {
  test_system s({}, {2}, {}, {{2}});
  s.sys.plns[0].diam = 12743;  // odd: the halving is a real one
  view_build(&s.sys, sim_start_time);
  const cbtyp& p = *s.sys.objs[1];
  // 12743 km gives 12743 * 1000 / 2 = 6371500 m.
  EXPECT_EQ(p.obj.rad, 6371500);
  const double r = 6371500;
  EXPECT_NEAR(p.obj.mass, 4.0 / 3 * pi * r * r * r * 5500, 1e10);
  EXPECT_EQ(p.orb.ecc, 0.02);
  EXPECT_EQ(p.orb.semi_major, 1.0e11);
  EXPECT_DOUBLE_EQ(p.orb.incl, 3 * pi / 180);
  EXPECT_DOUBLE_EQ(p.orb.asc_node, pi);
  // The moon orbits the planet's mass.
  const cbtyp& m = *s.sys.objs[2];
  // The moon's period uses the planet's mass alone, so it depends on the planet being built first.
  EXPECT_NEAR(m.orbc.period, 2 * pi * std::sqrt(std::pow(4.0e8, 3) / (grav_const * p.obj.mass)), 1e-3);
}

TEST(Bodies, BuiltOnceAndOnlyWhenGenerated) {
  test_system s({}, {2, 2}, {}, {});
  s.sys.gen = false;
  // With gen false nothing is built and vis stays false.
  view_build(&s.sys, sim_start_time);
  EXPECT_TRUE(s.sys.objs.empty());
  EXPECT_FALSE(s.sys.vis);
  s.sys.gen = true;
  view_build(&s.sys, sim_start_time);
  ASSERT_EQ(s.sys.objcnt, 3);
  const cbtyp* first = s.sys.objs[1].get();
  s.sys.plns[0].typ = 16;  // a second build would now skip it
  // objs is already filled, so this build is expected to change nothing: the object count and the
  // object at slot 1 stay the same.
  view_build(&s.sys, sim_start_time);
  EXPECT_EQ(s.sys.objcnt, 3);
  EXPECT_EQ(s.sys.objs[1].get(), first);
  // A null system is expected to return without building anything.
  view_build(nullptr, sim_start_time);
}

TEST(Bodies, BadIndicesLeaveTheSlotFree) {
  test_system s({}, {2}, {}, {{2}});
  // A single empty slot makes index 0 valid, so the calls below fail only on the planet or moon
  // index.
  s.sys.objs.push_back(std::make_unique<cbtyp>());
  EXPECT_FALSE(view_add_planet(&s.sys, 1, 0, 0));   // slot outside objs
  EXPECT_FALSE(view_add_planet(&s.sys, 0, 5, 0));   // planet outside plns
  EXPECT_FALSE(view_add_planet(&s.sys, -1, 0, 0));
  EXPECT_FALSE(view_add_moon(&s.sys, 0, 3, 0, 0));  // no such moon
  EXPECT_FALSE(view_add_moon(&s.sys, 0, 0, 9, 0));  // no such planet
  EXPECT_FALSE(view_add_moon(nullptr, 0, 0, 0, 0));
  // A planet whose star has no object is not shown.
  test_system t({}, {2, 2}, {0, 2}, {});
  view_build(&t.sys, sim_start_time);
  EXPECT_EQ(t.sys.objcnt, 2);
}

TEST(Bodies, CompanionAtTheWidestSeparationMovesSoundly) {
  // A separation of 1000 would be e = 1: kept at 0.999, the largest any
  // other separation gives; every smaller separation is s / 1000.
  EXPECT_EQ(companion_ecc(1000), 0.999);
  EXPECT_EQ(companion_ecc(999), 0.999);
  EXPECT_EQ(companion_ecc(56), 0.056);
  EXPECT_EQ(companion_ecc(11), 0.011);
  test_system s({1000}, {}, {}, {});
  view_build(&s.sys, sim_start_time);
  ASSERT_EQ(s.sys.objcnt, 2);
  const cbtyp& beta = *s.sys.objs[1];
  EXPECT_EQ(beta.orb.semi_major, 100 * astro_unit);
  // The times run up to 1e15. fpu_guard is expected to report no floating-point trap, and the
  // position and velocity must stay finite even at the widest orbit.
  for (double t : {0.0, 1.0, 1e3, sim_start_time, 1e15}) {
    EXPECT_TRUE(fpu_guard([&] { move_system(&s.sys, t); })) << t;
    EXPECT_TRUE(std::isfinite(beta.obj.vel.x) && std::isfinite(beta.obj.pos.x)) << t;
  }
}
