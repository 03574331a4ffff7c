// base/maths.cpp - random numbers, rounding, vectors and matrices.
#include "base/maths.h"

#include <cmath>

// Every thread starts at zero, so threads that draw before assigning it all get the same sequence.
constinit thread_local uint32_t rnd_seed = 0;

int32_t mround_extended(double x) {
  long double xe = x;
  long double f = std::fabs(xe - std::trunc(xe));
  // The test is on |frac| - 0.5, so every fraction below about one half is
  // lifted by 0.1 (held with a 64-bit significand) before rounding.
  long double v = (f - 0.5L < eps_cmp) ? xe + 0.1L : xe;
  // llrint raises the invalid flag for NaN and values beyond 64 bits.
  long long r = std::llrint(v);
  // Only the low 32 bits of the 64-bit result are kept, so a result beyond the int32 range wraps
  // (2^32 + 5 gives 5).
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(r)));
}

// The quotient stays in extended precision and only its fractional part is scaled back. For
// example, 7 mod 3 gives 1, and -7 mod 3 gives -1.
double real_mod(double x, double m) {
  long double q = static_cast<long double>(x) / m;
  return static_cast<double>(m * (q - std::trunc(q)));
}

double max_real(double a, double b) { return a > b ? a : b; }
int32_t max_int(int32_t a, int32_t b) { return b < a ? a : b; }

// All four edges count as inside. When right < left or bottom < top, no point is inside.
bool in_rect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return left <= x && x <= right && top <= y && y <= bottom;
}

// Width and height are inclusive spans, so width 0 still holds the single column x = left.
bool in_rect_wh(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height) {
  // Widened so that left + width cannot wrap.
  return left <= x && static_cast<int64_t>(x) <= static_cast<int64_t>(left) + width && top <= y &&
         static_cast<int64_t>(y) <= static_cast<int64_t>(top) + height;
}

void vec_set(vectyp& v, double x, double y, double z) { v = vectyp{x, y, z}; }

// Sums of three terms are accumulated left to right in extended precision.
static long double sum3(long double a, long double b, long double c) { return (a + b) + c; }

// The squared length with no root, for comparing distances cheaply.
double vec_len2(const vectyp& v) {
  long double x = v.x, y = v.y, z = v.z;
  return static_cast<double>(sum3(x * x, y * y, z * z));
}

double vec_len(const vectyp& v) {
  long double x = v.x, y = v.y, z = v.z;
  return static_cast<double>(std::sqrt(sum3(x * x, y * y, z * z)));
}

// The differences are formed in extended precision, so the result is rounded to a double only
// once, at the end.
double vec_dist(const vectyp& a, const vectyp& b) {
  long double dx = static_cast<long double>(a.x) - b.x;
  long double dy = static_cast<long double>(a.y) - b.y;
  long double dz = static_cast<long double>(a.z) - b.z;
  return static_cast<double>(std::sqrt(sum3(dx * dx, dy * dy, dz * dz)));
}

double vec_dot(const vectyp& a, const vectyp& b) {
  return static_cast<double>(sum3(static_cast<long double>(a.x) * b.x, static_cast<long double>(a.y) * b.y,
                                  static_cast<long double>(a.z) * b.z));
}

void vec_cross(const vectyp& a, const vectyp& b, vectyp& out) {
  long double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
  out = vectyp{static_cast<double>(ay * bz - az * by), static_cast<double>(az * bx - ax * bz),
               static_cast<double>(ax * by - ay * bx)};
}

void vec_scale(const vectyp& v, vectyp& out, double s) {
  long double se = s;
  out = vectyp{static_cast<double>(se * v.x), static_cast<double>(se * v.y), static_cast<double>(se * v.z)};
}

void vec_add(const vectyp& a, const vectyp& b, vectyp& out) {
  out = vectyp{static_cast<double>(static_cast<long double>(a.x) + b.x),
               static_cast<double>(static_cast<long double>(a.y) + b.y),
               static_cast<double>(static_cast<long double>(a.z) + b.z)};
}

