/*
 * Checks the world-characteristic steps (size, mass, atmosphere, type, composition, minerals, moon
 * count, moon orbits, orbit shape and tilt) against fixture worlds and against hand-set dice and
 * presets. Each reference test builds a record from a fixture through fx_blank, fx_massive or
 * fx_with_air, runs one step and compares that step's outputs field by field, tagged with the
 * fixture's label. Each "extended precision" test first sweeps a dense grid and then
 * xorshift-driven random inputs, and requires the fast routine and its extended form to agree
 * exactly. Those sweeps stop at the first mismatch, so a failure reports one case and not
 * millions.
 */
#include "generation/world_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/fixture_worlds.h"
#include "tests/xorshift.h"

namespace {

// A function-local static is initialised on first call only, so the fixtures are loaded once and
// every test walks the same vector.
const std::vector<fx_world>& worlds() {
  static const std::vector<fx_world> all = fx_load_worlds();
  return all;
}

// Planets are fixtures that are neither moons nor belts; the size and moon-count tests use only
// these.
bool is_planet(const fx_world& f) { return !f.moon && !f.belt; }

// The type world_type gives before the climate step refines a Terran world.
bool climate_may_refine(uint8_t typ) {
  // A fixture whose final type is one of these may have been 10 before the climate step, so
  // TypeOfReferenceWorlds accepts 10 for it.
  return (typ >= 8 && typ <= 12) || typ == 14 || (typ >= 21 && typ <= 23);
}

}  // namespace

TEST(WorldChars, SizeOfReferencePlanets) {
  for (const fx_world& f : worlds()) {
    if (!is_planet(f)) continue;
    world_record w = fx_blank(f);
    w.flags = 0xF0;  // only the icy bit is this step's
    world_size(w, f.zout);
    EXPECT_EQ(w.diam, f.w.diam) << f.label;
    EXPECT_EQ(w.dens, f.w.dens) << f.label;
    // Bit 1 is wf_icy_core; no other bit of the flags is compared.
    EXPECT_EQ(bit_test(w.flags, 1), bit_test(f.w.flags, 1)) << f.label;
  }
}

TEST(WorldChars, PresetSizeReplacesTheDice) {
  world_record w;
  // All presets at -1, as the generators leave them, so only the slots set below replace dice.
  for (int32_t& p : w.preset) p = -1;
  w.preset[1] = 0;
  w.preset[11] = 1;
  w.preset[12] = 4321;
  // Of 0x10B only 0x0B, that is 11, is kept as the density checked below.
  w.preset[13] = 0x10B;  // low 8 bits
  world_size(w, 10);
  EXPECT_TRUE(bit_test(w.flags, 1));
  EXPECT_EQ(w.diam, 4321);
  EXPECT_EQ(w.dens, 11);
}

TEST(WorldChars, SmallestRockyPlanet) {
  world_record w;
  for (int32_t& p : w.preset) p = -1;
  w.dice[67] = 6;
  w.dice[68] = 1;
  w.dice[69] = 1;
  w.dice[78] = 1;
  w.orbit = 5;
  world_size(w, 12);  // inside the outer zone edge: rocky whatever slot 67 says
  EXPECT_FALSE(bit_test(w.flags, 1));
  EXPECT_EQ(w.diam, 1001);
  EXPECT_EQ(w.dens, 7);
}

// Moons are kept here, only belts are skipped; diameter and density come from the fixture so
// world_mass is judged on its own.
TEST(WorldChars, MassOfReferenceWorlds) {
  for (const fx_world& f : worlds()) {
    if (f.belt) continue;
    world_record w = fx_blank(f);
    w.diam = f.w.diam;
    w.dens = f.w.dens;
    world_mass(w);
    EXPECT_EQ(w.grav, f.w.grav) << f.label;
    EXPECT_EQ(w.mass, f.w.mass) << f.label;
    EXPECT_EQ(w.vesc, f.w.vesc) << f.label;
  }
}

