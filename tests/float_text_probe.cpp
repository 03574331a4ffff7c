// float_text_probe FIRST LAST [STEP]: checks, for every float whose bit
// pattern lies in FIRST .. LAST (hex; every STEP-th), that short_float gives
// the same double as its plain form (the shortest text read back by strtod).
// Prints the count checked and the first differences; exit 1 on a difference.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue/sys_json.h"
#include "tests/float_plain.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: float_text_probe FIRST LAST [STEP] (hex bit patterns)\n");
    return 2;
  }
  const uint64_t first = std::strtoull(argv[1], nullptr, 16);
  const uint64_t last = std::strtoull(argv[2], nullptr, 16);
  const uint64_t step = argc == 4 ? std::strtoull(argv[3], nullptr, 16) : 1;
  uint64_t checked = 0, differ = 0;
  for (uint64_t b = first; b <= last; b += step) {
    const auto bits = static_cast<uint32_t>(b);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    const double fast = short_float(v), plain = short_float_plain(v);
    ++checked;
    if (std::memcmp(&fast, &plain, sizeof fast) != 0 && ++differ <= 20)
      std::printf("%08x: %.17g against %.17g\n", bits, fast, plain);
  }
  std::printf("%llu checked, %llu differ\n", static_cast<unsigned long long>(checked),
              static_cast<unsigned long long>(differ));
  return differ ? 1 : 0;
}
