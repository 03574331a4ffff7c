#include <gtest/gtest.h>

#include <string>

#include "generation/star_names.h"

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

TEST(StarNames, BeltWidthsBySizeClass) {
  double want[] = {0.01, 0.05, 0.1, 0.1, 0.5, 0.5, 1.0, 1.5, 2.0, 5.0, 10.0};
  for (int k = 1; k <= 11; k++) EXPECT_EQ(belt_width[k], want[k - 1]) << k;
  EXPECT_EQ(belt_width[4], belt_width[3]);
  EXPECT_EQ(belt_width[6], belt_width[5]);
}