// memcmp compares bit patterns, so the forms must agree exactly: 0.0 and -0.0 count as different,
// and two identical NaNs count as equal.
TEST(WorldChars, MassEqualsItsExtendedPrecisionForm) {
  // Every diameter the size step makes, with every density it gives; then
  // any density with diameters up to 2^31.
  auto same = [](int32_t diam, uint8_t dens) {
    world_record fast, ext;
    fast.diam = ext.diam = diam;
    fast.dens = ext.dens = dens;
    world_mass(fast);
    world_mass_extended(ext);
    const float a[3] = {fast.grav, fast.mass, fast.vesc}, b[3] = {ext.grav, ext.mass, ext.vesc};
    if (std::memcmp(a, b, sizeof a) == 0) return true;
    ADD_FAILURE() << "diam " << diam << " dens " << int32_t(dens) << ": " << a[0] << " " << a[1] << " "
                  << a[2] << ", extended " << b[0] << " " << b[1] << " " << b[2];
    return false;
  };
  // 13 densities by 310001 diameters, about four million pairs.
  for (int32_t dens = 1; dens <= 13; ++dens)
    for (int32_t diam = 0; diam <= 310000; ++diam)
      if (!same(diam, static_cast<uint8_t>(dens))) return;
  // A fixed seed makes the random half repeat from run to run.
  uint32_t x = 88172645u;
  for (int32_t i = 0; i < 1000000; ++i) {
    // Shifting right by 1 .. 31 bits spreads diameters over every magnitude; a shift of at least 1
    // keeps the value non-negative, at most 2147483647.
    const int32_t diam = static_cast<int32_t>(xorshift(x) >> (1 + xorshift(x) % 31));
    // The density is a whole random byte, 0 .. 255, well past the 1 .. 13 the size step gives.
    if (!same(diam, static_cast<uint8_t>(xorshift(x)))) return;
  }
}

TEST(WorldChars, AtmosphereEqualsItsExtendedPrecisionForm) {
  // Worlds of every size and density the generators make, at every orbit
  // round stars of every zone; half of them icy.
  uint32_t x = 362436069u;
  for (int32_t i = 0; i < 1000000; ++i) {
    world_record fast;
    // One draw in four (i a multiple of 4) reaches diameters up to 310000; the others stay below
    // 30000.
    fast.diam = static_cast<int32_t>(xorshift(x) % (i % 4 ? 30000 : 310000));
    fast.dens = static_cast<uint8_t>(1 + xorshift(x) % 13);
    world_mass(fast);
    // Odd i gives orbits 1 .. 100, even i orbits 1 .. 5000.
    fast.orbit = static_cast<int32_t>(1 + xorshift(x) % (i % 2 ? 100 : 5000));
    if (xorshift(x) % 2) bit_set(fast.flags, wf_icy_core);
    const int32_t zmid = static_cast<int32_t>(1 + xorshift(x) % 300);
    // Integer division: zmid 10 gives zin 8, the edges the hand-made tests below use.
    const int32_t zin = zmid * 82 / 100;
    // The copy is taken after world_mass, so both forms start from the same mass, gravity and
    // escape speed.
    world_record ext = fast;
    world_atmos(fast, zin, zmid);
    world_atmos_extended(ext, zin, zmid);
    const float a[2] = {fast.press, fast.atmret}, b[2] = {ext.press, ext.atmret};
    // The molecular limit and pressure class must match exactly too; ASSERT ends the test at the
    // first difference.
    ASSERT_TRUE(std::memcmp(a, b, sizeof a) == 0 && fast.ml == ext.ml && fast.atmcls == ext.atmcls)
        << "diam " << fast.diam << " dens " << int32_t(fast.dens) << " orbit " << fast.orbit << " zmid " << zmid
        << ": press " << a[0] << " atmret " << a[1] << ", extended " << b[0] << " " << b[1];
  }
  // Escape speeds v * 1.37 run up to about 4.1e6 cm/s, and the second argument cycles through 10
  // .. 106.
  for (int32_t v = 1; v < 3000000; v += 7)  // molecular limits over the escape speeds
    ASSERT_EQ(mol_limit(10, 10 + v % 97, v * 1.37f), mol_limit_extended(10, 10 + v % 97, v * 1.37f)) << v;
}