void vec_sub(const vectyp& a, const vectyp& b, vectyp& out) {
  out = vectyp{static_cast<double>(static_cast<long double>(a.x) - b.x),
               static_cast<double>(static_cast<long double>(a.y) - b.y),
               static_cast<double>(static_cast<long double>(a.z) - b.z)};
}

// With c = 10 and r = 2, p = 8 is inside and p = 12 is not. Two cubes that share a face therefore
// never both hold a point lying on it.
static bool in_span(double p, double c, long double r) {
  long double ce = c;
  if (ce - r > p) return false;
  if (ce + r <= p) return false;
  return true;
}

bool in_cube(const vectyp& p, const vectyp& c, double r) {
  return in_span(p.x, c.x, r) && in_span(p.y, c.y, r) && in_span(p.z, c.z, r);
}

// Each component is row i of m dotted with v. The result is built in r and written only at the
// end.
void mat_mulvec(const mattyp& m, const vectyp& v, vectyp& out) {
  long double x = v.x, y = v.y, z = v.z;
  vectyp r;
  r.x = static_cast<double>(sum3(m.m[0] * x, m.m[1] * y, m.m[2] * z));
  r.y = static_cast<double>(sum3(m.m[3] * x, m.m[4] * y, m.m[5] * z));
  r.z = static_cast<double>(sum3(m.m[6] * x, m.m[7] * y, m.m[8] * z));
  out = r;
}

// Element (i, j) is row i of a dotted with column j of b. The full product is built in r before
// out is written.
void mat_mul(const mattyp& a, const mattyp& b, mattyp& out) {
  mattyp r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i * 3 + j] = static_cast<double>(sum3(static_cast<long double>(a.m[i * 3]) * b.m[j],
                                                static_cast<long double>(a.m[i * 3 + 1]) * b.m[3 + j],
                                                static_cast<long double>(a.m[i * 3 + 2]) * b.m[6 + j]));
  out = r;
}

// The case x == 0 is handled first because y / x would divide by zero there. With both inputs zero
// the answer is 0.
double arctan2(double y, double x) {
  if (x == 0) {
    if (y == 0) return 0;
    return y > 0 ? static_cast<double>(pi_ext / 2) : static_cast<double>(-pi_ext / 2);
  }
  // The arctangent of y / x lies in (-pi/2, pi/2). For x < 0 it is moved by pi toward the sign of
  // y. For example, arctan2(1, -1) is -pi/4 + pi = 3pi/4.
  long double a = std::atan(static_cast<long double>(y) / x);
  if (x > 0) return static_cast<double>(a);
  return static_cast<double>(y >= 0 ? a + pi_ext : a - pi_ext);  // -0.0 counts as y >= 0
}

// Worked cases, with point 1 relative to point 2: dx 1, dy -1 gives 45; dx 1, dy 1 gives 135; dx
// -1, dy 1 gives 225; dx -1, dy -1 gives 270 + 45 = 315.
double bearing_deg(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2, dy = y1 - y2;  // each rounded to a 64-bit real
  if (x1 == x2 && y1 == y2) return 0;
  // On the same vertical line, a point below (dy > 0) is at 180 and a point above is at 0.
  if (x1 == x2) return dy > 0 ? 180 : 0;
  if (y1 == y2) return dx > 0 ? 90 : 270;
  long double a;
  if (dx > 0 && dy < 0) a = std::atan(static_cast<long double>(dx) / -dy) * 180.0L / pi_ext;
  else if (dx > 0) a = 90 + std::atan(static_cast<long double>(dy) / dx) * 180.0L / pi_ext;
  else if (dy > 0) a = 180 + std::atan(static_cast<long double>(-dx) / dy) * 180.0L / pi_ext;
  else a = 270 + std::atan(static_cast<long double>(dy) / dx) * 180.0L / pi_ext;
  return static_cast<double>(a);
}
