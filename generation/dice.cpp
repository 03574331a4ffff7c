// generation/dice.cpp - the world dice roll.
#include "generation/dice.h"

#include <utility>

#include "base/maths.h"
#include "generation/dice_plan.h"
#include "generation/stars.h"

namespace {

using namespace dice_plan;

static_assert(dice_rows == world_dice_count, "one row of the dice table a slot");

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

void roll_all(int32_t seed, rarr<uint16_t, 1, 100>& dice) {
  // Every slot of 1 .. 95 is set below (the first draw of each sets it).
  for (int32_t k = world_dice_count + 1; k <= 100; ++k) dice[k] = 0;
  const uint32_t s = static_cast<uint32_t>(seed);
  // The run up to the nested roll(6, roll(4, 1)), its inner roll last.
  run_roll<draws_before, run_before>(s, dice, std::make_integer_sequence<int32_t, draws_before>{});
  const nested_result n = roll_nested(s);
  dice[nested_slot] = n.sum;
  const uint32_t s_after = n.s_after;
  run_roll<draws_after, run_after>(s_after, dice, std::make_integer_sequence<int32_t, draws_after>{});
}

}  // namespace

void world_roll(int32_t seed, rarr<uint16_t, 1, 100>& dice) {
  if (!world_roll_wide16(seed, dice) && !world_roll_wide(seed, dice)) roll_all(seed, dice);
}

void world_roll_plain(int32_t seed, rarr<uint16_t, 1, 100>& dice) { roll_all(seed, dice); }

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
