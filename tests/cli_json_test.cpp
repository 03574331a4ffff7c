// JSON pieces of kesh-cli: reals that read back exactly, the star record object.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/cli/cli_json.h"
#include "universe/records.h"

TEST(CliJson, FloatsReadBackAsTheSameFloat) {
  const float cases[] = {0.426f, 0.0322f, 0.001f, 0.0011f, 14.7f, 18800.0f, 0.8f, 1.0f / 3,
                         FLT_MIN, FLT_TRUE_MIN, FLT_MAX, -0.0f, 0.0f, 16777217.0f, 1e-20f,
                         470.209015f, 3.4e38f};
  for (float f : cases) {
    const std::string text = cli_json_float(f).dump();
    EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), f) << text;
    EXPECT_LE(text.size(), 16u) << text;  // short, not the double's 17 digits
  }
  // Every float of a wide sample, read back through a double as a JSON reader does.
  for (uint32_t bits = 0x00800000u; bits < 0x7f000000u; bits += 0x00012345u) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    const std::string text = cli_json_float(f).dump();
    ASSERT_EQ(static_cast<float>(nlohmann::json::parse(text).get<double>()), f) << text;
  }
}

TEST(CliJson, StarObjectHasNstarsEntriesPerStar) {
  star_record s{};
  s.nstars = 2;
  s.lifecls = 7;
  s.kind[1] = 6;
  s.kind[2] = 9;
  s.kind[3] = 4;  // beyond nstars: not written
  s.mass[1] = 0.5f;
  s.sep[2] = 44;
  s.sep[3] = 99;
  s.npln[1] = 2;
  s.npln[2] = 0;
  s.orbit[1][1] = 3;
  s.orbit[2][1] = -12;
  const cli_json plain = cli_json_star(s, false);
  EXPECT_EQ(plain["kind"], cli_json::array({6, 9}));
  EXPECT_EQ(plain["sep"], cli_json::array({44}));
  EXPECT_EQ(plain["mass"].size(), 2u);
  EXPECT_FALSE(plain.contains("npln"));
  EXPECT_FALSE(plain.contains("orbit"));
  const cli_json full = cli_json_star(s, true);
  EXPECT_EQ(full["npln"], cli_json::array({2, 0}));
  EXPECT_EQ(full["orbit"], cli_json::parse("[[3, -12], []]"));
  s.nstars = 1;
  EXPECT_EQ(cli_json_star(s, false)["sep"], cli_json::array());
}
