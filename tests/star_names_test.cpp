/*
 * Tests the star tables and the text made from a star's kind. It checks table entries and sizes,
 * belt widths by size class, and descriptions against the mass and luminosity ranges of stars
 * generated from 400000 seeds. It also checks the text a star gives with its letter and digit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/maths.h"
#include "generation/star_names.h"
#include "generation/stars.h"

// Each table is indexed from 1, so its last entry sits at an index equal to its size, for example
// kind_names[22] of 22 entries. kind_names[14] is empty, the same kind that star_description
// leaves without text.
TEST(StarNames, TablesHoldTheEnumerationsWords) {
  struct { const char* got; const char* want; } cases[] = {
      {kind_names[1], "A"},          {kind_names[14], ""},
      {kind_names[20], "Primary Star Characteristics"}, {kind_names[22], "Space Rift"},
      {type_names[1], "Ice Ball"},   {type_names[15], "Nickel-Iron"},
      {type_names[23], "Tundra"},    {comp_names[2], "Nitrogen/Oxygen"},
      {comp_names[14], "Hydrogen Peroxyde/Hydrogen Sulfide"}, {comp_names[21], "Methane/Water Vapor"},
      {atm_names[5], "Very thin"},   {water_names[6], "Ice Sheets"},
      {unusual_names[9], "Retrograde Rotation"}, {unusual_names[30], "Remains of dead civ."},
      {unusual_names[37], "Terraformed"},
  };
  for (auto c : cases) EXPECT_EQ(std::string(c.got), c.want);
  EXPECT_EQ(kind_names.size(), 22u);
  EXPECT_EQ(type_names.size(), 23u);
  EXPECT_EQ(comp_names.size(), 21u);
  EXPECT_EQ(unusual_names.size(), 37u);
}

// belt_width is read at size classes 1 to 11. Classes 3 and 4 share a width, and so do classes 5
// and 6.
TEST(StarNames, BeltWidthsBySizeClass) {
  double want[] = {0.01, 0.05, 0.1, 0.1, 0.5, 0.5, 1.0, 1.5, 2.0, 5.0, 10.0};
  for (int k = 1; k <= 11; k++) EXPECT_EQ(belt_width[k], want[k - 1]) << k;
  EXPECT_EQ(belt_width[4], belt_width[3]);
  EXPECT_EQ(belt_width[6], belt_width[5]);
}

// The descriptions read from the kinds' masses and luminosities: every
// generated star lies in its kind's ranges as docs/codes.md gives them, both
// ends reached, and the luminosity class follows from the faintest star of
// the kind (below 100 the Sun's main sequence, then giant to 10000,
// supergiant to 100000, hypergiant beyond; 0.8 solar masses at 0.001 the
// Sun's light is a white dwarf).
TEST(StarNames, DescriptionsFollowTheKindsMassesAndLuminosities) {
  struct kind_row {
    int32_t kind;
    const char* description;
    float mass_lo, mass_hi, lum_lo, lum_hi;
  };
  const kind_row rows[] = {
      {1, "giant", 11.3f, 14, 760, 2200},
      {2, "giant", 6.3f, 9.09f, 470, 668},
      {3, "main sequence", 2.05f, 2.5f, 12.7f, 19},
      {4, "main sequence", 1.07f, 1.7f, 1.8f, 8.1f},
      {5, "main sequence", 0.86f, 1.04f, 0.825f, 1.05f},
      {6, "main sequence", 0.514f, 0.82f, 0.078f, 0.42f},
      {7, "main sequence", 0.237f, 0.48f, 0.0049f, 0.04f},
      {8, "main sequence", 0.06f, 0.15f, 0.0011f, 0.011f},
      {9, "white dwarf", 0.8f, 0.8f, 0.001f, 0.001f},
      {10, "supergiant", 16, 25, 46000, 52750},
      {11, "supergiant", 14.7f, 30, 18800, 170000},
      {12, "hypergiant", 20, 29, 117000, 138600},
      {13, "hypergiant", 30, 57, 200000, 470000},
      {15, "nebula", 0, 0, 1, 20},
      {16, "pulsar", 0, 0, 0, 0},
      {17, "black hole", 0, 0, 0, 0},
      {18, "quasar", 0, 0, 0, 0},
      {19, "ion storms", 0, 0, 0, 0},
      {22, "space rift", 0, 0, 0, 0},
  };
  // Lows start above and highs below any real value, so the first star of a kind sets both ends.
  // The 24 slots cover every kind from 0 to 23.
  struct seen_range {
    int64_t stars = 0;
    float mass_lo = 1e30f, mass_hi = -1, lum_lo = 1e30f, lum_hi = -1;
  };
  seen_range seen[24];
  // rnd_seed is global state. It is saved here and put back after the loop, so later tests see it
  // unchanged.
  const uint32_t seed_before = rnd_seed;
  for (uint32_t seed = 1; seed <= 400000; ++seed) {
    star_record s{};
    rnd_seed = seed * 2654435761u;
    star_generate(s);
    // Stars are stored in slots 1 to nstars.
    for (int32_t i = 1; i <= s.nstars; ++i) {
      seen_range& r = seen[s.kind[i]];
      ++r.stars;
      r.mass_lo = std::min(r.mass_lo, s.mass[i]);
      r.mass_hi = std::max(r.mass_hi, s.mass[i]);
      r.lum_lo = std::min(r.lum_lo, s.lum[i]);
      r.lum_hi = std::max(r.lum_hi, s.lum[i]);
    }
  }
  rnd_seed = seed_before;
  for (const kind_row& k : rows) {
    const seen_range& r = seen[k.kind];
    // At least 21 stars of each listed kind must turn up, so a kind never generated fails here
    // before its untouched start values are compared.
    ASSERT_GT(r.stars, 20) << k.kind;
    EXPECT_EQ(std::string(star_description(k.kind)), k.description) << k.kind;
    EXPECT_FLOAT_EQ(r.mass_lo, k.mass_lo) << k.kind;
    EXPECT_FLOAT_EQ(r.mass_hi, k.mass_hi) << k.kind;
    EXPECT_FLOAT_EQ(r.lum_lo, k.lum_lo) << k.kind;
    EXPECT_FLOAT_EQ(r.lum_hi, k.lum_hi) << k.kind;
    // Kinds 1 to 13 are the only ones held to the rule from light. The later kinds are named, not
    // classed.
    if (k.kind > 13) continue;
    // Kind 9 has mass_lo 0.8 of at least 0.5 and lum_hi 0.001 below 0.01, so it is a white dwarf.
    // Kind 2 with lum_lo 470 is past 100 but below 10000, so it is a giant. Kind 11 with lum_lo
    // 18800 is a supergiant, and kind 13 with lum_lo 200000 is a hypergiant.
    const char* by_light = k.mass_lo >= 0.5f && k.lum_hi < 0.01f ? "white dwarf"
                           : k.lum_lo < 100                      ? "main sequence"
                           : k.lum_lo < 10000                    ? "giant"
                           : k.lum_lo < 100000                   ? "supergiant"
                                                                 : "hypergiant";
    EXPECT_EQ(std::string(by_light), k.description) << k.kind;
  }
  // Unnamed kinds, including 0 and -1, give empty text, and the next check asserts that the
  // unnamed kinds 14, 20, 21 and 23 were never generated.
  for (int32_t k : {14, 20, 21, 23, 0, -1}) EXPECT_EQ(std::string(star_description(k)), "") << k;
  EXPECT_EQ(seen[14].stars + seen[20].stars + seen[21].stars + seen[23].stars, 0);
}

// A star read out as a person says it: the letter and digit kept, the
// description after them; the kinds without a letter by name alone.
TEST(StarNames, DescribedClassText) {
  // The record is zero-initialised, so stars 1 and 3 have digit 0. Kind 9 with digit 0 reads as
  // F0, and kind 12 with digit 4 as M4. Kind 17 has no letter and reads as its description alone,
  // capitalised.
  star_record s{};
  s.nstars = 3;
  s.kind[1] = 9;
  s.kind[2] = 12;
  s.digit[2] = 4;
  s.kind[3] = 17;
  EXPECT_EQ(star_described_text(s, 1), "F0 white dwarf");
  EXPECT_EQ(star_class_text(s, 1), "F0");
  EXPECT_EQ(star_described_text(s, 2), "M4 hypergiant");
  EXPECT_EQ(star_described_text(s, 3), "Black hole");
}
