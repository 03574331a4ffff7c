// base/maths.h - the deterministic random generator, the program's own
// rounding, small scalar helpers, and the shared vector and matrix records.
// Intermediates are carried in long double (the 80-bit x87 type on x86-64);
// results are rounded to the width of the value they are stored in.
#pragma once
#include <emmintrin.h>

#include <cmath>
#include <cstdint>

// Module constants (64-bit reals).
constexpr double grav_const = 6.67259e-11;            // m^3 kg^-1 s^-2
constexpr double light_year = 9460800000000000.0;     // metres, the unit "le"
constexpr double astro_unit = 149597870691.0;         // metres, the unit "AU"
constexpr double parsec = 3.0858e16;                  // metres, the unit "pc"
constexpr double eps_cmp = 1e-05;                     // tolerance of mround and friends
constexpr long double pi_ext = 3.141592653589793238462643383279502884L;

// The whole generator state, one per thread. Generators assign it from the
// seed of the record they fill and then draw in a fixed order.
// constinit: every user knows it is constant-initialised, so GCC reaches it
// directly instead of through a TLS wrapper that tests a weak init function
// (GCC 12's sanitizers then reported a store to a null pointer here).
extern thread_local constinit uint32_t rnd_seed;

// The next state of the generator: a 32-bit wrapping multiply-add.
constexpr uint32_t rnd_next(uint32_t seed) { return seed * 1103515245u + 12345u; }

// [0, 1), advances rnd_seed once.
inline double rnd_real() {
  rnd_seed = rnd_next(rnd_seed);
  return static_cast<double>(rnd_seed) / 4294967296.0;  // exact
}

// round(seed / 2^32 * m) with ties to even for m >= 0: the product is exact
// in extended precision, so rounding the 64-bit integer product seed * m by
// its low 32 bits gives the same value, with no floating point at all.
constexpr uint32_t rnd_scale_u(uint32_t seed, uint32_t m) {
  // Branch-free: the low half is random, so a branch on it mispredicts half
  // the time. Adding 2^31 - 1 plus the quotient's low bit carries into the
  // high half exactly when the low half rounds up.
  const uint64_t p = static_cast<uint64_t>(seed) * m;
  return static_cast<uint32_t>((p + 0x7FFFFFFFu + ((p >> 32) & 1u)) >> 32);
}

// round(seed / 2^32 * (n - 1)) with ties to even, for every n (n <= 0 too).
constexpr int32_t rnd_scale(uint32_t seed, int32_t n) {
  if (n >= 1) return static_cast<int32_t>(rnd_scale_u(seed, static_cast<uint32_t>(n - 1)));
  // 128 bits: seed * (n - 1) leaves 64 bits only for n = INT32_MIN.
  const __int128 p = static_cast<__int128>(static_cast<int64_t>(n) - 1) * seed;
  const __int128 q = p >> 32;  // floor
  const uint32_t rest = static_cast<uint32_t>(p);
  const __int128 up = rest > 0x80000000u || (rest == 0x80000000u && (q & 1) != 0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(q + up)));
}

// round(rnd_real() * (n - 1)), ties to even; advances rnd_seed once.
inline int32_t rnd_int(int32_t n) {
  rnd_seed = rnd_next(rnd_seed);
  return rnd_scale(rnd_seed, n);
}

int32_t mround_extended(double x);  // fractions below one half are lifted by 0.1 first

// mround_extended in doubles where that is provably the same: |x| below 2^31
// keeps the sum x + 0.1 within 2^-22 of the extended one, which moves the
// rounding only for fractions next to 0.4 (the sum next to a half). Those,
// large values and non-numbers take the extended path. The lift is added,
// not branched on: the fraction is as likely below a half as above.
inline int32_t mround(double x) {
  if (!(std::fabs(x) < 2147483648.0)) [[unlikely]]
    return mround_extended(x);
  const double f = std::fabs(x - static_cast<double>(static_cast<int64_t>(x)));  // exact
  if (std::fabs(f - 0.4) < 1e-6) [[unlikely]]
    return mround_extended(x);
  // f - 0.5 is exact for f >= 0.25; x + 0.0 rounds as x does (-0.0 too).
  const double v = x + (f - 0.5 < eps_cmp ? 0.1 : 0.0);
  return static_cast<int32_t>(_mm_cvtsd_si64(_mm_set_sd(v)));  // ties to even
}

// True when every value within 2^-40 (relative) of `approx` rounds to the
// same 32-bit real, which is then `out`: a result known to that accuracy, by
// whatever formula, rounds to `out` too. False next to a rounding boundary.
inline bool f32_settled(double approx, float& out) {
  const float lo = static_cast<float>(approx * (1 - 0x1p-40));
  out = static_cast<float>(approx * (1 + 0x1p-40));
  return lo == out;
}
double real_mod(double x, double m);  // m * frac(x / m), the sign of x
double max_real(double a, double b);  // b when equal
int32_t max_int(int32_t a, int32_t b);
bool in_rect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool in_rect_wh(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height);

// Three 64-bit reals; a plain value.
struct vectyp {
  double x = 0, y = 0, z = 0;
};

// Nine 64-bit reals, row-major: m[0] = m11, m[1] = m12, ... m[8] = m33.
struct mattyp {
  double m[9] = {};
};

// Every operation reads all inputs before it writes, so `out` may alias any input.
void vec_set(vectyp& v, double x, double y, double z);
double vec_len(const vectyp& v);
double vec_len2(const vectyp& v);
double vec_dist(const vectyp& a, const vectyp& b);
double vec_dot(const vectyp& a, const vectyp& b);
void vec_cross(const vectyp& a, const vectyp& b, vectyp& out);
void vec_scale(const vectyp& v, vectyp& out, double s);
void vec_add(const vectyp& a, const vectyp& b, vectyp& out);
void vec_sub(const vectyp& a, const vectyp& b, vectyp& out);
// Lower faces inside, upper faces outside: c - r <= p < c + r on each axis.
bool in_cube(const vectyp& p, const vectyp& c, double r);
void mat_mulvec(const mattyp& m, const vectyp& v, vectyp& out);
void mat_mul(const mattyp& a, const mattyp& b, mattyp& out);

double arctan2(double y, double x);  // (-pi, pi]; arctan2(-0.0, -1) = pi
// Direction of point 1 seen from point 2, y down the screen, clockwise from
// -y, in degrees [0, 360).
double bearing_deg(double x1, double y1, double x2, double y2);
