// JSON pieces of kesh-cli: reals that read back exactly, the star record object.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <nlohmann/json.hpp>

#include "app/cli/cli_json.h"
#include "catalogue/json_text.h"
#include "universe/records.h"

// Each case must read back bit-equal and print in at most 16 characters. The cases include the
// smallest subnormal, the largest float, both zeros, 1.0f / 3, and 16777217.0f, which as a float
// already equals 16777216.
TEST(CliJson, FloatsReadBackAsTheSameFloat) {
  const float cases[] = {0.426f, 0.0322f, 0.001f, 0.0011f, 14.7f, 18800.0f, 0.8f, 1.0f / 3,
                         FLT_MIN, FLT_TRUE_MIN, FLT_MAX, -0.0f, 0.0f, 16777217.0f, 1e-20f,
                         470.209015f, 3.4e38f};
  for (float f : cases) {
    const std::string text = cli_json_float(f).dump();
    // strtod reads the text as a double, and the cast narrows it to float, as a reader of the JSON
    // would. The == comparison does not tell -0.0f from 0.0f.
    EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), f) << text;
    EXPECT_LE(text.size(), 16u) << text;  // short, not the double's 17 digits
  }
  // Every float of a wide sample, read back through a double as a JSON reader does.
  for (uint32_t bits = 0x00800000u; bits < 0x7f000000u; bits += 0x00012345u) {
    float f;
    // memcpy turns the bit pattern into a float without breaking aliasing rules. The loop starts
    // at the smallest positive normal float and steps 0x12345 patterns at a time.
    std::memcpy(&f, &bits, sizeof f);
    const std::string text = cli_json_float(f).dump();
    // ASSERT stops at the first float that fails, so one bad rounding does not flood the output.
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
  // sep is written from index 2 up to nstars. With two stars only sep[2] = 44 appears, and sep[3]
  // = 99 is left out.
  EXPECT_EQ(plain["sep"], cli_json::array({44}));
  EXPECT_EQ(plain["mass"].size(), 2u);
  EXPECT_FALSE(plain.contains("npln"));
  EXPECT_FALSE(plain.contains("orbit"));
  const cli_json full = cli_json_star(s, true);
  EXPECT_EQ(full["npln"], cli_json::array({2, 0}));
  // orbit is read as orbit[planet][star]. Star 1's two planets give orbit[1][1] = 3 and
  // orbit[2][1] = -12; star 2, with npln 0, gives an empty list.
  EXPECT_EQ(full["orbit"], cli_json::parse("[[3, -12], []]"));
  s.nstars = 1;
  EXPECT_EQ(cli_json_star(s, false)["sep"], cli_json::array());
}

// nlohmann dumps NaN and the infinities as null, so jt_real must write null for them for the two
// texts to match.
TEST(CliJson, TextWriterWritesWhatTheLibraryDumps) {
  // Numbers of every kind and size, strings needing escapes or holding
  // UTF-8, nested and empty arrays and objects: the same text both ways.
  const double reals[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1e-05, 1.5e-300, 123456789012345680.0, 1e21,
                          5e-324, 1.7976931348623157e308, 470.209015, 6.02e23, -1e-7,
                          std::nan(""), HUGE_VAL, -HUGE_VAL};
  const int64_t ints[] = {0, 1, -1, 255, -2147483648LL, INT64_MAX, INT64_MIN};
  const std::string texts[] = {"", "Tria Una", "2Abcqc3BOx42", "quote\" back\\slash", "tab\tnl\n\x01",
                               "caf\xc3\xa9", "del\x7f"};
  cli_json want = cli_json::object();
  std::string got;
  jt_open(got, '{');
  // Writes one keyed array through `put` and pushes the same values into want[key]. The first
  // push_back turns the missing member into an array.
  auto list = [&](const char* key, const auto& values, auto put) {
    jt_key(got, key);
    jt_open(got, '[');
    for (const auto& v : values) {
      put(got, v);
      want[key].push_back(v);
    }
    jt_close(got, ']');
  };
  list("reals", reals, jt_real);
  list("ints", ints, jt_int);
  list("uints", std::vector<uint64_t>{0, UINT64_MAX}, jt_uint);
  for (const std::string& t : texts) {
    jt_key(got, t);
    jt_str(got, t);
    want[t] = t;
  }
  jt_key(got, "nested");
  jt_open(got, '[');
  jt_open(got, '[');
  jt_close(got, ']');
  jt_open(got, '{');
  jt_close(got, '}');
  jt_null(got);
  jt_open(got, '[');
  // jt_num takes any arithmetic type. A uint8_t must come out as the number 7, not as a character.
  jt_num(got, uint8_t{7});
  jt_num(got, 0.5f);
  jt_close(got, ']');
  jt_close(got, ']');
  want["nested"] = cli_json::parse(R"([[], {}, null, [7, 0.5]])");
  jt_field(got, "last", int32_t{-3});
  want["last"] = -3;
  jt_close(got, '}');
  // No call in the test writes a comma, yet the dump has them. So the jt_ functions must place the
  // separators between members and elements themselves.
  EXPECT_EQ(got, want.dump());
}
