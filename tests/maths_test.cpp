#include <gtest/gtest.h>

#include <cmath>

#include "base/maths.h"
#include "tests/xorshift.h"

TEST(Random, SequenceFromSeedZero) {
  rnd_seed = 0;
  const uint32_t seeds[] = {12345u, 3554416254u, 2802067423u, 3596950572u, 229283573u};
  for (uint32_t want : seeds) {
    double r = rnd_real();
    EXPECT_EQ(rnd_seed, want);
    EXPECT_EQ(r, want / 4294967296.0);
  }
}

TEST(Random, IntDrawsRoundTiesToEvenAndStayInRange) {
  rnd_seed = 1;
  EXPECT_EQ(rnd_int(6), 1);
  EXPECT_EQ(rnd_int(6), 3);
  EXPECT_EQ(rnd_int(6), 1);
  uint32_t before = rnd_seed;
  EXPECT_EQ(rnd_int(1), 0);
  EXPECT_NE(rnd_seed, before);  // still advances
  // With n = 3 a draw of exactly 0.25 gives 0 and 0.75 gives 2 (ties to even):
  // seeds chosen so the next state is 2^30 and 3 * 2^30.
  for (auto [state, want] : {std::pair<uint32_t, int32_t>{1u << 30, 0}, {3u << 30, 2}}) {
    rnd_seed = (state - 12345u) * 4005161829u;  // 4005161829 = 1103515245^-1 mod 2^32
    EXPECT_EQ(rnd_int(3), want);
    EXPECT_EQ(rnd_seed, state);
  }
}

TEST(Rounding, MroundLiftsFractionsBelowHalf) {
  struct { double x; int32_t want; } cases[] = {
      {2.5, 3}, {3.5, 4}, {2.45, 3}, {2.4, 2}, {3.4, 3}, {4.4, 5}, {0.4, 1},
      {2.7, 3}, {7.0, 7}, {-2.5, -2}, {-3.5, -3}, {-2.6, -3}, {-2.45, -2},
  };
  for (auto c : cases) EXPECT_EQ(mround(c.x), c.want) << c.x;
  // The low 32 bits of a value beyond 32 bits.
  EXPECT_EQ(mround(4294967296.0 + 5.0), 5);
}

TEST(Rounding, RealModKeepsTheSignOfX) {
  EXPECT_EQ(real_mod(7, 3), 1);
  EXPECT_EQ(real_mod(-1, 3), -1);
  EXPECT_EQ(real_mod(6, 3), 0);
  EXPECT_DOUBLE_EQ(real_mod(7.5, 2), 1.5);
}

TEST(Rounding, MaxAndRectangles) {
  EXPECT_EQ(max_real(1, 2), 2);
  EXPECT_TRUE(std::signbit(max_real(0.0, -0.0)));  // b when equal
  EXPECT_EQ(max_int(-3, -4), -3);
  EXPECT_TRUE(in_rect(5, 5, 5, 5, 5, 5));
  EXPECT_FALSE(in_rect(5, 5, 6, 5, 4, 5));  // right < left holds nothing
  EXPECT_TRUE(in_rect_wh(10, 0, 0, 0, 10, 0));
  EXPECT_FALSE(in_rect_wh(11, 0, 0, 0, 10, 0));
  EXPECT_TRUE(in_rect_wh(INT32_MAX, 0, INT32_MAX - 1, 0, 10, 0));  // no wrap
}

TEST(Vectors, CrossAndMatricesMayWriteOverTheirInputs) {
  vectyp a{1, 0, 0}, b{0, 1, 0}, c;
  vec_cross(a, b, c);
  EXPECT_EQ(c.z, 1);
  vec_cross(a, b, a);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.z, 1);

  mattyp rz{{0, -1, 0, 1, 0, 0, 0, 0, 1}};
  vectyp v{1, 0, 0};
  mat_mulvec(rz, v, v);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 1);
  EXPECT_EQ(v.z, 0);
  mattyp m = rz;
  mat_mul(m, rz, m);  // 180 degrees about z
  mattyp want{{-1, 0, 0, 0, -1, 0, 0, 0, 1}};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], want.m[i]) << i;
}

TEST(Vectors, LengthsSumsAndDistances) {
  vectyp a{3, 4, 12}, b{0, 0, 0};
  EXPECT_EQ(vec_len(a), 13);
  EXPECT_EQ(vec_len2(a), 169);
  EXPECT_EQ(vec_dist(a, b), 13);
  EXPECT_EQ(vec_dot(a, a), 169);
  vectyp s;
  vec_scale(a, s, 2);
  vec_sub(s, a, s);
  vec_add(s, a, s);
  EXPECT_EQ(s.z, 24);
}

TEST(Angles, Arctan2Quadrants) {
  EXPECT_EQ(arctan2(0, -1), static_cast<double>(pi_ext));
  EXPECT_EQ(arctan2(-0.0, -1), static_cast<double>(pi_ext));
  EXPECT_EQ(arctan2(0, 0), 0);
  EXPECT_EQ(arctan2(1, 0), static_cast<double>(pi_ext / 2));
  EXPECT_EQ(arctan2(-1, 0), static_cast<double>(-pi_ext / 2));
  EXPECT_DOUBLE_EQ(arctan2(-1, -1), -3 * M_PI / 4);
}

TEST(Angles, BearingClockwiseFromUp) {
  struct { double x1, y1, want; } cases[] = {
      {1, -1, 45}, {1, 1, 135}, {-1, 1, 225}, {-1, -1, 315}, {0, 0, 0},
      {0, 5, 180}, {0, -5, 0}, {5, 0, 90}, {-5, 0, 270},
  };
  for (auto c : cases) EXPECT_DOUBLE_EQ(bearing_deg(c.x1, c.y1, 0, 0), c.want) << c.x1 << "," << c.y1;
}

