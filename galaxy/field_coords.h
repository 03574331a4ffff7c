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
};

// The axis of a cube of edge `size` centred at `c`.
fc_axis fc_axis_of(double size, double c);
// The coordinate of draw s (the generator state after the draw).
double fc_coordinate(const fc_axis& a, uint32_t s);
// The same, always in extended precision.
double fc_coordinate_extended(double size, double c, uint32_t s);
