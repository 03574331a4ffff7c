// generation/dice.cpp - the world dice roll.
#include "generation/dice.h"

#include "base/maths.h"
#include "generation/stars.h"

namespace {

// One row of the dice table: slot k is roll(faces, count), or rnd_int(faces)
// when count is 0. Rows are in draw order, not slot order.
struct dice_row {
  uint8_t slot;
  uint16_t faces;
  uint8_t count;
};

constexpr uint8_t nested = 255;  // roll(6, roll(4, 1)): the inner roll first
constexpr uint8_t plain = 0;     // a plain rnd_int draw

constexpr dice_row dice_table[world_dice_count] = {
    {1, 6, 2},    {2, 6, 2},    {3, 5, 1},     {4, 4, 1},     {5, 6, 2},
    {6, 1000, 1}, {7, 10, 1},   {8, 6, 1},     {9, 19, 1},    {10, 1000, 1},
    {48, 999, 1}, {49, 6, 1},   {50, 10, 1},   {93, 48, plain},
    {11, 6, 1},   {12, 6, 2},   {13, 6, 1},    {14, 10, 1},   {15, 3, 1},
    {16, 7, 1},   {17, 10, 1},  {18, 10, 1},   {19, 75, 1},   {20, 10, 2},
    {21, 10, 2},  {22, 75, 1},  {23, 75, 1},   {24, 50, 1},   {25, 10, 1},
    {26, 100, 1}, {27, 200, 1}, {28, 30, 1},   {29, 6, 1},    {30, 50, 1},
    {31, 200, 1}, {32, 50, 1},  {33, 50, 1},   {34, 6, 1},    {35, 10, 1},
    {36, 10, 2},  {37, 100, 1}, {38, 200, 1},  {39, 100, 1},  {40, 20, 1},
    {41, 10, 1},  {42, 10, 1},  {43, 10, 1},   {44, 10, 1},   {45, 10, 1},
    {46, 20, 1},  {47, 50, 2},
    {51, 6, 2},   {52, 3, 1},   {53, 5, 1},    {54, 5, 1},    {55, 10, 1},
    {56, 6, 1},   {57, 5, 1},   {58, 25, 1},   {59, 50, 1},   {60, 100, 1},
    {61, 50, 1},  {62, 600, 1}, {63, 6, 2},    {64, 6, 2},    {65, 4, 1},
    {66, 6, 2},   {67, 6, 1},   {68, 6, nested}, {69, 6, 1},  {70, 10, 1},
    {71, 6, 2},   {72, 6, 6},   {73, 10, 6},   {74, 10, 10},  {75, 25, 10},
    {76, 4, 1},   {77, 3, 1},   {78, 999, 1},  {79, 25, 1},   {80, 10, 1},
    {81, 10, 1},  {82, 20, 1},  {83, 80, 1},   {84, 20, 1},   {85, 20, 1},
    {86, 50, 1},  {87, 10, 1},  {88, 70, 1},   {89, 40, 1},   {90, 10, 1},
    {91, 30, 1},  {92, 10, 1},
    {94, 360, plain}, {95, 360, plain},
};

}  // namespace

void world_roll(int32_t seed, rarr<uint16_t, 1, 100>& dice) {
  const uint32_t saved = rnd_seed;
  rnd_seed = static_cast<uint32_t>(seed);
  for (const dice_row& r : dice_table) {
    uint16_t v;
    if (r.count == plain)
      v = static_cast<uint16_t>(rnd_int(r.faces));
    else if (r.count == nested)
      v = roll(r.faces, roll(4, 1));
    else
      v = roll(r.faces, r.count);
    dice[r.slot] = v;
  }
  rnd_seed = saved;
}
