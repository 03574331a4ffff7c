#include "generation/climate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/maths.h"
#include "generation/dice.h"
#include "generation/stars.h"
#include "generation/world_chars.h"
#include "tests/fixture_worlds.h"
#include "tests/xorshift.h"

namespace {

const std::vector<fx_world>& worlds() {
  static const std::vector<fx_world> all = fx_load_worlds();
  return all;
}

// What the climate step starts from: the fixture's fields up to the type.
world_record before_climate(const fx_world& f) {
  world_record w = fx_with_air(f);
  world_type(w, f.zin, f.zout, f.zmid);
  return w;
}

// The planet's orbital period in days, as the planet driver works it out.
int32_t period_days(const fx_world& f) {
  const float au = static_cast<float>(f.w.orbit / 10.0L);
  return mround(static_cast<double>(sqrtl(spow(au, 3.0f) / static_cast<long double>(f.star_mass)) * 365));
}

}  // namespace

TEST(Climate, ReferenceWorlds) {
  for (const fx_world& f : worlds()) {
    if (f.belt || f.copy) continue;
    world_record w = before_climate(f);
    world_climate(w, f.zin, f.zout, f.efflum);
    EXPECT_EQ(w.typ, f.w.typ) << f.label;
    EXPECT_EQ(w.wkind, f.w.wkind) << f.label;
    EXPECT_EQ(w.temp, f.w.temp) << f.label;
    EXPECT_EQ(w.water, f.w.water) << f.label;
    EXPECT_EQ(w.ice, f.w.ice) << f.label;
    EXPECT_EQ(w.cloud, f.w.cloud) << f.label;
    EXPECT_EQ(w.albedo, f.w.albedo) << f.label;
  }
}

// A world of the dice of `seed` at `orbit` round a star of one solar luminosity
// (zones 8, 10, 12), made up to its type as the planet driver does.
static world_record sun_world(int32_t seed, int32_t orbit) {
  world_record w;
  for (int32_t& p : w.preset) p = -1;
  world_roll(seed, w.dice);
  w.orbit = orbit;
  world_size(w, 12);
  world_mass(w);
  world_atmos(w, 8, 10);
  world_type(w, 8, 12, 10);
  return w;
}

TEST(Climate, SwingingClimateStopsAfterTheThousandAndFirstPass) {
  // This desert swings between 21 C (clouds 22, albedo 27) after odd passes
  // and 18 C (clouds 27, albedo 30) after even ones, for ever.
  world_record w = sun_world(63352, 9);
  ASSERT_EQ(w.typ, 13);
  world_climate(w, 8, 12, 1.0f);
  EXPECT_EQ(w.temp, 21);
  EXPECT_EQ(w.cloud, 22);
  EXPECT_EQ(w.albedo, 27);
  EXPECT_EQ(w.ice, 1);

  // A Dense Terran world that never settles is refined from its last pass:
  // 35 C with 8 % water is Arid.
  world_record t = sun_world(712710, 11);
  ASSERT_EQ(t.typ, 10);
  ASSERT_EQ(t.atmcls, 2);
  world_climate(t, 8, 12, 1.0f);
  EXPECT_EQ(t.typ, 8);
  EXPECT_EQ(t.temp, 35);
  EXPECT_EQ(t.water, 8);
}

TEST(Climate, BeltTemperatures) {
  for (const fx_world& f : worlds()) {
    if (!f.belt) continue;
    EXPECT_EQ(world_temp(f.w.orbit, 1, f.w.typ, 7, f.efflum), f.w.temp) << f.label;
    EXPECT_EQ(world_incl(f.w, f.w.orbit), f.w.incl) << f.label;
  }
}

TEST(Climate, RotationOfReferencePlanets) {
  for (const fx_world& f : worlds()) {
    if (f.moon || f.belt) continue;
    planet_record p;
    static_cast<world_record&>(p) = f.w;
    p.nmoons = f.nmoons;
    p.rot = -5;
    p.flags = static_cast<uint8_t>(f.w.flags ^ 2);  // the step decides the lock bit
    world_rotation(p, period_days(f), f.star_mass);
    EXPECT_EQ(p.rot, f.w.rot) << f.label;
    EXPECT_EQ(p.flags, f.w.flags) << f.label;
  }
}

