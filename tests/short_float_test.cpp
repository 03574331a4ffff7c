// short_float (a float as the double of its shortest text) against its plain
// form, the shortest text read back by strtod: the same bits for both zeros,
// the smallest and largest values, infinities, NaN and a spread of every
// exponent (every 4099th bit pattern). build/float_text_probe checks all 2^32.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "catalogue/sys_json.h"
#include "tests/float_plain.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(ShortFloat, SameBitsAsTheShortestTextReadBack) {
  using lim = std::numeric_limits<float>;
  for (float v : {0.0f, -0.0f, lim::denorm_min(), -lim::denorm_min(), lim::min(), lim::max(),
                  -lim::max(), lim::infinity(), -lim::infinity(), 0.1f, 900.0f, 112.87256f}) {
    SCOPED_TRACE(v);
    EXPECT_TRUE(same_bits(short_float(v), short_float_plain(v)));
  }
  EXPECT_TRUE(std::signbit(short_float(-0.0f)));
  EXPECT_TRUE(std::isnan(short_float(lim::quiet_NaN())));
  int64_t differ = 0;
  for (uint64_t b = 0; b <= 0xffffffffu; b += 4099) {
    const auto bits = static_cast<uint32_t>(b);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isnan(v)) continue;
    differ += !same_bits(short_float(v), short_float_plain(v));
  }
  EXPECT_EQ(differ, 0);
}
