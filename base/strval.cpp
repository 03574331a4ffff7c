// base/strval.cpp - value formatting with unit suffixes and the small text
// conversions. Decimal digits come from std::to_chars, which is exact and
// never looks at the locale.
#include "base/strval.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/fpu.h"
#include "base/maths.h"

namespace {
// One step of a unit ladder: values below `limit` are divided by `divisor`.
// The steps are formed in long double, where 10^9 light-years is exact.
struct unit_step {
  long double limit;
  long double divisor;
  const char* suffix;
};

constexpr long double ly = light_year;
constexpr long double pc = parsec;
constexpr long double au = astro_unit;
constexpr long double no_limit = HUGE_VALL;

constexpr unit_step metre_ly_steps[] = {
    {1000.0L, 1.0L, ""},
    {1000000.0L, 1000.0L, "k"},
    {1e9L, 1000000.0L, "M"},
    {10000.0L * au, au, "AU"},
    {1000.0L * ly, ly, "le"},
    {1e6L * ly, 1000.0L * ly, "kle"},
    {1e9L * ly, 1e6L * ly, "Mle"},
    {no_limit, 1e9L * ly, "Gle"},
};

constexpr unit_step metre_pc_steps[] = {
    {1000.0L, 1.0L, ""},
    {1000000.0L, 1000.0L, "k"},
    {1e9L, 1000000.0L, "M"},
    {10000.0L * au, au, "AU"},
    {1000.0L * pc, pc, "pc"},
    {1e6L * pc, 1000.0L * pc, "kpc"},
    {1e9L * pc, 1e6L * pc, "Mpc"},
    {no_limit, 1e9L * pc, "Gpc"},
};

constexpr unit_step byte_steps[] = {
    {1024.0L, 1.0L, "b"},
    {1048576.0L, 1024.0L, "Kb"},
    {1073741824.0L, 1048576.0L, "Mb"},
    {1099511627776.0L, 1073741824.0L, "Gb"},
    {no_limit, 1099511627776.0L, "Tb"},
};

template <size_t N>
std::string value_ladder(const unit_step (&steps)[N], double x) {
  const long double a = std::fabs(static_cast<long double>(x));
  const unit_step* step = &steps[N - 1];  // the last step takes all the rest
  for (const unit_step& s : steps) {
    if (a < s.limit) {
      step = &s;
      break;
    }
  }
  const double q = static_cast<double>(x / step->divisor);  // stored as a 64-bit real
  return real_str(frac_digits(q), q) + step->suffix;
}

// The decimal expansion of a (finite, >= 0) to 18 significant digits, or to
// 17 places when a < 10: integer digits and fraction digits.
void decimal_expansion(double a, std::string& int_digits, std::string& frac) {
  char buf[400];
  if (a < 10.0) {
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 17);
    const std::string s(buf, r.ptr);
    const size_t dot = s.find('.');
    int_digits = s.substr(0, dot);
    frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    return;
  }
  // "d.ddddddddddddddddde+XX": 18 digits, the point after exponent + 1 of them.
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
  const std::string s(buf, r.ptr);
  const size_t e = s.find('e');
  const std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
  const int32_t point = std::atoi(s.c_str() + e + 1) + 1;  // >= 2 here
  if (point >= static_cast<int32_t>(digits.size())) {
    int_digits = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    frac.clear();
  } else {
    int_digits = digits.substr(0, static_cast<size_t>(point));
    frac = digits.substr(static_cast<size_t>(point));
  }
}
}  // namespace

int32_t frac_digits(double x) {
  if (!std::isfinite(x)) {
    fpu_raise();  // a non-number is a floating-point fault
    return 0;
  }
  x = std::fabs(x);
  x = x - std::trunc(x);
  int32_t result = 0;
  for (int32_t i = 1; i <= 3; ++i) {
    x = x * 10.0;  // stored as a 64-bit real
    if (x >= 1.0) result = i;
    if (std::fabs(x - std::nearbyint(x)) < eps_cmp) break;
    x = x - std::trunc(x);
  }
  return result;
}

std::string real_str(int32_t decimals, double x) {
  if (decimals == real_str_auto) decimals = frac_digits(x);
  decimals = std::clamp<int32_t>(decimals, 0, 18);
  if (std::isnan(x)) {
    fpu_raise();
    return "NAN";
  }
  if (std::isinf(x)) {
    fpu_raise();
    return x < 0 ? "-INF" : "INF";
  }
  std::string int_digits, frac;
  decimal_expansion(std::fabs(x), int_digits, frac);
  frac.resize(static_cast<size_t>(decimals) + 1, '0');
  const bool round_up = frac.back() >= '5';  // halves away from zero
  frac.pop_back();
  if (round_up) {
    std::string all = int_digits + frac;
    size_t i = all.size();
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) {
      all.insert(all.begin(), '1');
    } else {
      ++all[i - 1];
    }
    int_digits = all.substr(0, all.size() - frac.size());
    frac = all.substr(all.size() - frac.size());
  }
  const size_t lead = std::min(int_digits.find_first_not_of('0'), int_digits.size() - 1);
  std::string out = x < 0 ? "-" : "";
  out += int_digits.substr(lead);
  if (decimals > 0) out += "." + frac;
  return out;
}

std::string value_str(int32_t mode, double x) {
  switch (mode) {
    case 1: return value_ladder(metre_ly_steps, x);
    case 2: return value_ladder(metre_pc_steps, x);
    case 3: return value_ladder(byte_steps, x);
    default: return "";
  }
}

std::string int_str(int32_t n) { return std::to_string(n); }

std::string hex_str(uint32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", n);
  return buf;
}

int32_t char_pos(const std::string& s, char ch) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ch || (ch == ' ' && s[i] == '\t')) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

namespace {

// The reading of str_int; *fits (when given) tells whether the number's
// value lies in the signed 32-bit range, before any wrap-around.
int32_t str_int_read(const std::string& s, bool* fits) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t i = 0, end = s.size();
  while (i < end && blank(s[i])) ++i;
  while (end > i && blank(s[end - 1])) --end;
  bool minus = false;
  if (i < end && (s[i] == '-' || s[i] == '+')) minus = s[i++] == '-';
  uint32_t base = 10;
  if (i < end && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < end && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  uint32_t value = 0;     // accumulates with 32-bit wrap-around
  uint64_t magnitude = 0;  // the same without the wrap, held at 2^32 once past it
  for (; i < end; ++i) {
    const char c = s[i];
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      minus = false;  // stopped early: no minus
      break;
    }
    value = value * base + d;
    magnitude = magnitude * base + d;
    if (magnitude > (uint64_t{1} << 32)) magnitude = uint64_t{1} << 32;
  }
  if (fits) *fits = magnitude <= (minus ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1);
  return static_cast<int32_t>(minus ? 0u - value : value);
}

}  // namespace

int32_t str_int(const std::string& s) { return str_int_read(s, nullptr); }

bool str_int_fit(const std::string& s, int32_t* value) {
  bool fits = false;
  *value = str_int_read(s, &fits);
  return fits;
}
