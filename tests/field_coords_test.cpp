// Star-field candidate coordinates in whole numbers against the extended form.
#include "galaxy/field_coords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/xorshift.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// 1 / a modulo 2^64 for odd a (Newton's iteration doubles the good bits).
uint64_t inverse_odd(uint64_t a) {
  uint64_t x = a;
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}

}  // namespace

TEST(FieldCoords, WholeNumberFormEqualsTheExtendedOneDownTheTree) {
  // Cubes of galaxies of several radii down to level 12 by random octants,
  // the centres formed as the tree forms them; random draws, and draws that
  // put the sum exactly on, or a unit beside, a whole number.
  uint32_t x = 1234567u;
  int64_t checked = 0, exact_cubes = 0, cubes64 = 0, near_whole = 0;
  for (double radius : {1000000.0, 9999999.0, 5000000.0, 1234567.0, 8388608.0, 7654321.0}) {
    for (int32_t walk = 0; walk < 8; ++walk) {
      double size = 2 * radius, cx = 0, cy = 0;
      for (int32_t lv = 0; lv <= 12; ++lv) {
        for (double c : {cx, cy}) {
          const fc_axis a = fc_axis_of(size, c);
          exact_cubes += a.exact;
          cubes64 += a.fits64;
          auto check = [&](uint32_t s) {
            ++checked;
            const double got = fc_coordinate(a, s), want = fc_coordinate_extended(size, c, s);
            ASSERT_TRUE(same_bits(got, want)) << size << " " << c << " " << s << ": " << got << " " << want;
            ASSERT_TRUE(same_bits(fc_coordinate_wide(a, s), want)) << size << " " << c << " " << s;
          };
          for (uint32_t s : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) check(s);
          for (int32_t i = 0; i < 3000; ++i) check(xorshift(x));
          if (a.exact && a.frac_bits <= 63) {
            // Draws whose sum lies on a whole number or within the margin of
            // one: for wide unit grids only some such sums have a 32-bit draw.
            const uint64_t mask = (uint64_t{1} << a.frac_bits) - 1;
            const uint64_t inv = inverse_odd(a.size_units);
            const int64_t reach = static_cast<int64_t>(std::min<__int128>(a.margin + 2, 4096));
            for (int64_t t = -reach; t <= reach; ++t) {
              const uint64_t want_low = static_cast<uint64_t>(t - static_cast<int64_t>(a.base & mask));
              const uint64_t s0 = (want_low * inv) & mask;
              for (uint64_t s = s0; s <= 0xFFFFFFFFu && s < s0 + (uint64_t{8} << a.frac_bits);
                   s += uint64_t{1} << a.frac_bits) {
                check(static_cast<uint32_t>(s));
                ++near_whole;
              }
            }
          }
        }
        const double q = size / 4;  // the child's centre, a quarter of the parent's edge away
        cx += xorshift(x) & 1 ? q : -q;
        cy += xorshift(x) & 1 ? q : -q;
        size /= 2;
      }
    }
  }
  EXPECT_GT(exact_cubes, 900);  // the whole-number form is the common one
  EXPECT_GT(cubes64, 300);                  // in 64 bits: the shallow cubes
  EXPECT_GT(exact_cubes - cubes64, 100);    // in 128 bits: the deep cubes of the wide galaxies
  EXPECT_GT(checked, 3000000);
  EXPECT_GT(near_whole, 1000);
}

TEST(FieldCoords, CubesOffTheUnitGridTakeTheExtendedForm) {
  // A centre that is no whole number of units, a non-number, no size.
  for (const auto& [size, c] : {std::pair{1024.0, 0.3}, std::pair{1024.0, std::nan("")}, std::pair{0.0, 0.0},
                                std::pair{1e-30, 5.0}}) {
    const fc_axis a = fc_axis_of(size, c);
    EXPECT_FALSE(a.exact) << size << " " << c;
    for (uint32_t s : {0u, 77u, 0x80000000u, 0xFFFFFFFFu})
      EXPECT_TRUE(same_bits(fc_coordinate(a, s), fc_coordinate_extended(size, c, s)));
  }
}

TEST(FieldCoords, SumsJustBesideAWholeNumberWhereTheExtendedSumRounds) {
  // A fine unit grid (2^-48) and a centre far out (about 2^23): the extended
  // sum keeps 64 bits only, so a sum a few units below a whole number rounds
  // up to it. Draw and centre are solved for sums n - e and n + e.
  const int32_t bits = 48;
  uint32_t x = 99991u;
  int64_t checked = 0;
  for (int32_t i = 0; i < 200; ++i) {
    const uint64_t S = (xorshift(x) & 0x1FFFFFFu) | 0x1000001u;  // odd, 25 bits
    const double size = std::ldexp(static_cast<double>(S), 32 - bits);
    const uint64_t inv32 = inverse_odd(S) & 0xFFFFFFFFu;
    for (int64_t e : {-1000, -129, -127, -5, -1, 1, 2, 5, 100, 127, 129, 1000}) {
      for (double side : {1.0, -1.0}) {
        // Low 32 bits of the sum from the draw, bits 32 .. 47 from the centre.
        const __int128 half_units = static_cast<__int128>(S) << 31;
        const uint64_t s = ((static_cast<uint64_t>(half_units) - static_cast<uint64_t>(e)) * inv32) & 0xFFFFFFFFu;
        const __int128 mod = static_cast<__int128>(1) << bits;
        __int128 c_units = (-e - static_cast<__int128>(s * S) + half_units) % mod;
        if (c_units < 0) c_units += mod;
        c_units += (static_cast<__int128>(xorshift(x) % 4096) << bits) + (static_cast<__int128>(1) << (bits + 23));
        const double c = side * std::ldexp(static_cast<double>(static_cast<int64_t>(c_units >> 16)), 16 - bits);
        const fc_axis a = fc_axis_of(size, c);
        ASSERT_TRUE(a.exact);
        const double got = fc_coordinate(a, static_cast<uint32_t>(s));
        const double want = fc_coordinate_extended(size, c, static_cast<uint32_t>(s));
        ASSERT_TRUE(same_bits(got, want)) << S << " " << c << " " << s << " e=" << e << ": " << got << " " << want;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 200 * 12 * 2);
}
