// The plain form of short_float, for its differential checks: the float's
// shortest text read back by strtod.
#pragma once
#include <charconv>
#include <cstdlib>

inline double short_float_plain(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, v);
  *res.ptr = 0;
  const double d = std::strtod(buf, nullptr);
  return static_cast<float>(d) == v ? d : static_cast<double>(v);
}
