// Universe and galaxy set-up: placing, seeds, selection.
#include <gtest/gtest.h>

#include "base/maths.h"
#include "universe/records.h"
#include "galaxy/setup.h"

// Two universes made from seed 5 must agree galaxy by galaxy on seed, radius and height, so
// placing depends on the universe seed alone. Each galaxy keeps its index, its coordinates in
// [-100, 99] and its radius and size2 in [1000000, 9999999].
TEST(Setup, GalaxiesArePlacedAndSeededFromTheUniverseSeed) {
  univ_rec a, b;
  univ_create(&a, 5);
  univ_create(&b, 5);
  ASSERT_EQ(a.galcnt, 1200);
  ASSERT_EQ(a.gals.size(), 1200u);
  EXPECT_EQ(a.seed, 5);
  EXPECT_EQ(a.curgal, nullptr);
  for (int32_t i = 0; i < 1200; ++i) {
    const galaxyrec& g = a.gals[i];
    EXPECT_EQ(g.idx, i);
    EXPECT_EQ(g.seed, b.gals[i].seed);
    EXPECT_EQ(g.radius, b.gals[i].radius);
    EXPECT_EQ(g.pos.z, b.gals[i].pos.z);
    EXPECT_NE(g.seed, -746072);
    EXPECT_LT(std::abs(g.seed), 100000000);
    for (double c : {g.pos.x, g.pos.y, g.pos.z}) {
      EXPECT_GE(c, -100);
      EXPECT_LE(c, 99);
    }
    EXPECT_GE(g.radius, 1000000);
    EXPECT_LE(g.radius, 9999999);
    EXPECT_GE(g.size2, 1000000);
    EXPECT_LE(g.size2, 9999999);
    EXPECT_EQ(g.root, nullptr);  // no tree until selected
  }
  // Galaxy 0 of universe 5 sits where the seed formula gives -746072, which
  // is replaced; its radius makes a root edge of 14946530.
  EXPECT_EQ(a.gals[0].seed, -408066);
  EXPECT_EQ(2 * a.gals[0].radius, 14946530);
}

// The seed is a weighted sum of the position. For (1, -2, 3) that is 2165 - 135790 + 103692 =
// -29933, whatever rnd_seed held before. The generator is then seeded with that value, and radius
// is drawn before size2, so the order of the two draws is part of the result.
TEST(Setup, PlacingReseedsFromThePosition) {
  galaxyrec g;
  rnd_seed = 77;
  gal_place(&g, vectyp{1, -2, 3});
  EXPECT_EQ(g.seed, 2165 - 2 * 67895 + 3 * 34564);
  rnd_seed = static_cast<uint32_t>(g.seed);
  const double radius = rnd_int(9000000) + 1000000;
  const double size2 = rnd_int(9000000) + 1000000;
  EXPECT_EQ(g.radius, radius);
  EXPECT_EQ(g.size2, size2);
  EXPECT_EQ(g.pos.y, -2);
}

// Creating again with the seed already held leaves the galaxies as they are, so the name survives.
// A new seed rebuilds them and the name is empty again. The null call only shows that the call
// returns.
TEST(Setup, CreatingWithTheSameSeedDoesNothing) {
  univ_rec u;
  univ_create(&u, 5);
  u.gals[7].name = "kept";
  univ_create(&u, 5);
  EXPECT_EQ(u.gals[7].name, "kept");
  univ_create(&u, 6);
  EXPECT_EQ(u.gals[7].name, "");
  univ_create(nullptr, 5);
}

// An empty universe ignores selection, and -1 leaves the current galaxy unchanged. Other numbers
// outside the range are clamped: -7 goes to galaxy 0 and 5000 to galaxy 1199. Selecting builds a
// root whose edge is twice the radius, sets maxlv to 12 and leaves rnd_seed at the galaxy's seed.
TEST(Setup, SelectingGalaxies) {
  univ_rec u;
  univ_setgal(&u, 0);  // no galaxies yet: nothing happens
  EXPECT_EQ(u.curgal, nullptr);
  univ_create(&u, 5);
  univ_setgal(&u, -1);
  EXPECT_EQ(u.curgal, nullptr);
  univ_setgal(&u, -7);
  ASSERT_EQ(u.curgal, &u.gals[0]);
  EXPECT_EQ(u.gals[0].maxlv, 12);
  ASSERT_NE(u.gals[0].root, nullptr);
  EXPECT_EQ(u.gals[0].root->size, 2 * u.gals[0].radius);
  univ_setgal(&u, -1);
  EXPECT_EQ(u.curgal, &u.gals[0]);
  univ_setgal(&u, 5000);
  ASSERT_EQ(u.curgal, &u.gals[1199]);
  EXPECT_NE(u.gals[1199].root, nullptr);
  EXPECT_EQ(rnd_seed, static_cast<uint32_t>(u.gals[1199].seed));
  // Selecting galaxy 0 again only reseeds: its tree is kept.
  const qtrnode* root = u.gals[0].root.get();
  const int32_t leaves = u.gals[0].leafcnt;
  univ_setgal(&u, 0);
  EXPECT_EQ(u.gals[0].root.get(), root);
  EXPECT_EQ(u.gals[0].leafcnt, leaves);
  EXPECT_EQ(rnd_seed, static_cast<uint32_t>(u.gals[0].seed));
}
