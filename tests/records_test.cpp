/*
 * Covers the record helpers. Bit tests, sets and clears number bits from one.
 * Unusual-characteristic sets spread over bytes 1 to 5. Record tables are indexed from their own
 * first index, default-constructed records start zeroed with some fields at -1, and list items
 * hand back a node or a system according to their kind.
 */
#include <gtest/gtest.h>

#include <memory>

#include "universe/records.h"

TEST(BitSets, BitsAreNumberedFromOne) {
  // Bit n uses mask 1 << (n - 1); any n outside 1..8, such as 0, 9, -1 or 100, reports true
  // whatever the byte holds.
  struct { uint8_t b; int32_t n; bool want; } cases[] = {
      {0x01, 1, true}, {0x01, 2, false}, {0x80, 8, true}, {0x7F, 8, false},
      {0x00, 0, true}, {0x00, 9, true}, {0x00, -1, true}, {0xFF, 100, true},
  };
  for (auto c : cases) EXPECT_EQ(bit_test(c.b, c.n), c.want) << int(c.b) << " bit " << c.n;
}

TEST(BitSets, SetAndClearInPlaceIgnoreOutOfRange) {
  uint8_t b = 0;
  bit_set(b, 3);
  EXPECT_EQ(b, 0x04);
  bit_set(b, 8);
  EXPECT_EQ(b, 0x84);
  bit_set(b, 0);
  bit_set(b, 9);
  EXPECT_EQ(b, 0x84);
  bit_clr(b, 3);
  EXPECT_EQ(b, 0x80);
  bit_clr(b, 0);
  bit_clr(b, 9);
  EXPECT_EQ(b, 0x80);
  bit_clr(b, 8);
  EXPECT_EQ(b, 0x00);
}

TEST(BitSets, UnusualCharacteristicPositions) {
  // Characteristic k lives in byte (k - 1) / 8 + 1 with mask 1 << ((k - 1) % 8); for example 37
  // goes to byte 5, mask 0x10. The set is read from index 1.
  struct { int32_t k; int byte; uint8_t mask; } cases[] = {
      {1, 1, 0x01}, {8, 1, 0x80}, {9, 2, 0x01}, {17, 3, 0x01}, {37, 5, 0x10},
  };
  for (auto c : cases) {
    unusual_set u{};
    unusual_add(u, c.k);
    for (int i = 1; i <= 5; i++) EXPECT_EQ(u[i], i == c.byte ? c.mask : 0) << c.k << " byte " << i;
    EXPECT_TRUE(unusual_test(u, c.k));
    EXPECT_FALSE(unusual_test(u, c.k == 1 ? 2 : 1));
    unusual_del(u, c.k);
    EXPECT_FALSE(unusual_test(u, c.k));
  }
  unusual_set u{};
  // Characteristics 0 and 41 are outside 1..40 and are ignored.
  unusual_add(u, 0);
  unusual_add(u, 41);
  EXPECT_EQ(u, unusual_set{});
  EXPECT_FALSE(unusual_test(u, 0));
  EXPECT_FALSE(unusual_test(u, 41));
}

TEST(Records, TablesCountFromTheirFirstIndex) {
  star_record s{};
  s.kind[1] = 5;
  s.kind[3] = 7;
  EXPECT_EQ(s.kind.v[0], 5);
  EXPECT_EQ(s.kind.v[2], 7);
  // sep starts at index 2, while kind, orbit and dice start at 1.
  s.sep[2] = 40;
  EXPECT_EQ(s.sep.v[0], 40);
  s.orbit[18][3] = -7;
  EXPECT_EQ(s.orbit.v[17].v[2], -7);
  world_record w{};
  w.dice[95] = 6;
  EXPECT_EQ(w.dice.v[94], 6);
  EXPECT_EQ(w.dice.size(), 100u);
}

TEST(Records, NewRecordsAreZeroAndEmpty) {
  auto p = std::make_unique<planet_record>();
  EXPECT_EQ(p->typ, 0);
  EXPECT_EQ(p->orbm, 0.0);
  EXPECT_EQ(p->dice[100], 0);
  EXPECT_TRUE(p->moons.empty());
  EXPECT_EQ(p->unusual, unusual_set{});
  aprec plns(3);
  EXPECT_EQ(plns[2].nmoons, 0);
  auto c = std::make_unique<cbtyp>();
  EXPECT_EQ(c->pln, nullptr);
  EXPECT_EQ(c->obj.parent, nullptr);
  EXPECT_EQ(c->obj.pos.x, 0.0);
  sysrec sys{};
  EXPECT_FALSE(sys.gen);
  // ent and seed start at -1, not 0.
  EXPECT_EQ(sys.ent, -1);
  EXPECT_EQ(sys.node, nullptr);
  qtrnode n{};
  for (auto* nb : n.nb) EXPECT_EQ(nb, nullptr);
  univ_rec u{};
  EXPECT_EQ(u.seed, -1);
}

TEST(Records, ListItemsTellNodesFromSystems) {
  qtrnode node{};
  sysrec sys{};
  // lst_node answers only for mag_nodeitem and lst_sys only for mag_lckitem; an empty or null item
  // gives null.
  lstitem a{mag_nodeitem, nullptr, nullptr, &node};
  lstitem b{mag_lckitem, nullptr, nullptr, &sys};
  lstitem empty{};
  EXPECT_EQ(lst_node(&a), &node);
  EXPECT_EQ(lst_sys(&a), nullptr);
  EXPECT_EQ(lst_sys(&b), &sys);
  EXPECT_EQ(lst_node(&b), nullptr);
  EXPECT_EQ(lst_sys(&empty), nullptr);
  EXPECT_EQ(lst_node(nullptr), nullptr);
}
