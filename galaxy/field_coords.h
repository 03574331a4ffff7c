// galaxy/field_coords.h - where a star-field candidate lies along one axis of
// its node's cube: trunc(r * size + c - size / 2) in extended precision, r
// the draw s / 2^32 and c the cube's centre. Whole-number arithmetic gives
// the same coordinate wherever the extended sum cannot round across a whole
// number; next to one, the extended form decides.
#pragma once
#include <cstdint>

struct fc_axis {
  double size = 0, c = 0;  // the cube's edge and centre on this axis
  bool exact = false;      // the whole-number form applies to this cube
  int32_t frac_bits = 0;  // the sum is held in units of 2^-frac_bits
  uint64_t size_units = 0;  // size in units of 2^-(frac_bits - 32), below 2^32
  __int128 base = 0;        // c - size / 2, in units
  __int128 margin = 0;      // units within which the extended sum may round across a whole number
  // Where every sum of the cube stays below 2^62 units in magnitude: the same in 64 bits.
  bool fits64 = false;
  int64_t base64 = 0, margin64 = 0;
  uint64_t mask64 = 0;  // a unit below a whole number
};

// The axis of a cube of edge `size` centred at `c`.
fc_axis fc_axis_of(double size, double c);
// The same, always in extended precision.
double fc_coordinate_extended(double size, double c, uint32_t s);
// The same, in 128-bit whole numbers where the cube allows it.
double fc_coordinate_wide(const fc_axis& a, uint32_t s);

// The coordinate of draw s (the generator state after the draw); inline, for
// the star field's loop.
inline double fc_coordinate(const fc_axis& a, uint32_t s) {
  if (!a.fits64) return fc_coordinate_wide(a, s);
  const int64_t x = static_cast<int64_t>(s * a.size_units) + a.base64;  // below 2^62 + 2^61
  // Within the margin of a whole number on either side: (x + margin) mod 1 <= 2 margin.
  if ((static_cast<uint64_t>(x + a.margin64) & a.mask64) <= static_cast<uint64_t>(2 * a.margin64))
    return fc_coordinate_extended(a.size, a.c, s);
  // Toward zero: the floor, plus one below zero (x is no whole number here).
  return static_cast<double>((x >> a.frac_bits) + (x < 0));
}