TEST(Climate, EarthSizedOceanWorldTurnsInADay) {
  planet_record p;
  p.diam = 12756;
  p.mass = 1;
  p.dens = 10;
  p.grav = 1;
  p.wkind = 5;
  p.nmoons = 1;
  p.typ = 12;
  p.orbit = 10;  // (10 / orbit)^0.27 = 1 with a star of one solar mass
  world_rotation(p, 365, 1.0f);
  EXPECT_EQ(p.rot, 24);
  EXPECT_FALSE(bit_test(p.flags, 2));
  p.nmoons = 0;  // k 0.19 instead of 0.33: a faster spin
  world_rotation(p, 365, 1.0f);
  EXPECT_EQ(p.rot, 18);
}

TEST(Climate, CloseInPlanetsAreLocked) {
  planet_record p;
  p.diam = 12756;
  p.mass = 1;
  p.grav = 1;
  p.typ = 2;
  p.orbit = 4;  // inside 5 x M tenths of an AU
  world_rotation(p, 90, 1.0f);
  EXPECT_EQ(p.rot, 24 * 90);
  EXPECT_TRUE(bit_test(p.flags, 2));
  p.ecc = 200;  // a lock from a zero rotation is not shortened
  world_rotation(p, 90, 1.0f);
  EXPECT_EQ(p.rot, 24 * 90);
  p.orbit = 10;  // a slow spinner locked by its orbit is shortened
  p.mass = 0.01f;
  world_rotation(p, 1, 1.0f);
  EXPECT_EQ(p.rot, mround(static_cast<double>(24 * 0.8L / 1.2L)));
  EXPECT_TRUE(bit_test(p.flags, 2));
}

TEST(Climate, WaterPotentialAboveThirty) {
  // (12750 / 12750)^2 * 71 * 1 = 71 before the heat divides it.
  struct {
    int32_t temp, want;
  } cases[] = {{30, 71}, {31, 20}, {36, 14}, {41, 7}, {51, 3}, {61, 0}};
  for (const auto& c : cases) EXPECT_EQ(water_potential(12750, c.temp, 1.0f), c.want) << c.temp;
  EXPECT_EQ(water_potential(1275, 0, 1.0f), 100);
  EXPECT_EQ(water_potential(100, 0, 1000.0f), 100);  // capped at 10000 first
}

TEST(Climate, IceCover) {
  for (int32_t t : {-200, -35, 0, 20, 55, 80}) EXPECT_EQ(ice_cover(0, t), 0) << t;
  EXPECT_EQ(ice_cover(60, -35), 90);
  EXPECT_EQ(ice_cover(100, -35), 100);
  EXPECT_EQ(ice_cover(100, 55), 0);
  EXPECT_EQ(ice_cover(100, 20), mround(static_cast<double>(spow(35.0f / 90, 5.0f) * 100.0L)));
}

TEST(Climate, CloudCover) {
  EXPECT_EQ(cloud_cover(20, 50, 10, 19.0f), 0);   // the air cannot hold water vapour
  EXPECT_EQ(cloud_cover(20, 50, 1, 19.0f), 100);  // ice worlds keep heavier gases
  EXPECT_EQ(cloud_cover(600, 0, 10, 5.0f), 100);  // x >= 40
  EXPECT_EQ(cloud_cover(15, 100, 10, 5.0f), 70);  // e^0 * 0.7
  EXPECT_EQ(cloud_cover(15, 0, 10, 5.0f), 0);
}

TEST(Climate, AlbedoSumsInEightBits) {
  world_record w;
  w.dice[79] = 25;  // clouds 70 %
  w.dice[80] = 10;
  w.dice[81] = 10;  // land 15 %
  w.dice[82] = 20;  // water 21 %
  w.dice[83] = 80;
  w.dice[84] = 20;  // ice 80 %
  // Water 30, ice 60, land 10 under clouds 100: each loses 33, so only ice
  // shows (27). ca mround(100 * 70 / 100) = 70, ia mround(27 * 80 / 100) = 22.
  EXPECT_EQ(world_albedo(w, 30, 100, 1.0f, 60), 92);
  // Without air the ice uses slot 83: mround(27 * 90 / 100) = 24.
  EXPECT_EQ(world_albedo(w, 30, 100, 0.0f, 60), 94);
  // Water 50, ice 20, land 30: water keeps 17, wa mround(17 * 21 / 100) = 4.
  EXPECT_EQ(world_albedo(w, 50, 100, 1.0f, 20), 74);
  // All ice, no clouds: 100 * 90 / 100.
  EXPECT_EQ(world_albedo(w, 0, 0, 0.0f, 100), 90);
}