TEST(Vectors, CubeHoldsLowerFacesOnly) {
  vectyp c{0, 0, 0};
  EXPECT_TRUE(in_cube({-1, 0, 0}, c, 1));
  EXPECT_FALSE(in_cube({1, 0, 0}, c, 1));
  EXPECT_TRUE(in_cube({0.999, -1, 0.5}, c, 1));
  EXPECT_FALSE(in_cube({0, 0, 1}, c, 1));
  // A boundary point of two neighbouring cubes belongs to exactly one.
  vectyp p{2, 0.5, 0.5};
  EXPECT_NE(in_cube(p, {1, 0.5, 0.5}, 1), in_cube(p, {3, 0.5, 0.5}, 1));
}

namespace {

// The generator's integer draw as first written: the product in extended
// precision rounded by the floating-point unit.
int32_t rnd_int_by_fpu(uint32_t seed_after, int32_t n) {
  long double r = static_cast<double>(seed_after) / 4294967296.0;
  return static_cast<int32_t>(std::llrint(r * static_cast<long double>(static_cast<int64_t>(n) - 1)));
}

}  // namespace

TEST(Random, IntegerDrawEqualsTheExtendedPrecisionFormula) {
  // Every face count the generators use against many seeds, the exact
  // halves (ties) and the edges of both ranges, then random pairs.
  const int32_t ns[] = {INT32_MIN, INT32_MIN + 1, -7, -1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 19, 20, 25, 30,
                        40, 48, 50, 70, 75, 80, 90, 100, 200, 360, 600, 700, 950, 999, 1000,
                        1000000000, INT32_MAX - 1, INT32_MAX};
  const uint32_t edges[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xC0000000u, 0x40000000u,
                            0xFFFFFFFEu, 0xFFFFFFFFu};
  uint32_t x = 88172645u;
  int64_t checked = 0;
  for (int32_t n : ns) {
    for (uint32_t s : edges) ASSERT_EQ(rnd_scale(s, n), rnd_int_by_fpu(s, n)) << s << " " << n;
    for (int32_t i = 0; i < 100000; ++i, ++checked) {
      const uint32_t s = xorshift(x);
      ASSERT_EQ(rnd_scale(s, n), rnd_int_by_fpu(s, n)) << s << " " << n;
    }
  }
  for (int32_t i = 0; i < 3000000; ++i, ++checked) {
    const uint32_t s = xorshift(x);
    const int32_t n = static_cast<int32_t>(xorshift(x));
    ASSERT_EQ(rnd_scale(s, n), rnd_int_by_fpu(s, n)) << s << " " << n;
  }
  // Ties: seed * (n - 1) an odd multiple of 2^31.
  for (int32_t n = 2; n < 4096; ++n) {
    const uint32_t s = 0x80000000u >> __builtin_ctz(static_cast<uint32_t>(n - 1));
    ASSERT_EQ(rnd_scale(s, n), rnd_int_by_fpu(s, n)) << s << " " << n;
    ASSERT_EQ(rnd_scale(3 * s, n), rnd_int_by_fpu(3 * s, n)) << 3 * s << " " << n;
  }
  EXPECT_GT(checked, 6000000);
  // rnd_int is the draw of the advanced seed.
  rnd_seed = 77;
  EXPECT_EQ(rnd_int(1000), rnd_int_by_fpu(rnd_next(77), 1000));
}

TEST(Rounding, MroundInDoublesEqualsTheExtendedPrecisionDefinition) {
  // Values next to the critical fractions (.4, .5, .6 and the 1e-5 window
  // above .5), whole numbers, both signs and magnitudes up to and past 2^31,
  // then random doubles of every exponent.
  const double fracs[] = {0.0, 0.1, 0.4, 0.5, 0.50001, 0.6, 0.9, 0.99999, 0.45, 0.35};
  const double ints[] = {0, 1, 2, 3, 4, 7, 100, 12345, 1048575, 2147483646, 2147483647, 2147483648.0,
                         4294967296.0, 1e15, 4503599627370495.0};
  int64_t checked = 0;
  for (double i : ints)
    for (double f : fracs)
      for (double sign : {1.0, -1.0}) {
        const double v0 = sign * (i + f);
        // The neighbouring doubles, then steps of 1e-8 across the 1e-6 window.
        double v = v0;
        for (int32_t k = 0; k < 40; ++k) v = std::nextafter(v, -1e300);
        for (int32_t k = 0; k <= 80; ++k, ++checked, v = std::nextafter(v, 1e300))
          ASSERT_EQ(mround(v), mround_extended(v)) << v;
        for (int32_t k = -300; k <= 300; ++k, ++checked)
          ASSERT_EQ(mround(v0 + k * 1e-8), mround_extended(v0 + k * 1e-8)) << v0 + k * 1e-8;
      }
  uint32_t x = 521288629u;
  for (int32_t i = 0; i < 4000000; ++i, ++checked) {
    // A random value below 2^40 with a random number of fraction bits.
    const uint64_t bits = (static_cast<uint64_t>(xorshift(x)) << 32) | xorshift(x);
    const double v = static_cast<double>(static_cast<int64_t>(bits >> 24) - (int64_t{1} << 39)) /
                     static_cast<double>(int64_t{1} << (xorshift(x) % 40));
    ASSERT_EQ(mround(v), mround_extended(v)) << v;
    const double w = (xorshift(x) % 2000000) / 1000.0 - 1000.0;  // three decimals
    ASSERT_EQ(mround(w), mround_extended(w)) << w;
  }
  EXPECT_GT(checked, 4200000);
}
