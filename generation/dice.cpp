// generation/dice.cpp - the world dice roll.
#include "generation/dice.h"

#include <utility>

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
  for (int32_t i = 0; i < world_dice_count; ++i)
    if (dice_table[i].count == nested) return i;
  return -1;
}

constexpr int32_t count_draws(int32_t from, int32_t to) {
  int32_t n = 0;
  for (int32_t i = from; i < to; ++i) n += draws_of(dice_table[i]);
  return n;
}

constexpr int32_t draws_before = count_draws(0, nested_row()) + 1;
constexpr int32_t draws_after = count_draws(nested_row() + 1, world_dice_count);
constexpr int32_t nested_inner_faces = 4;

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

constexpr draw_list<draws_before> before = make_draws<draws_before>(0, nested_row(), true);
constexpr draw_list<draws_after> after =
    make_draws<draws_after>(nested_row() + 1, world_dice_count, false);

// Jump-ahead: the state j draws after s is mul[j] * s + add[j] (mod 2^32),
// so every draw of a run can be made from the run's first state alone.
constexpr int32_t max_jump = draws_before > draws_after ? draws_before : draws_after;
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
constexpr jump_table jumps = make_jumps();

constexpr uint32_t jump(uint32_t s, int32_t j) { return jumps.mul[j] * s + jumps.add[j]; }

// One run's draws as parallel arrays (the jump-ahead constants of draw j + 1,
// its faces - 1, what it adds), so the value loop is straight-line integer
// arithmetic that the compiler vectorises.
template <int32_t N>
struct run_table {
  uint32_t mul[N], add[N], faces_less[N], plus[N];
  uint8_t slot[N];
  bool first[N];  // the first draw of its slot: the slot is set, not added to
};
template <int32_t N>
constexpr run_table<N> make_run(const draw_list<N>& list) {
  run_table<N> t{};
  for (int32_t j = 0; j < N; ++j) {
    t.mul[j] = jumps.mul[j + 1];
    t.add[j] = jumps.add[j + 1];
    t.faces_less[j] = list.d[j].faces - 1u;
    t.plus[j] = list.d[j].plus;
    t.slot[j] = list.d[j].slot;
    t.first[j] = j == 0 || list.d[j - 1].slot != list.d[j].slot;
  }
  return t;
}
constexpr run_table<draws_before> run_before = make_run(before);
constexpr run_table<draws_after> run_after = make_run(after);

// Draw j of a run from the run's first state s.
template <int32_t N>
[[gnu::always_inline]] inline uint32_t run_value(const run_table<N>& t, int32_t j, uint32_t s) {
  return rnd_scale_u(t.mul[j] * s + t.add[j], t.faces_less[j]) + t.plus[j];
}

// Every draw of one run from its first state s, added to its slot. The
// draws are independent and the slots constants, so this is straight-line
// code with each value going from registers to its slot (an array of values
// in between cost more in stalled loads than the loop saved).
template <int32_t N, const run_table<N>& T, int32_t... J>
[[gnu::always_inline]] inline void run_roll(uint32_t s, rarr<uint16_t, 1, 100>& dice,
                                            std::integer_sequence<int32_t, J...>) {
  (..., (T.slot[J] == 0       ? void()
          : T.first[J] ? void(dice[T.slot[J]] = static_cast<uint16_t>(run_value(T, J, s)))
                       : void(dice[T.slot[J]] = static_cast<uint16_t>(dice[T.slot[J]] + run_value(T, J, s)))));
}

// The nested roll's dice between the two runs; answers the state after them.
[[gnu::always_inline]] inline uint32_t roll_nested(uint32_t s, uint32_t k, rarr<uint16_t, 1, 100>& dice) {
  const uint32_t s_nested = jump(s, draws_before);
  uint16_t sum = 0;
  for (uint32_t i = 1; i <= k; ++i)
    sum = static_cast<uint16_t>(sum + rnd_scale_u(jump(s_nested, i), dice_table[nested_row()].faces - 1u) + 1);
  dice[dice_table[nested_row()].slot] = sum;
  return jump(s_nested, static_cast<int32_t>(k));
}

void roll_all(int32_t seed, rarr<uint16_t, 1, 100>& dice) {
  // Every slot of 1 .. 95 is set below (the first draw of each sets it).
  for (int32_t k = world_dice_count + 1; k <= 100; ++k) dice[k] = 0;
  const uint32_t s = static_cast<uint32_t>(seed);
  // The run up to the nested roll(6, roll(4, 1)), its inner roll last.
  run_roll<draws_before, run_before>(s, dice, std::make_integer_sequence<int32_t, draws_before>{});
  const uint32_t s_after = roll_nested(s, run_value(run_before, draws_before - 1, s), dice);
  run_roll<draws_after, run_after>(s_after, dice, std::make_integer_sequence<int32_t, draws_after>{});
}

}  // namespace

void world_roll(int32_t seed, rarr<uint16_t, 1, 100>& dice) { roll_all(seed, dice); }

// The roll as the table reads, one draw after another from rnd_seed.
void world_roll_sequential(int32_t seed, rarr<uint16_t, 1, 100>& dice) {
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