// The albedo as written out in extended precision: every share an
// extended quotient rounded by mround.
uint8_t albedo_extended(const world_record& w, uint8_t c, uint8_t cl, float press, uint8_t i) {
  auto hr = [](int32_t n) { return mround(static_cast<double>(n / 100.0L)); };
  uint8_t land = static_cast<uint8_t>(100 - c - i);
  const int32_t n = (c != 0) + (i != 0) + (land != 0);
  const uint8_t s = static_cast<uint8_t>(mround(static_cast<double>(static_cast<long double>(cl) / n)));
  const uint8_t ca = static_cast<uint8_t>(hr(cl * (wslot(w, 79) + 45)));
  land = s > land ? 0 : static_cast<uint8_t>(land - s);
  c = s >= c ? 0 : static_cast<uint8_t>(c - s);
  i = s >= i ? 0 : static_cast<uint8_t>(i - s);
  const uint8_t la = static_cast<uint8_t>(press == 0 ? hr(land * (wslot(w, 80) + 1)) : hr(land * (wslot(w, 81) + 5)));
  const uint8_t wa = static_cast<uint8_t>(hr(c * (wslot(w, 82) + 1)));
  const uint8_t ia = static_cast<uint8_t>(press == 0 ? hr(i * (wslot(w, 83) + 10)) : hr(i * (wslot(w, 84) + 60)));
  return static_cast<uint8_t>(la + ca + wa + ia);
}

TEST(Climate, AlbedoEqualsItsExtendedPrecisionForm) {
  for (int32_t n = -300; n <= 40000; ++n)
    ASSERT_EQ(hundredths_round(n), mround(static_cast<double>(n / 100.0L))) << n;
  // Every cover a step forms, under the lowest and highest albedo dice.
  for (uint16_t die : {1, 90}) {
    world_record w;
    for (int32_t k = 79; k <= 84; ++k) w.dice[k] = die;
    for (float press : {0.0f, 1.0f})
      for (int32_t c = 0; c <= 100; ++c)
        for (int32_t i = 0; c + i <= 100; ++i)
          for (int32_t cl = 0; cl <= 255; ++cl)
            ASSERT_EQ(world_albedo(w, c, cl, press, i), albedo_extended(w, c, cl, press, i))
                << c << " " << cl << " " << i << " " << die;
  }
}

TEST(Climate, LightTenthsEqualTheirExtendedPrecisionForm) {
  // Around every luminosity whose root is a whole number of tenths (the
  // exact squares among them), a few 32-bit steps either side; then random
  // luminosities from 2^-40 to 2^40.
  auto same = [](float lumin) {
    const int32_t a = light_tenths(lumin), b = light_tenths_extended(lumin);
    if (a == b) return true;
    ADD_FAILURE() << "lumin " << lumin << ": " << a << ", extended " << b;
    return false;
  };
  for (int32_t n = 0; n <= 200000; ++n) {
    float l = static_cast<float>(n / 10.0L * (n / 10.0L));
    for (int32_t k = 0; k < 4; ++k) l = std::nextafter(l, 0.0f);
    for (int32_t k = 0; k < 8; ++k, l = std::nextafter(l, INFINITY))
      if (!same(l)) return;
  }
  uint32_t x = 1234567u;
  for (int32_t i = 0; i < 1000000; ++i) {
    const float mantissa = 1 + static_cast<float>(xorshift(x) >> 9) * 0x1p-23f;
    if (!same(std::ldexp(mantissa, static_cast<int32_t>(xorshift(x) % 80) - 40))) return;
  }
}

