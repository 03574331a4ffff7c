// generation/stars.cpp - the stars of a system, drawn in a fixed order.
#include "generation/stars.h"

#include <cmath>

#include "base/maths.h"
#include "universe/records.h"

float spow_extended(float base, float exponent) {
  if (base <= 0) return 0;
  long double b = base, e = exponent;
  return static_cast<float>(std::exp(e * std::log(b)));
}

float spow(float base, float exponent) {
  // The double power is within 2^-50 of the true one and the extended form
  // within 2^-55, so where the double one is settled (2^-40 from a 32-bit
  // rounding boundary) both round alike. Bases and exponents are bounded so
  // the double power cannot overflow or underflow.
  // A cube (volumes, Kepler's third law) is the product: the square of a
  // 32-bit real is exact in doubles, so b * b * b is within 2^-53.
  if (base > 0x1p-60f && base < 0x1p60f && std::fabs(exponent) <= 4) {
    const double b = base;
    const double approx = exponent == 3.0f ? b * b * b : std::pow(b, static_cast<double>(exponent));
    float r;
    if (f32_settled(approx, r)) return r;
  }
  return spow_extended(base, exponent);
}

namespace {

// The kind picked by a roll e of 1 .. 1000; the two rare rows draw a second roll.
uint8_t kind_from_roll(int32_t e) {
  if (e <= kind_limits[0]) {
    constexpr uint8_t exotic[11] = {0, 22, 16, 17, 18, 19, 19, 19, 15, 15, 15};
    return exotic[roll(10, 1)];
  }
  if (e <= kind_limits[1]) {
    constexpr uint8_t giant[6] = {0, 10, 11, 12, 13, 8};
    return giant[roll(5, 1)];
  }
  constexpr uint8_t kinds[8] = {1, 2, 3, 4, 5, 6, 7, 9};
  for (int32_t t = 2; t < 9; ++t)
    if (e <= kind_limits[t]) return kinds[t - 2];
  return kinds[7];
}

// Mass and luminosity of star i by its kind and digit. Whole-number formulas
// are exact integers; the others are formed in extended precision from the
// decimal constants; each result is stored as a 32-bit real.
void kind_mass_lum(star_record& s, int32_t i) {
  long double d = s.digit[i];
  int32_t n = s.digit[i];
  long double m = 0, l = 0;
  switch (s.kind[i]) {
    case 1: m = 14.0L - 0.3L * d; l = 2200 - 160 * n; break;
    case 2: m = 0.31L * d + 6.3L; l = 22 * n + 470; break;
    case 3: m = 2.5L - 0.05L * d; l = 19.0L - 0.7L * d; break;
    case 4: m = 1.7L - 0.07L * d; l = 8.1L - 0.7L * d; break;
    case 5: m = 1.04L - 0.02L * d; l = 1.05L - 0.025L * d; break;
    case 6: m = 0.82L - 0.034L * d; l = 0.42L - 0.038L * d; break;
    case 7: m = 0.48L - 0.027L * d; l = 0.04L - 0.0039L * d; break;
    case 8: m = 0.15L - 0.01L * d; l = 0.011L - 0.0011L * d; break;
    case 9: m = 0.8L; l = 0.001L; s.digit[i] = 0; break;
    case 10: m = n + 16; l = 750 * n + 46000; break;
    case 11: m = 30.0L - 1.7L * d; l = 170000 - 16800 * n; break;
    case 12: m = n + 20; l = 2400 * n + 117000; break;
    case 13: m = 3 * n + 30; l = 30000 * n + 200000; break;
    case 15: m = 0; l = roll(20, 1); break;
    default: m = 0; l = 0; s.digit[i] = 0; break;  // 14, 16 .. 23
  }
  s.mass[i] = static_cast<float>(m);
  s.lum[i] = static_cast<float>(l);
}

// A temperate-zone edge: q times the factor, rounded to a 64-bit real, then mround.
int32_t zone(long double q, long double factor) { return mround(static_cast<double>(q * factor)); }

}  // namespace

void star_generate(star_record& s) {
  int32_t r = roll(10, 1);
  s.nstars = r <= 4 ? 1 : r <= 8 ? 2 : 3;
  for (int32_t i = 1; i <= 3; ++i) s.efflum[i] = s.lum[i] = 0;

  for (int32_t i = 1; i <= s.nstars; ++i) {
    int32_t e = roll(1000, 1) + (i - 1) * 200;
    if (e > 1000) e = 1000;
    s.kind[i] = kind_from_roll(e);
    // A companion is never of a lower kind number than the primary.
    if (s.nstars > 1 && s.kind[1] > s.kind[i]) s.kind[i] = static_cast<uint8_t>(s.kind[1] + 1);
    s.digit[i] = static_cast<uint8_t>(roll(10, 1) - 1);
    kind_mass_lum(s, i);
    int32_t r6 = roll(6, 1);  // made for every star, the primary too
    if (i > 1) {
      s.sep[i] = (r6 == 1 || s.mass[1] > 2) ? roll(950, 1) + 50 : roll(90, 1) + 10;
      if (s.mass[1] > 10) s.sep[i] = roll(700, 1) + 300;  // the first draw stays made
    }
  }
  // Such primaries keep no companions; their draws have been made all the same.
  if (s.kind[1] > 7 || s.kind[1] == 1) s.nstars = 1;

  uint8_t k1 = s.kind[1];
  if (k1 >= 1 && k1 <= 12) {
    float x = static_cast<float>(static_cast<long double>(s.mass[1]) / s.lum[1] * 1000);
    s.lifecls = static_cast<uint8_t>(x >= 6 ? rnd_int(50) + 10 : rnd_int(10) + 1);
  } else if (k1 == 13) {
    s.lifecls = static_cast<uint8_t>(roll(3, 1));
  } else if (k1 == 15) {
    s.lifecls = static_cast<uint8_t>(roll(5, 1));
  } else {
    s.lifecls = static_cast<uint8_t>(roll(10, 1));
  }

  long double l1 = s.lum[1], l2 = s.lum[2], l3 = s.lum[3];
  for (int32_t j = 1; j <= s.nstars; ++j) {
    long double eff = 0;
    if (s.nstars == 1) {
      eff = l1;
    } else {
      long double r2 = std::sqrt(static_cast<long double>(s.sep[2]) / 10);
      if (s.nstars == 2) {
        eff = j == 1 ? l1 + l2 / r2 : l2 + l1 / r2;
      } else {
        long double r3 = std::sqrt(static_cast<long double>(s.sep[3]) / 10);
        long double r23 = std::sqrt(static_cast<long double>(s.sep[2] + s.sep[3]) / 10);
        if (j == 1) eff = l1 + l2 / r2 + l3 / r3;
        else if (j == 2) eff = l2 + l1 / r2 + l3 / r23;
        else eff = l3 + l1 / r3 + l2 / r23;
      }
    }
    s.efflum[j] = static_cast<float>(eff);
    long double q = std::sqrt(static_cast<long double>(s.efflum[j]));
    s.zin[j] = zone(q, 8.2L);
    s.zmid[j] = zone(q, 10);
    if (s.zmid[j] == 0) s.zmid[j] = 1;
    s.zout[j] = zone(q, 12);
  }
}

void sys_stars(sysrec& sys) {
  if (sys.gen) return;
  rnd_seed = static_cast<uint32_t>(sys.id);
  star_generate(sys.star);
  sys.starstate = rnd_seed;
  sys.starsgen = true;
}
