// generation/dice_plan.h - the dice table of a world and its draws in draw
// order, split at the nested roll, with the generator's jump-ahead constants:
// what the plain and the wide roll (generation/dice.cpp, dice_wide.cpp) are
// both made from. Private to the dice roll.
#pragma once
#include <cstdint>

#include "base/maths.h"
#include "universe/records.h"

namespace dice_plan {

// One row of the dice table: slot k is roll(faces, count), or rnd_int(faces)
// when count is 0. Rows are in draw order, not slot order.
struct dice_row {
  uint8_t slot;
  uint16_t faces;
  uint8_t count;
};

inline constexpr uint8_t nested = 255;  // roll(6, roll(4, 1)): the inner roll first
inline constexpr uint8_t plain = 0;     // a plain rnd_int draw

inline constexpr dice_row dice_table[] = {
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
inline constexpr int32_t dice_rows = static_cast<int32_t>(sizeof dice_table / sizeof dice_table[0]);

// Every draw of one roll as a (slot, faces) pair in draw order, split at the
// nested roll: `before` ends with its inner roll(4, 1) (slot 0), `after`
// starts behind its dice. A plain draw adds nothing to its value.
struct dice_draw {
  uint8_t slot;
  uint16_t faces;
  uint8_t plus;  // 1 for a die, 0 for a plain rnd_int draw
};

constexpr int32_t draws_of(const dice_row& r) {
  return r.count == plain ? 1 : r.count;  // never called for the nested row
}

constexpr int32_t nested_row() {
  for (int32_t i = 0; i < dice_rows; ++i)
    if (dice_table[i].count == nested) return i;
  return -1;
}

constexpr int32_t count_draws(int32_t from, int32_t to) {
  int32_t n = 0;
  for (int32_t i = from; i < to; ++i) n += draws_of(dice_table[i]);
  return n;
}

inline constexpr int32_t draws_before = count_draws(0, nested_row()) + 1;
inline constexpr int32_t draws_after = count_draws(nested_row() + 1, dice_rows);
inline constexpr int32_t nested_inner_faces = 4;

template <int32_t N>
struct draw_list {
  dice_draw d[N];
};

template <int32_t N>
constexpr draw_list<N> make_draws(int32_t from, int32_t to, bool inner) {
  draw_list<N> list{};
  int32_t n = 0;
  for (int32_t i = from; i < to; ++i) {
    const dice_row& r = dice_table[i];
    if (r.count == plain) {
      list.d[n++] = {r.slot, r.faces, 0};
    } else {
      for (int32_t k = 0; k < r.count; ++k) list.d[n++] = {r.slot, r.faces, 1};
    }
  }
  if (inner) list.d[n++] = {0, nested_inner_faces, 1};
  return list;
}

inline constexpr draw_list<draws_before> before = make_draws<draws_before>(0, nested_row(), true);
inline constexpr draw_list<draws_after> after =
    make_draws<draws_after>(nested_row() + 1, dice_rows, false);

// Jump-ahead: the state j draws after s is mul[j] * s + add[j] (mod 2^32),
// so every draw of a run can be made from the run's first state alone.
inline constexpr int32_t max_jump = draws_before > draws_after ? draws_before : draws_after;
struct jump_table {
  uint32_t mul[max_jump + 1], add[max_jump + 1];
};
constexpr jump_table make_jumps() {
  jump_table t{};
  t.mul[0] = 1;
  t.add[0] = 0;
  for (int32_t j = 1; j <= max_jump; ++j) {
    t.mul[j] = t.mul[j - 1] * 1103515245u;
    t.add[j] = t.add[j - 1] * 1103515245u + 12345u;
  }
  return t;
}
inline constexpr jump_table jumps = make_jumps();

constexpr uint32_t jump(uint32_t s, int32_t j) { return jumps.mul[j] * s + jumps.add[j]; }

// The nested roll(6, roll(4, 1)) after the first run of a roll from state s
// (its inner roll is that run's last draw): its sum, and the state the
// second run starts from.
struct nested_result {
  uint16_t sum;
  uint32_t s_after;
};
[[gnu::always_inline]] inline nested_result roll_nested(uint32_t s) {
  const uint32_t s_nested = jump(s, draws_before);
  const uint32_t k = rnd_scale_u(s_nested, nested_inner_faces - 1u) + 1;
  uint16_t sum = 0;
  for (uint32_t i = 1; i <= k; ++i)
    sum = static_cast<uint16_t>(sum + rnd_scale_u(jump(s_nested, static_cast<int32_t>(i)),
                                                  dice_table[nested_row()].faces - 1u) + 1);
  return {sum, jump(s_nested, static_cast<int32_t>(k))};
}
inline constexpr uint8_t nested_slot = dice_table[nested_row()].slot;

}  // namespace dice_plan