TEST(Climate, TemperatureEqualsItsExtendedPrecisionForm) {
  int64_t checked = 0;
  auto same = [&](long double light, uint8_t cls, uint8_t typ, int32_t alb) {
    ++checked;
    const int32_t fast = world_temp_lit(light, cls, typ, alb);
    const int32_t ext = world_temp_lit_extended(light, cls, typ, alb);
    if (fast == ext) return true;
    ADD_FAILURE() << "light " << static_cast<double>(light) << " cls " << int32_t(cls) << " typ "
                  << int32_t(typ) << " alb " << alb << ": " << fast << ", extended " << ext;
    return false;
  };
  // The lights of orbits 1 .. 2000 round stars of every brightness, under
  // every albedo and pressure class.
  uint32_t x = 1234567u;
  for (int32_t orbit = 1; orbit <= 2000; ++orbit) {
    const float lumin = std::ldexp(1.0f + (xorshift(x) >> 9) * 0x1p-23f, static_cast<int>(xorshift(x) % 40) - 20);
    const long double light = world_light(orbit, lumin);
    for (uint8_t cls = 0; cls <= 7; ++cls)
      for (int32_t alb = 0; alb < 256; ++alb) {
        const uint8_t typ = orbit % 2 ? 4 : 10;
        if (!same(light, cls, typ, alb)) return;
        // From the orbit, with the light in doubles.
        ASSERT_EQ(world_temp(orbit, cls, typ, alb, lumin), world_temp_lit_extended(light, cls, typ, alb))
            << "orbit " << orbit << " lumin " << lumin << " alb " << alb;
      }
  }
  // Lights that put the temperature within a few units in the last place
  // of a whole degree, from both sides, where the extended form decides.
  for (int32_t t = -280; t <= 400; ++t)
    for (int32_t alb = 0; alb <= 100; alb += 5) {
      const long double f = spow(static_cast<float>((1 - alb / 100.0L) / 0.7L), 0.25f);
      const long double exact = (t + 273.0L) / (263 * f * static_cast<long double>(1.1f));  // class 4
      for (int32_t k = -64; k <= 64; ++k)  // a unit of 2^-64 and of 2^-52 at a time
        if (!same(exact + k * exact * 0x1p-64L, 4, 10, alb) || !same(exact + k * exact * 0x1p-52L, 4, 10, alb))
          return;
    }
  EXPECT_GT(checked, 4000000);
}

TEST(Climate, CloudCoverEqualsItsExtendedPrecisionForm) {
  // Every temperature of the tables and beyond, every cover, both kinds.
  for (uint8_t typ : {1, 10})
    for (int32_t temp = -1300; temp <= 1300; ++temp)
      for (int32_t c = 0; c <= 100; ++c)
        ASSERT_EQ(cloud_cover(temp, c, typ, 1.0f), cloud_cover_extended(temp, c, typ, 1.0f))
            << temp << " " << c << " " << int32_t(typ);
}

TEST(Climate, TerranRefinement) {
  // A Standard Terran world whose water cover and temperature are fixed by
  // its dice and star: steer the outcome with the luminosity.
  struct {
    int32_t c, temp;
    uint8_t cls;
    uint8_t typ, wkind;
    int32_t water, temp_after;
  } cases[] = {
      {75, 26, 3, 11, 5, 75, 26},  {75, 25, 3, 10, 5, 75, 25},  {75, 4, 3, 23, 5, 75, 4},
      {75, -6, 3, 14, 6, 75, -6},  {10, 20, 3, 8, 5, 10, 20},   {30, 20, 3, 9, 5, 30, 20},
      {95, 20, 3, 12, 5, 95, 20},  {30, 36, 3, 22, 5, 30, 36},  {19, 36, 3, 8, 5, 19, 36},
      {30, 45, 2, 22, 5, 51, 25},  {30, 61, 2, 21, 1, 0, 61},   {30, 80, 2, 21, 1, 0, 80},
  };
  for (const auto& c : cases) {
    world_record w;
    w.typ = 10;
    w.atmcls = c.cls;
    w.temp = c.temp;
    w.wkind = 5;
    w.dice[86] = 1;
    int32_t water = c.c;
    world_terran_refine(w, water);
    EXPECT_EQ(w.typ, c.typ) << c.c << " " << c.temp;
    EXPECT_EQ(w.wkind, c.wkind) << c.c << " " << c.temp;
    EXPECT_EQ(water, c.water) << c.temp;
    EXPECT_EQ(w.temp, c.temp_after) << c.c << " " << c.temp;
  }
}

