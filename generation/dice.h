// generation/dice.h - the 95 pre-rolled dice of a planet, belt or moon.
// Every characteristic step reads these slots instead of drawing numbers,
// so a world's content follows from its seed alone.
#pragma once
#include <cstdint>

#include "universe/records.h"

constexpr int32_t world_dice_count = 95;  // slots 1 .. 95; 96 .. 100 stay 0

// Fills slots 1 .. 95 of `dice` from `seed` in the fixed draw order;
// rnd_seed is left as it was found.
// Slots 96 .. 100 are set to 0. The wide roll where the processor has it,
// else the plain one: both give the sequential roll's values.
void world_roll(int32_t seed, rarr<uint16_t, 1, 100>& dice);
// The roll in scalar code, each draw jumped to from the seed.
void world_roll_plain(int32_t seed, rarr<uint16_t, 1, 100>& dice);
// The roll eight draws at a time (AVX2); false, and nothing written, on a
// processor without AVX2.
bool world_roll_wide(int32_t seed, rarr<uint16_t, 1, 100>& dice);
// The same sixteen draws at a time (AVX-512); false, and nothing written,
// on a processor without AVX-512.
bool world_roll_wide16(int32_t seed, rarr<uint16_t, 1, 100>& dice);
// The same roll drawn one value after another through rnd_seed (the
// definition the fast roll is checked against).
void world_roll_sequential(int32_t seed, rarr<uint16_t, 1, 100>& dice);

// Slot k of a world's dice, as a signed value for the arithmetic of the steps.
inline int32_t wslot(const world_record& w, int32_t k) { return w.dice[k]; }
