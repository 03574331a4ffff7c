// The stars of a system: dice, power, kinds, masses, draw order, zones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "base/maths.h"
#include "generation/stars.h"
#include "tests/xorshift.h"
#include "universe/records.h"

namespace {

// The generator state after n draws from `seed`.
uint32_t after_draws(uint32_t seed, int32_t n) {
  for (int32_t i = 0; i < n; ++i) seed = seed * 1103515245u + 12345u;
  return seed;
}

star_record stars_from(uint32_t seed) {
  star_record s{};
  rnd_seed = seed;
  star_generate(s);
  return s;
}

bool same_stars(const star_record& a, const star_record& b) {
  return a.nstars == b.nstars && a.lifecls == b.lifecls && a.kind == b.kind && a.digit == b.digit &&
         a.mass == b.mass && a.lum == b.lum && a.efflum == b.efflum && a.zin == b.zin &&
         a.zmid == b.zmid && a.zout == b.zout && a.sep == b.sep;
}

}  // namespace

TEST(Stars, RollSumsDiceAndZeroDiceDrawNothing) {
  rnd_seed = 1;
  EXPECT_EQ(roll(6, 0), 0);
  EXPECT_EQ(rnd_seed, 1u);
  // rnd_int(6) from seed 1 gives 1, 3, 1: dice 2, 4, 2.
  EXPECT_EQ(roll(6, 3), 8);
  EXPECT_EQ(rnd_seed, after_draws(1, 3));
  rnd_seed = 77;
  for (int32_t i = 0; i < 2000; ++i) {
    const uint16_t r = roll(20, 1);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 20);
  }
}

TEST(Stars, PowerOfPositiveBasesOnly) {
  EXPECT_EQ(spow(-2.0f, 3.0f), 0.0f);
  EXPECT_EQ(spow(0.0f, 0.5f), 0.0f);
  EXPECT_EQ(spow(8.0f, 0.33333334f), 2.0f);
  EXPECT_EQ(spow(2.0f, 10.0f), 1024.0f);
}

TEST(Stars, PowerEqualsItsExtendedPrecisionForm) {
  // Every base the generators form from whole numbers, for their exponents:
  // diameters / 2000 cubed (masses), orbits / 10 cubed (periods) and to the
  // 0.2 (inclinations), the inclination and climate table domains; then
  // random bases of every size with random exponents, and the exact powers.
  int64_t checked = 0;
  auto same = [&](float b, float e) {
    ++checked;
    const float fast = spow(b, e), ext = spow_extended(b, e);
    if (std::memcmp(&fast, &ext, sizeof fast) == 0) return true;
    ADD_FAILURE() << "spow(" << b << ", " << e << ") = " << fast << ", extended " << ext;
    return false;
  };
  for (int32_t d = 0; d <= 400000; ++d)
    if (!same(static_cast<float>(d / 2000.0L), 3.0f)) return;
  for (int32_t o = 0; o <= 70000; ++o)
    if (!same(static_cast<float>(o / 10.0L), 3.0f) || !same(static_cast<float>(o / 10.0L), 0.2f)) return;
  for (int32_t s = 0; s <= 200; ++s)
    if (!same(static_cast<float>((s - 1) / 100.0L), 0.077f)) return;
  for (int32_t t = -200; t <= 200; ++t)
    if (!same(static_cast<float>((55 - t) / 90.0L), 5.0f) ||
        !same(static_cast<float>((1 - t / 100.0L) / 0.7L), 0.25f))
      return;
  const float exps[] = {3.0f, 0.33333334f, 0.2f, 0.077f, 0.25f, 5.0f, 0.5f, -1.5f, 4.0f, -4.0f, 10.0f};
  uint32_t x = 2463534242u;
  for (int32_t i = 0; i < 1000000; ++i) {
    // Bases from 2^-70 to 2^70, and exponents from the list or anywhere in [-4, 4].
    const float b = std::ldexp(1.0f + (xorshift(x) >> 9) * 0x1p-23f, static_cast<int>(xorshift(x) % 141) - 70);
    const float e = i % 2 ? exps[xorshift(x) % std::size(exps)] : (xorshift(x) >> 8) * 0x1p-21f - 4.0f;
    if (!same(b, e)) return;
  }
  for (float b : {1.0f, 2.0f, 4.0f, 0.5f, 10.0f, 1e-30f, 3e38f, INFINITY})
    for (float e : {0.0f, 1.0f, 2.0f, 3.0f, 0.5f, -1.0f})
      if (!same(b, e)) return;
  EXPECT_GT(checked, 1500000);
}

