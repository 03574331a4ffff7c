// generation/stars.h - the stars of a system from its seed (count, kinds,
// masses, luminosities, companions' separations, temperate zones), and the
// dice roll and 32-bit power shared by all generators.
#pragma once
#include <cstdint>

#include "base/maths.h"

struct star_record;
struct sysrec;

// Thresholds of a roll of 1 .. 1000 that pick a star kind (the first not exceeded).
constexpr uint16_t kind_limits[9] = {2, 7, 16, 36, 66, 181, 431, 691, 951};

// Sum of k dice of n faces (rnd_int(n) + 1 each), in 16 bits; k = 0 draws nothing.
inline uint16_t roll(uint16_t n, uint16_t k) {
  uint16_t sum = 0;
  for (uint16_t i = 0; i < k; ++i) sum = static_cast<uint16_t>(sum + rnd_int(n) + 1);
  return sum;
}
// e^(exponent * ln base) in extended precision, rounded to 32 bits; 0 when base <= 0.
float spow(float base, float exponent);
// The same, always through the extended-precision exponential and logarithm.
float spow_extended(float base, float exponent);
// Fills the star record, drawing from the current rnd_seed.
void star_generate(star_record& star);
// Unless the planets are generated (`gen`): rnd_seed := sys.id, then
// star_generate. The seed is not restored; the state it ends in is kept in
// sys.starstate (sys.starsgen set) for the generation of the bodies.
void sys_stars(sysrec& sys);
