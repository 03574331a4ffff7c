#include "generation/dice.h"

#include <gtest/gtest.h>

#include "base/maths.h"
#include "generation/stars.h"
#include "tests/fixture_worlds.h"

TEST(WorldDice, ReferenceWorldsRollTheirDiceFromTheirSeeds) {
  const auto worlds = fx_load_worlds();
  ASSERT_GT(worlds.size(), 100u);
  for (const fx_world& f : worlds) {
    rarr<uint16_t, 1, 100> dice{};
    world_roll(f.w.seed, dice);
    for (int32_t k = 1; k <= 100; ++k)
      ASSERT_EQ(dice[k], f.w.dice[k]) << f.label << " slot " << k;
  }
}

TEST(WorldDice, CallersStreamContinuesUndisturbed) {
  for (uint32_t start : {0u, 12345u, 4000000000u}) {
    rnd_seed = start;
    rarr<uint16_t, 1, 100> dice{};
    world_roll(987654321, dice);
    EXPECT_EQ(rnd_seed, start);
  }
}

TEST(WorldDice, SlotsAreDrawnInTheFixedOrder) {
  // Slots 1 .. 10 take 13 draws, slots 48 .. 50 three more; slot 93 is the
  // next (the fourteenth slot drawn), then slot 11 follows.
  rarr<uint16_t, 1, 100> dice{};
  world_roll(424242, dice);
  rnd_seed = 424242;
  for (int32_t n = 0; n < 16; ++n) rnd_real();
  EXPECT_EQ(dice[93], rnd_int(48));
  EXPECT_EQ(dice[11], roll(6, 1));

  // Slots 75, 76 and 77: a die of 4 faces drawn between them though unread.
  uint16_t seen76 = 0;
  for (int32_t seed = 1; seed < 200 && seen76 != 0xF; ++seed) {
    world_roll(seed, dice);
    ASSERT_GE(dice[76], 1);
    ASSERT_LE(dice[76], 4);
    seen76 |= uint16_t(1u << (dice[76] - 1));
  }
  EXPECT_EQ(seen76, 0xF);

  // Slots 96 .. 100 are not rolled.
  for (int32_t k = 96; k <= 100; ++k) EXPECT_EQ(dice[k], 0) << k;
}

TEST(WorldDice, PlainAndWideRollsEqualTheDrawByDrawRoll) {
  // Seeds of every kind: small, the world-seed range, the whole 32 bits, and
  // each count of the nested roll's dice.
  uint32_t x = 2463534242u;
  auto next = [&x] {  // xorshift, independent of the generator under test
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  int32_t nested_counts[5] = {};
  for (int32_t i = 0; i < 200000; ++i) {
    const int32_t seed = i < 1000 ? i : static_cast<int32_t>(next());
    rarr<uint16_t, 1, 100> fast{}, plain{}, wide{}, wide16{}, slow{};
    for (auto* d : {&fast, &plain, &wide, &wide16}) d->v[99] = 7;  // every slot is written
    world_roll(seed, fast);
    world_roll_plain(seed, plain);
    world_roll_sequential(seed, slow);
    ASSERT_EQ(fast, slow) << "seed " << seed;
    ASSERT_EQ(plain, slow) << "seed " << seed;
    if (world_roll_wide(seed, wide)) {
      ASSERT_EQ(wide, slow) << "seed " << seed;
    }
    if (world_roll_wide16(seed, wide16)) {
      ASSERT_EQ(wide16, slow) << "seed " << seed;
    }
    // roll(6, k) of slot 68 lies in k .. 6k: enough to see that 1 .. 4 dice occur.
    nested_counts[(slow[68] + 5) / 6] += 1;
  }
  for (int32_t k = 1; k <= 4; ++k) EXPECT_GT(nested_counts[k], 0) << k;
}
