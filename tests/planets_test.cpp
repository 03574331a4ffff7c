// Planet and moon generation: names, belts, rings, copy moons, orbits and
// the draw order of the system stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "base/maths.h"
#include "generation/planets.h"
#include "generation/stars.h"

namespace {

TEST(Planets, NamesFollowStarAndPlanet) {
  // Star 1 adds no letter, and stars 2 and 3 add B and C. A moon name is the planet name, a dash
  // and the moon number.
  EXPECT_EQ(pln_name("2Abcqc3BOx42", 1, 3), "2Abcqc3BOx42 3");
  EXPECT_EQ(pln_name("2Abcqc3BOx42", 2, 1), "2Abcqc3BOx42 B 1");
  EXPECT_EQ(pln_name("2Abcqc3BOx42", 3, 12), "2Abcqc3BOx42 C 12");
  EXPECT_EQ(moon_name("2Abcqc3BOx42 B 1", 2), "2Abcqc3BOx42 B 1-2");
}

// Only index 1 is filled because the star arrays are 1-based. The zone limits zin 8, zmid 10 and
// zout 12 are what the belt cases are measured against.
star_record sun_like() {
  star_record s;
  s.nstars = 1;
  s.kind[1] = sk_g;
  s.mass[1] = 1;
  s.lum[1] = 1;
  s.efflum[1] = 1;
  s.zin[1] = 8;
  s.zmid[1] = 10;
  s.zout[1] = 12;
  return s;
}

TEST(Planets, BeltSizeAndKind) {
  struct {
    int32_t orbit, slot1, slot2;
    int32_t diam;
    uint8_t typ, dens, albedo, wkind;
  } cases[] = {
      {-12, 2, 8, 1, wt_carbonaceous, 4, 5, wk_none},  // 2-1-3 raised to 1; 8+2 at zout
      {-5, 12, 8, 8, wt_nickel_iron, 14, 15, wk_none},  // 12-1-3; 8-4 inside zin
      {-15, 12, 12, 10, wt_icy, 2, 35, wk_ice},         // 12-1-1; 12+2
      {-199, 7, 3, 5, wt_stony, 6, 10, wk_rare_ice},    // 7-1-1; 3+2
      {-200, 7, 10, 6, wt_icy, 2, 35, wk_ice},          // 7-1; 10+2
  };
  const star_record star = sun_like();
  for (auto c : cases) {
    planet_record p;
    // Every die is 3 except slots 1 and 2, which come from the case.
    for (auto& d : p.dice) d = 3;
    p.dice[1] = static_cast<uint16_t>(c.slot1);
    p.dice[2] = static_cast<uint16_t>(c.slot2);
    p.orbit = c.orbit;
    p.nmoons = 5;
    pln_world(p, star, 1);
    // A negative orbit marks a belt, and pln_world stores it positive.
    EXPECT_EQ(p.orbit, -c.orbit);
    EXPECT_EQ(p.diam, c.diam) << c.orbit;
    EXPECT_EQ(p.typ, c.typ) << c.orbit;
    EXPECT_EQ(p.dens, c.dens) << c.orbit;
    EXPECT_EQ(p.albedo, c.albedo) << c.orbit;
    EXPECT_EQ(p.wkind, c.wkind) << c.orbit;
    // Icy belts get ice 13, rare-ice belts get 3, and the others get 0.
    EXPECT_EQ(p.ice, c.wkind == wk_ice ? 13 : c.wkind == wk_rare_ice ? 3 : 0) << c.orbit;
    // A belt loses its moons and gets no atmosphere, no mass and no rotation.
    EXPECT_EQ(p.nmoons, 0);
    EXPECT_EQ(p.atmcls, acl_vacuum);
    EXPECT_EQ(p.comp, ac_none);
    EXPECT_EQ(p.mass, 0.0f);
    EXPECT_EQ(p.rot, 0);
  }
}

// A planet for the moons below: an Earth-sized Terran world.
planet_record moon_host(uint8_t nmoons) {
  planet_record p;
  p.orbit = 10;
  p.diam = 12000;
  p.dens = 10;
  p.mass = 0.9f;
  p.grav = 0.95f;
  p.press = 1.1f;
  p.atmcls = acl_standard;
  p.typ = wt_terran;
  p.wkind = wk_oceans;
  p.water = 70;
  p.ice = 5;
  p.cloud = 40;
  p.albedo = 30;
  p.temp = 14;
  p.comp = ac_nitrogen_oxygen;
  p.ml = 5;
  p.vesc = 1e6f;
  p.atmret = 1;
  p.nmoons = nmoons;
  return p;
}

moon_record moon_with(int32_t slot6, int32_t slot7) {
  moon_record m;
  for (auto& d : m.dice) d = 3;
  m.dice[6] = static_cast<uint16_t>(slot6);
  m.dice[7] = static_cast<uint16_t>(slot7);
  m.dice[14] = 5;   // middle band: slot 17 * 5 + 10 = 25 planet diameters
  m.dice[93] = 17;  // rotation
  return m;
}

// A copy moon takes the planet's body, surface and orbit values. ml, vesc and atmret stay zero,
// and rot comes from die slot 93 (17) rather than from the planet.
void expect_copy_of(const moon_record& m, const planet_record& p) {
  EXPECT_EQ(m.diam, p.diam);
  EXPECT_EQ(m.dens, p.dens);
  EXPECT_EQ(m.mass, p.mass);
  EXPECT_EQ(m.grav, p.grav);
  EXPECT_EQ(m.press, p.press);
  EXPECT_EQ(m.atmcls, p.atmcls);
  EXPECT_EQ(m.typ, p.typ);
  EXPECT_EQ(m.wkind, p.wkind);
  EXPECT_EQ(std::tie(m.water, m.ice, m.cloud, m.albedo), std::tie(p.water, p.ice, p.cloud, p.albedo));
  EXPECT_EQ(m.temp, p.temp);
  EXPECT_EQ(m.comp, p.comp);
  EXPECT_EQ(m.ml, 0);  // not copied
  EXPECT_EQ(m.vesc, 0.0f);
  EXPECT_EQ(m.atmret, 0.0f);
  EXPECT_EQ(m.rot, 17);
  EXPECT_EQ(m.orbit, p.orbit);
}

TEST(Planets, CopyMoonsChainTwinThenRoche) {
  const star_record star = sun_like();
  const planet_record p = moon_host(1);
  // twin and roche are in-out flags that carry over from one moon to the next of the same planet.
  // The calls below depend on their order.
  bool twin = false, roche = false;

  moon_record a = moon_with(1, 5);  // the only moon, slot 6 = 1: a twin
  moon_world(a, twin, roche, 1, star, p);
  expect_copy_of(a, p);
  EXPECT_EQ(a.orbk, 300);  // 25 * 12000 / 1000
  EXPECT_TRUE(twin);
  EXPECT_FALSE(roche);

  moon_record b = moon_with(500, 1);  // a copy because a twin came before; slot 7 = 1: Roche
  moon_world(b, twin, roche, 1, star, p);
  expect_copy_of(b, p);
  EXPECT_EQ(b.orbk, 14);  // trunc(12000 * 1.225 / 1000)
  EXPECT_FALSE(twin);
  EXPECT_TRUE(roche);

  moon_record c = moon_with(500, 9);  // after a Roche copy, always Roche
  moon_world(c, twin, roche, 1, star, p);
  expect_copy_of(c, p);
  EXPECT_EQ(c.orbk, 14);
  EXPECT_FALSE(twin);
  EXPECT_TRUE(roche);
}

TEST(Planets, SlotSixCopiesOnlyALoneMoon) {
  const star_record star = sun_like();
  const planet_record p = moon_host(2);
  bool twin = false, roche = false;
  moon_record m = moon_with(1, 5);
  m.dice[9] = 8;  // 2000 + slot 48 km
  moon_world(m, twin, roche, 1, star, p);
  // The host has two moons, so slot 6 = 1 makes no copy and both flags stay false.
  EXPECT_FALSE(twin || roche);
  EXPECT_EQ(m.diam, 2003);
  EXPECT_EQ(m.dens, 6);  // rocky: slot 50 + 3
}

TEST(Planets, MoonDiameterBands) {
  const star_record star = sun_like();
  struct {
    int32_t slot9;
    int32_t pdiam;
    uint8_t ptyp;
    int32_t diam;
  } cases[] = {
      {6, 12000, wt_terran, 0},        // a ring
      {1, 12000, wt_terran, 3},        // slot 10 km
      {1, 12000, wt_gas_giant, 0},     // a ring round a gas giant
      {1, 12000, wt_brown_dwarf, 0},
      {2, 12000, wt_gas_giant, 3},
      {19, 12000, wt_terran, 6502},    // 13003 halved once: mround(6501.5)
      {19, 200000, wt_gas_giant, 13003},
      {7, 1200, wt_terran, 502},       // 1003 halved once
      {19, 3000, wt_terran, 1626},     // 13003, 6502, 3251, 1626
  };
  for (auto c : cases) {
    // Each case starts from a fresh planet and flags. Slot 6 = 500 keeps the moon from being a
    // copy.
    planet_record p = moon_host(3);
    p.diam = c.pdiam;
    p.typ = c.ptyp;
    bool twin = false, roche = false;
    moon_record m = moon_with(500, 5);
    m.dice[9] = static_cast<uint16_t>(c.slot9);
    moon_world(m, twin, roche, 1, star, p);
    EXPECT_EQ(m.diam, c.diam) << c.slot9 << " " << c.pdiam;
    // A ring has a fixed set of values: vacuum, no gases, zero pressure, albedo 50 and ice 30.
    if (m.diam == 0) {
      EXPECT_EQ(m.typ, wt_ring);
      EXPECT_EQ(m.atmcls, acl_vacuum);
      EXPECT_EQ(m.comp, ac_none);
      EXPECT_EQ(m.press, 0.0f);
      EXPECT_EQ(m.albedo, 50);
      EXPECT_EQ(m.ice, 30);
    }
  }
}

// The stream: stars, then per star its orbits, per planet its seed and then
// one seed per moon. Replaying those draws must meet every seed.
TEST(Planets, WorldSeedsComeFromTheSystemStreamInOrder) {
  int32_t checked = 0;
  // Ids step by 104729 until 40 systems with planets have been checked. Systems without planets
  // are skipped and not counted.
  for (int32_t id = 77; checked < 40; id += 104729) {
    sysrec sys;
    sys.id = id;
    sys.name = "S";
    sys_generate(sys);
    if (sys.plncnt == 0) continue;
    ++checked;
    star_record star;
    // Reseeding the shared rnd_seed with the id and running star generation again replays the same
    // stream that sys_generate consumed. Each star_orbits call then has to be followed by exactly
    // one draw per planet and one per moon.
    rnd_seed = static_cast<uint32_t>(id);
    star_generate(star);
    size_t idx = 0;
    for (int32_t i = 1; i <= star.nstars; ++i) {
      // A triple star is limited by its closer companion, and any other system by sep[2].
      float minsep = star.nstars == 3 ? static_cast<float>(std::min(star.sep[2], star.sep[3]))
                                      : static_cast<float>(star.sep[2]);
      star_orbits(star, i, star.efflum[i], minsep);
      // If a star's planet count differed, every later draw would be out of step, so this check
      // stops the test.
      ASSERT_EQ(star.npln[i], sys.star.npln[i]);
      for (int32_t n = 0; n < star.npln[i]; ++n, ++idx) {
        const planet_record& p = sys.plns[idx];
        EXPECT_EQ(rnd_int(1000000000), p.seed);
        EXPECT_EQ(p.stno, i - 1);
        for (const moon_record& m : p.moons) EXPECT_EQ(rnd_int(1000000000), m.seed);
      }
    }
    EXPECT_EQ(idx, sys.plns.size());
    // pmcnt is the planets plus all their moons, and bodycnt adds the stars on top of that.
    EXPECT_EQ(sys.pmcnt, sys.plncnt + [&] {
      int32_t n = 0;
      for (const planet_record& p : sys.plns) n += p.nmoons;
      return n;
    }());
    EXPECT_EQ(sys.bodycnt, sys.pmcnt + sys.star.nstars);
  }
}

TEST(Planets, OrbitsGrowOutwardWithinTheirLimits) {
  // This runs 3000 seeded star sets. star_generate and star_orbits are used on their own here,
  // without the rest of the system.
  for (int32_t id = 5; id < 5 + 3000 * 7717; id += 7717) {
    star_record star;
    rnd_seed = static_cast<uint32_t>(id);
    star_generate(star);
    for (int32_t i = 1; i <= star.nstars; ++i) {
      const float minsep = star.nstars == 3 ? static_cast<float>(std::min(star.sep[2], star.sep[3]))
                                            : static_cast<float>(star.sep[2]);
      star_orbits(star, i, star.efflum[i], minsep);
      const int32_t n = star.npln[i];
      ASSERT_LE(n, 18);
      // Stars of kind below F4 or above M7 are expected to get no planets.
      if (star.kind[i] < sk_f4 || star.kind[i] > sk_m7) {
        EXPECT_EQ(n, 0);
      }
      if (n == 0) continue;
      EXPECT_GT(star.orbit[1][i], 0) << "the first planet is never a belt";
      for (int32_t l = 2; l <= n; ++l) {
        // abs is needed because a belt's orbit is stored negative.
        const double in = std::abs(star.orbit[l - 1][i]);
        const double out = std::abs(star.orbit[l][i]);
        EXPECT_GE(out, 2);
        // Each orbit is 1.2 to 2.1 times the one inside it, with 0.6 of slack either way. It is
        // also at least 2, at most 400 times the star's mass, and in a multiple system at most a
        // third of the closest separation.
        EXPECT_GE(out, in * 1.2 - 0.6) << id;
        EXPECT_LE(out, in * 2.1 + 0.6) << id;
        EXPECT_LE(out, 400.0 * star.mass[i]);
        if (star.nstars > 1) {
          EXPECT_LE(out, minsep / 3.0);
        }
      }
    }
  }
}

// Once one moon of a planet is a copy of it, every later moon is; the planet
// is a Twin World or a Roche World by its last copy.
TEST(Planets, CopyMoonsFormTheTailOfTheMoonList) {
  // Copy moons are rare (a lone moon and one chance in about 2000): seed
  // 41685623 has one, the other seeds are a plain sample.
  std::vector<int32_t> ids = {41685623};
  for (int32_t id = 3; id < 3 + 300 * 15485; id += 15485) ids.push_back(id);
  int32_t copies = 0;
  for (int32_t id : ids) {
    sysrec sys;
    sys.id = id;
    sys_generate(sys);
    for (const planet_record& p : sys.plns) {
      bool seen = false, last_roche = false;
      for (const moon_record& m : p.moons) {
        // A copy is recognised by the planet's diameter and type together with a zero escape
        // velocity, which copy moons do not fill in.
        const bool copy = m.diam == p.diam && m.vesc == 0 && m.typ == p.typ;
        EXPECT_TRUE(copy || !seen) << p.name;
        if (copy) {
          seen = true;
          ++copies;
          // A Roche copy orbits at trunc(diam * 1.225 / 1000). For a 12000 km planet that gives
          // 14.
          last_roche = m.orbk == static_cast<int32_t>(p.diam * 1.225L / 1000);
        }
      }
      EXPECT_EQ(unusual_test(p.unusual, uc_twin_world), seen && !last_roche) << id << p.name;
      EXPECT_EQ(unusual_test(p.unusual, uc_roche_world), seen && last_roche) << id << p.name;
    }
  }
  // There must be at least one copy in the sample, which seed 41685623 guarantees, so the checks
  // above are not passing vacuously.
  EXPECT_GT(copies, 0);
}

}  // namespace