TEST(Stars, LoneG2StarHasTheSunsZones) {
  const star_record s = stars_from(545);  // a seed whose system is one G2 star
  ASSERT_EQ(s.nstars, 1);
  ASSERT_EQ(s.kind[1], 5);
  ASSERT_EQ(s.digit[1], 2);
  EXPECT_EQ(s.mass[1], 1.0f);
  EXPECT_EQ(s.lum[1], 1.0f);
  EXPECT_EQ(s.efflum[1], 1.0f);
  EXPECT_EQ(s.zin[1], 8);
  EXPECT_EQ(s.zmid[1], 10);
  EXPECT_EQ(s.zout[1], 12);
}

TEST(Stars, BlueGiantOfDigitNine) {
  const star_record s = stars_from(4000);  // primary of kind 11, digit 9
  ASSERT_EQ(s.kind[1], 11);
  ASSERT_EQ(s.digit[1], 9);
  EXPECT_EQ(s.mass[1], 14.7f);
  EXPECT_EQ(s.lum[1], 18800.0f);
  EXPECT_EQ(s.nstars, 1);  // kinds above 7 keep no companions
}

TEST(Stars, DroppedCompanionsAreStillDrawn) {
  // Seed 62: the first roll asks for three stars, the primary is of kind 9.
  rnd_seed = 62;
  ASSERT_GE(roll(10, 1), 9);
  const star_record s = stars_from(62);
  ASSERT_EQ(s.kind[1], 9);
  EXPECT_EQ(s.nstars, 1);
  EXPECT_EQ(s.digit[1], 0);
  EXPECT_EQ(s.mass[1], 0.8f);
  EXPECT_EQ(s.lum[1], 0.001f);
  // Companions were drawn and kept their kind rule: never below the primary.
  EXPECT_GE(s.kind[2], 9);
  EXPECT_GE(s.kind[3], 9);
  EXPECT_GE(s.sep[2], 11);
  EXPECT_GE(s.sep[3], 11);
  // Draws: the count; primary kind, digit, r; two companions with kind,
  // digit, r and one separation each (rolls from 201 up pick no second
  // roll, and kinds 9 and 10 draw no luminosity); the lifecls draw.
  EXPECT_EQ(rnd_seed, after_draws(62, 1 + 3 + 4 + 4 + 1));
  // Zones of a lone kind-9 star: zmid is never 0.
  EXPECT_EQ(s.zin[1], 0);
  EXPECT_EQ(s.zmid[1], 1);
  EXPECT_EQ(s.zout[1], 0);
}

TEST(Stars, GeneratedSystemsKeepTheirInvariants) {
  for (uint32_t seed = 0; seed < 20000; ++seed) {
    const star_record s = stars_from(seed * 2654435761u);
    ASSERT_GE(s.nstars, 1);
    ASSERT_LE(s.nstars, 3);
    const uint8_t k1 = s.kind[1];
    if (k1 > 7 || k1 == 1) {
      ASSERT_EQ(s.nstars, 1) << seed;
    }
    for (int32_t i = 1; i <= s.nstars; ++i) {
      ASSERT_GE(s.kind[i], 1);
      ASSERT_LE(s.kind[i], 23);
      ASSERT_NE(s.kind[i], 14);
      ASSERT_GE(s.kind[i], k1) << seed;
      ASSERT_LE(s.digit[i], 9);
      ASSERT_GE(s.lum[i], 0.0f);
      ASSERT_GE(s.zmid[i], 1);
      ASSERT_LE(s.zin[i], s.zout[i]);
    }
    for (int32_t i = 2; i <= s.nstars; ++i) {
      ASSERT_GE(s.sep[i], 11);
      ASSERT_LE(s.sep[i], 1000);
      ASSERT_GT(s.efflum[i], s.lum[i]);  // the primary always shines on a companion
    }
    if (k1 >= 1 && k1 <= 12) {
      ASSERT_LE(s.lifecls, 59);
    }
  }
}

TEST(Stars, SystemStarsReseedFromTheIdUnlessGenerated) {
  sysrec sys;
  sys.id = -1198271735;  // B0x0 of galaxy 0
  rnd_seed = 12345;
  sys_stars(sys);
  const star_record once = sys.star;
  EXPECT_EQ(once.kind[1], 7);
  EXPECT_EQ(once.digit[1], 2);
  EXPECT_EQ(once.lifecls, 39);
  const uint32_t left = rnd_seed;
  rnd_seed = 999;
  sys_stars(sys);
  EXPECT_EQ(rnd_seed, left);  // the same sequence, not restored
  EXPECT_TRUE(same_stars(sys.star, once));

  sys.gen = true;
  sys.star = star_record{};
  rnd_seed = 5;
  sys_stars(sys);
  EXPECT_EQ(rnd_seed, 5u);
  EXPECT_EQ(sys.star.nstars, 0);
}