// Diameter 12756 km at density 10 tenths should give about 1 g, 1 Earth mass and 1.12e6 cm/s.
TEST(WorldChars, EarthLikeMass) {
  world_record w;
  w.diam = 12756;
  w.dens = 10;
  world_mass(w);
  EXPECT_NEAR(w.grav, 1.0, 0.01);
  EXPECT_NEAR(w.mass, 1.0, 0.01);
  EXPECT_NEAR(w.vesc, 1.12e6, 0.01e6);
  // Diameter 0 must give zero gravity, mass and escape speed.
  w.diam = 0;  // a ring
  world_mass(w);
  EXPECT_EQ(w.grav, 0.0f);
  EXPECT_EQ(w.mass, 0.0f);
  EXPECT_EQ(w.vesc, 0.0f);
}

// A zero second argument or a zero escape speed gives 121, the limit at which nothing is kept.
TEST(WorldChars, MolecularLimit) {
  EXPECT_NEAR(mol_limit(10, 10, 1116470), 6.37, 0.005);
  EXPECT_EQ(mol_limit(10, 0, 1116470), 121.0f);
  EXPECT_EQ(mol_limit(10, 10, 0), 121.0f);
}

TEST(WorldChars, AtmosphereOfReferenceWorlds) {
  for (const fx_world& f : worlds()) {
    // Belts, copies and moons of diameter 0 (rings) are left out.
    if (f.belt || f.copy || (f.moon && f.w.diam == 0)) continue;
    world_record w = fx_massive(f);
    world_atmos(w, f.zin, f.zmid);
    EXPECT_EQ(w.ml, f.w.ml) << f.label;
    EXPECT_EQ(w.atmret, f.w.atmret) << f.label;
    EXPECT_EQ(w.press, f.w.press) << f.label;
    EXPECT_EQ(w.atmcls, f.w.atmcls) << f.label;
  }
}

// With zero gravity the limit is 121, so the class is 6 (vacuum) and the pressure 0.
TEST(WorldChars, AtmosphereEdges) {
  world_record w;
  w.orbit = 10;
  w.grav = 0;  // a world that keeps nothing
  world_atmos(w, 8, 10);
  EXPECT_EQ(w.ml, 121);
  EXPECT_EQ(w.atmcls, 6);
  EXPECT_EQ(w.press, 0.0f);

  world_record big;  // ten Earth masses or more: massive
  big.orbit = 10;
  big.diam = 40000;
  big.dens = 10;
  world_mass(big);
  // ASSERT stops here unless the record reaches 10 Earth masses, so the pressure 900 and class 1
  // below are only checked on the massive branch.
  ASSERT_GE(big.mass, 10.0f);
  world_atmos(big, 8, 10);
  EXPECT_EQ(big.press, 900.0f);
  EXPECT_EQ(big.atmcls, 1);
}

TEST(WorldChars, TypeOfReferenceWorlds) {
  for (const fx_world& f : worlds()) {
    if (f.belt || f.copy) continue;
    world_record w = fx_with_air(f);
    world_type(w, f.zin, f.zout, f.zmid);
    // world_type gives 10 before the climate step, so any type that step may refine it into is
    // accepted.
    if (w.typ == 10)
      EXPECT_TRUE(climate_may_refine(f.w.typ)) << f.label << " typ " << int(f.w.typ);
    else
      EXPECT_EQ(w.typ, f.w.typ) << f.label;
  }
}

