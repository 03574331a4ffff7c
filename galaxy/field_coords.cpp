// galaxy/field_coords.cpp - see field_coords.h.
#include "galaxy/field_coords.h"

#include <cmath>

namespace {

// trunc of an extended real, toward zero. Adding and taking away 2^63 rounds
// |v| to a whole number in the current (nearest) mode without switching the
// x87 control word, as truncl does; a step down then gives the floor of |v|.
// Exact for |v| < 2^63.
long double trunc_ext(long double v) {
  const long double big = 9223372036854775808.0L;  // 2^63
  const long double a = std::fabs(v);
  long double t = (a + big) - big;
  if (t > a) t -= 1;
  // A whole number: zero carries no sign (-0.3 gives 0, not -0).
  return v < 0 ? 0 - t : t;
}

// x = m * 2^e with m odd (m = 0 for x = 0); false for non-numbers.
bool odd_form(double x, uint64_t& m, int32_t& e) {
  if (!std::isfinite(x)) return false;
  int exp = 0;
  const double f = std::frexp(std::fabs(x), &exp);
  m = static_cast<uint64_t>(std::ldexp(f, 53));  // exact: 53 bits
  e = exp - 53;
  if (m == 0) return true;
  while ((m & 1) == 0) {
    m >>= 1;
    ++e;
  }
  return true;
}

}  // namespace

fc_axis fc_axis_of(double size, double c) {
  fc_axis a;
  a.size = size;
  a.c = c;
  uint64_t sm = 0, cm = 0;
  int32_t se = 0, ce = 0;
  if (!(size > 0) || !odd_form(size, sm, se) || !odd_form(c, cm, ce)) return a;
  // size = sm * 2^se; a unit is 2^(se - 32), so r * size = s * sm units.
  const int32_t bits = 32 - se;
  if (sm >= (uint64_t{1} << 32) || bits < 1 || bits > 80 || std::fabs(c) >= 0x1p30) return a;
  if (cm != 0 && ce + bits < 0) return a;  // c is not a whole number of units
  const __int128 c_units = cm == 0 ? 0 : static_cast<__int128>(cm) << (ce + bits);
  const __int128 half_units = static_cast<__int128>(sm) << 31;
  a.base = (c < 0 ? -c_units : c_units) - half_units;
  a.frac_bits = bits;
  a.size_units = sm;
  // The two extended roundings (and the product's, were it inexact) err by
  // less than 2^-62 of the operands each: 2^-61 of their sum bounds them.
  const long double err = std::ldexp(2.0L * size + std::fabs(c) + 1, bits - 61);
  a.margin = static_cast<__int128>(err) + 2;
  a.exact = true;
  const __int128 lim = static_cast<__int128>(1) << 61;
  if (bits <= 62 && sm < (uint64_t{1} << 30) && a.base > -lim && a.base < lim && a.margin < lim) {
    a.fits64 = true;
    a.base64 = static_cast<int64_t>(a.base);
    a.margin64 = static_cast<int64_t>(a.margin);
    a.mask64 = (uint64_t{1} << bits) - 1;
  }
  return a;
}

double fc_coordinate_extended(double size, double c, uint32_t s) {
  const long double ls = size, half = ls / 2;
  const double r = static_cast<double>(s) / 4294967296.0;  // exact
  return static_cast<double>(trunc_ext(r * ls + c - half));
}

double fc_coordinate_wide(const fc_axis& a, uint32_t s) {
  if (!a.exact) return fc_coordinate_extended(a.size, a.c, s);
  const __int128 x = static_cast<__int128>(s * a.size_units) + a.base;  // exact: below 2^64 + 2^111
  const __int128 one = static_cast<__int128>(1) << a.frac_bits;
  const __int128 frac = x & (one - 1);  // x mod one, also for negative x
  const __int128 dist = frac < one - frac ? frac : one - frac;
  if (dist <= a.margin) return fc_coordinate_extended(a.size, a.c, s);
  // Toward zero; zero carries no sign.
  const __int128 whole = x >= 0 ? x >> a.frac_bits : -((-x) >> a.frac_bits);
  return static_cast<double>(static_cast<int64_t>(whole));
}
