// tests/xorshift.h - a small deterministic source of test inputs, apart from
// the generator under test.
#pragma once
#include <cstdint>

inline uint32_t xorshift(uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}