TEST(WorldChars, TypeOverrides) {
  struct {
    uint8_t atmcls;
    bool icy;
    int32_t orbit, diam;
    float mass;
    uint8_t want;
  } cases[] = {
      {1, true, 50, 60000, 300, 3},    {1, false, 8, 12000, 1, 4},
      {1, false, 10, 12000, 1, 21},    {1, false, 11, 12000, 1, 5},
      {2, true, 10, 12000, 1, 5},      {3, false, 12, 12000, 1, 10},
      {3, false, 13, 12000, 1, 13},    {5, false, 10, 12000, 1, 13},
      {6, true, 10, 12000, 1, 1},      {6, false, 10, 12000, 1, 2},
      {6, false, 10, 999, 0.01f, 7},   {6, false, 10, 0, 0, 19},
      {1, true, 50, 90000, 3181, 20},
  };
  // Zone edges are fixed at 8, 12 and 10, so the orbits 8 .. 13 of the rows fall on and around
  // them; the rows vary pressure class, icy bit, orbit, diameter and mass.
  for (const auto& c : cases) {
    world_record w;
    w.atmcls = c.atmcls;
    if (c.icy) bit_set(w.flags, 1);
    w.orbit = c.orbit;
    w.diam = c.diam;
    w.mass = c.mass;
    world_type(w, 8, 12, 10);
    EXPECT_EQ(w.typ, c.want) << int(c.atmcls) << " " << c.orbit << " " << c.diam;
  }
}

TEST(WorldChars, CompositionOfReferenceWorlds) {
  for (const fx_world& f : worlds()) {
    if (f.belt || f.copy) continue;
    EXPECT_EQ(world_comp(f.w), f.w.comp) << f.label;
  }
}

TEST(WorldChars, CompositionFallbackChecksTheMolecularLimit) {
  world_record w;
  w.grav = 1;
  w.press = 0.1f;
  w.atmcls = 5;
  w.typ = 9;
  w.dice[46] = 11;  // chlorine, weight 78
  w.ml = 78;
  // At limit 78 the gas of weight 78 is kept and the answer is 5, chlorine; at 79 it falls back to
  // 3, carbon dioxide; pressure 0.0009, below the vacuum bound of 0.001, gives 1, none.
  EXPECT_EQ(world_comp(w), 5);
  w.ml = 79;
  EXPECT_EQ(world_comp(w), 3);
  w.press = 0.0009f;
  EXPECT_EQ(world_comp(w), 1);
}

TEST(WorldChars, MineralsOfReferenceWorlds) {
  for (const fx_world& f : worlds()) {
    if (!f.moon && (f.w.typ == 3 || f.w.typ == 20)) continue;  // cleared by the driver
    world_record w = fx_blank(f);
    // A belt passes -1 for its diameter.
    world_minerals(w, f.belt ? -1 : f.w.diam, f.w.dens);
    EXPECT_EQ(w.mineral, f.w.mineral) << f.label;
  }
}

TEST(WorldChars, MineralCapOfABelt) {
  world_record w;
  w.dice[88] = 70;
  for (int32_t k = 89; k <= 92; ++k) w.dice[k] = 1;
  world_minerals(w, -1, 14);  // x = 14 * 12000 / 2000 = 84
  EXPECT_EQ(w.mineral[1], 74);  // 94 is above the cap of 70: (94 - 70) / 5 + 70
  EXPECT_EQ(w.mineral[2], 25);  // 1 + 84 - 60
  EXPECT_EQ(w.mineral[3], 13);  // 25 above the cap of 10: 15 / 5 + 10
  // The ring case reads its density from slot 87; slot 88 keeps its cap of 70 from above.
  w.dice[87] = 2;
  world_minerals(w, 0, 99);  // a ring: diam 1000, dens slot 87 + 3 = 5, x = 2.5
  EXPECT_EQ(w.mineral[1], 12);  // trunc(70 + 2.5 - 60)
  EXPECT_EQ(w.mineral[2], 1);
}

TEST(WorldChars, MoonsOfReferencePlanets) {
  for (const fx_world& f : worlds()) {
    if (!is_planet(f)) continue;
    EXPECT_EQ(moon_count(f.w), f.nmoons) << f.label;
  }
}

TEST(WorldChars, MoonOrbitsOfReferenceMoons) {
  for (const fx_world& f : worlds()) {
    if (!f.moon) continue;
    if (f.copy && f.w.dice[7] <= 1) continue;  // a Roche copy sits at 1.225 diameters
    // A moon's orbit is measured against its planet's diameter.
    EXPECT_EQ(moon_orbk(moon_orbit_factor(f.w), f.planet_diam), f.orbk) << f.label;
  }
}