TEST(Climate, RingsAndGasGiants) {
  world_record ring;
  ring.typ = 19;
  ring.orbit = 50;
  ring.atmcls = 6;
  world_climate(ring, 8, 12, 1.0f);
  EXPECT_EQ(ring.albedo, 50);
  EXPECT_EQ(ring.ice, 30);
  EXPECT_EQ(ring.cloud, 0);
  EXPECT_EQ(ring.wkind, 3);

  world_record giant;
  giant.typ = 3;
  giant.orbit = 50;
  giant.atmcls = 1;
  giant.grav = 2.5f;
  giant.dice[85] = 7;
  world_climate(giant, 8, 12, 1.0f);
  EXPECT_EQ(giant.albedo, 47);
  EXPECT_EQ(giant.cloud, 100);
  EXPECT_EQ(giant.water, 0);
  EXPECT_EQ(giant.wkind, 4);
}

TEST(Climate, OxygenPressure) {
  EXPECT_EQ(oxygen_press(0, 70, 2, 1.0f), 0.2f);
  EXPECT_EQ(oxygen_press(80, 70, 2, 1.0f), static_cast<float>(static_cast<float>(22 / 3.0L) / 100.0L));
  EXPECT_EQ(oxygen_press(0, 70, 3, 1.0f), 0.0f);
  EXPECT_EQ(oxygen_press(100, 100, 2, 2.0f), static_cast<float>(52 / 100.0L));
}

TEST(Climate, MagneticField) {
  // (10 * 1 * 5.5 / 100)^2 = 0.3025, times 24 / 24 when it turns.
  EXPECT_EQ(mag_field(false, 10, 10, 24, 1.0f), static_cast<float>(0.55L * 0.55L));
  EXPECT_EQ(mag_field(true, 10, 10, 2400, 1.0f), static_cast<float>(0.55L * 0.55L));
  EXPECT_EQ(mag_field(false, 10, 10, 12, 1.0f), static_cast<float>(0.55L * 0.55L * 2));
  // Gas giants: dens * mass * 5.5 / 10 * (2.5 / rot) / 10.
  EXPECT_EQ(mag_field(false, 4, 3, 10, 100.0f), static_cast<float>(220.0L * 0.25L / 10));
}

TEST(Climate, DayAndNightSwings) {
  star_record star;
  star.efflum[1] = 1.0f;
  // Standard air at 1 AU, 24 h: day 0.5 * 1 * 24 / 2 = 6, night 24 * 1 / 2 = 12.
  const auto s = day_night(10, 1, star, 15, 24, 3);
  EXPECT_EQ(s.day, 6);
  EXPECT_EQ(s.night, 12);
  // A slow vacuum world: both capped by the temperature (K 288).
  const auto v = day_night(10, 1, star, 15, -2000, 6);
  EXPECT_EQ(v.day, static_cast<int32_t>(288 * 0.1L));
  EXPECT_EQ(v.night, static_cast<int32_t>(288 * static_cast<long double>(0.8f)));
  // A bright star and a day of a quarter million years still caps cleanly,
  // and the warming never lifts the surface above 2000 K.
  star.efflum[2] = 30000.0f;
  const auto hot = day_night(1, 2, star, 1500, 2000000000, 6);
  EXPECT_EQ(hot.day, 2000 - 1773);
  EXPECT_EQ(hot.night, static_cast<int32_t>(1773 * static_cast<long double>(0.8f)));
}

TEST(Climate, RotationOrbitFactorEqualsItsExtendedPrecisionForm) {
  // Orbits of every size against star masses from the lightest dwarf to
  // the heaviest giant, bit for bit.
  uint32_t x = 3141592653u;
  int64_t checked = 0;
  for (int32_t i = 0; i < 600000; ++i, ++checked) {
    const int32_t orbit = i < 100000 ? i : static_cast<int32_t>(xorshift(x) % 2000000);
    const float M = std::ldexp(1.0f + (xorshift(x) >> 9) * 0x1p-23f, static_cast<int>(xorshift(x) % 16) - 8);
    const float want = static_cast<float>(expl(0.27L * logl(10.0L / orbit)) / M);
    const float got = rotation_orbit_factor(orbit, M);
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << orbit << " " << M << ": " << got << " " << want;
  }
  EXPECT_GT(checked, 500000);
}
