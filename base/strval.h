// base/strval.h - numbers to short texts (values with unit suffixes, fixed
// point with automatic decimals, decimal and hexadecimal integers) and the
// lenient reading of integers from text. No state; texts are 8-bit strings.
#pragma once
#include <cstdint>
#include <string>

// Mode 1: metres, long distances in light-years ("k", "M", "AU", "le", "kle",
// "Mle", "Gle"); mode 2: the same with parsecs ("pc", "kpc", "Mpc", "Gpc");
// mode 3: byte counts ("b", "Kb", "Mb", "Gb", "Tb"). Any other mode gives "".
std::string value_str(int32_t mode, double x);

// Fixed point with `decimals` places (-99: frac_digits(x) places; others
// clamped to 0..18), "." always, halves away from zero on the 18-digit
// decimal expansion. A negative value keeps its "-" even when it shows 0.
std::string real_str(int32_t decimals, double x);
constexpr int32_t real_str_auto = -99;

// 0..3: the decimals worth showing (last non-zero of the first three, the
// scan stopping once the rest is a whole number within eps_cmp).
int32_t frac_digits(double x);

std::string int_str(int32_t n);
std::string hex_str(uint32_t n);  // eight upper-case digits, zero-padded

// 1-based position of the first ch in s, 0 when none; a space also matches a tab.
int32_t char_pos(const std::string& s, char ch);

// Never fails: blanks trimmed, optional sign, "$", "x" or "0x" for hex. Reading
// stops at the first non-digit and returns what was read, without its minus.
int32_t str_int(const std::string& s);
// str_int's reading, and whether the number fits: false when its value lies
// outside the signed 32-bit range (where str_int wraps it round).
bool str_int_fit(const std::string& s, int32_t* value);