TEST(WorldChars, MoonOrbitEqualsItsExtendedPrecisionForm) {
  // Every factor (1 .. 160) with every planet diameter the generators make,
  // then larger diameters.
  auto same = [](int32_t factor, int32_t pdiam) {
    const int32_t a = moon_orbk(factor, pdiam), b = moon_orbk_extended(factor, pdiam);
    if (a == b) return true;
    ADD_FAILURE() << "factor " << factor << " diameter " << pdiam << ": " << a << ", extended " << b;
    return false;
  };
  // 160 factors by 310001 diameters, about 50 million pairs.
  for (int32_t factor = 1; factor <= 160; ++factor)
    for (int32_t pdiam = 0; pdiam <= 310000; ++pdiam)
      if (!same(factor, pdiam)) return;
  uint32_t x = 715827883u;
  for (int32_t i = 0; i < 200000; ++i)
    if (!same(static_cast<int32_t>(1 + xorshift(x) % 160), static_cast<int32_t>(xorshift(x) >> 8))) return;
}

TEST(WorldChars, OrbitShapeOfReferenceWorlds) {
  for (const fx_world& f : worlds()) {
    if (f.belt) continue;
    world_record w = fx_blank(f);
    // world_ecc fills eccentricity, argument of periapsis and node on a blank record, while tilt
    // and inclination are read straight from the fixture record.
    world_ecc(w);
    EXPECT_EQ(w.ecc, f.w.ecc) << f.label;
    EXPECT_EQ(w.argp, f.w.argp) << f.label;
    EXPECT_EQ(w.node, f.w.node) << f.label;
    EXPECT_EQ(world_tilt(f.w), f.w.tilt) << f.label;
    // A moon's inclination depends on its distance round the planet, a planet's on its orbit round
    // the star.
    EXPECT_EQ(world_incl(f.w, f.moon ? f.orbk : f.w.orbit), f.w.incl) << f.label;
  }
}

TEST(WorldChars, InclinationEqualsItsExtendedPrecisionForm) {
  // Every slot value a die can give (and past the table) at the orbits of
  // the table and the first knots above it; three slots at every moon
  // distance (the series between the knots, to 65535 and past it); then
  // at any orbit.
  world_record w;
  // Only slot 47 changes between calls, so each mismatch names the slot value and orbit that
  // caused it.
  auto same = [&w](int32_t slot, int32_t o) {
    w.dice[47] = static_cast<uint16_t>(slot);
    const int32_t a = world_incl(w, o), b = world_incl_extended(w, o);
    if (a == b) return true;
    ADD_FAILURE() << "slot " << slot << " orbit " << o << ": " << a << ", extended " << b;
    return false;
  };
  for (int32_t slot = 0; slot <= 130; ++slot)
    for (int32_t o = 0; o < 5000; ++o)
      if (!same(slot, o)) return;
  for (int32_t slot : {2, 47, 100})
    for (int32_t o = 5000; o < 70000; ++o)
      if (!same(slot, o)) return;
  uint32_t x = 521288629u;
  for (int32_t i = 0; i < 200000; ++i)
    if (!same(static_cast<int32_t>(xorshift(x) % 101), static_cast<int32_t>(xorshift(x) >> 1))) return;
}

TEST(WorldChars, TiltBands) {
  world_record w;
  struct {
    uint16_t s63, s64, s65, s66;
    uint8_t want;
  } cases[] = {
      {2, 2, 1, 2, 0},     {2, 12, 1, 2, 10},  {3, 7, 1, 2, 5},     {11, 2, 1, 2, 40},
      {11, 12, 1, 2, 50},  {12, 2, 1, 2, 50},  {12, 2, 4, 12, 90},
  };
  // Each row sets slots 63 .. 66 and the tilt expected from them.
  for (const auto& c : cases) {
    w.dice[63] = c.s63;
    w.dice[64] = c.s64;
    w.dice[65] = c.s65;
    w.dice[66] = c.s66;
    EXPECT_EQ(world_tilt(w), c.want) << c.s63 << " " << c.s64;
  }
}
