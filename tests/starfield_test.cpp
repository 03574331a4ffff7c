// Star fields: candidate counts, the density model, inheritance, star sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "base/fpu.h"
#include "base/maths.h"
#include "galaxy/lookup.h"
#include "universe/records.h"
#include "galaxy/setup.h"
#include "galaxy/starfield.h"

TEST(Starfield, CandidatesPerLevel) {
  const int32_t want[13] = {20000, 1818, 952, 645, 487, 392, 327, 281, 246, 219, 200, 200, 200};
  for (int32_t lv = 0; lv <= 12; ++lv) EXPECT_EQ(qtr_candidates(lv), want[lv]) << lv;
}

TEST(Starfield, DensityCases) {
  const double r = 6000000;
  struct {
    double x, y, z;
    double want;
  } cases[] = {
      {r + 1, 0, 0, 0},                   // beyond the radius
      {0, -r - 1, 0, 0},
      {1000, 0, 0, 1},                    // deep in the bulge
      {r / 20, r / 20, r / 20, 1},        // inside r / (5 sqrt 3)
      {r / 2, 0, r / 4, 0},               // above the disc, outside the bulge
      {0, r / 2, 0, 0.75},                // on the first arm after one turn, in the plane
      {0, 0, 0, 1},                       // the centre, on the axis
      {0, 0, r / 10, 1},                  // on the axis inside the bulge
      {0, 0, r / 4, 0},                   // on the axis above bulge and disc
  };
  for (const auto& c : cases) {
    double d = -1;
    EXPECT_TRUE(fpu_guard([&] { d = gal_density(vectyp{c.x, c.y, c.z}, r); }))
        << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(d, c.want) << c.x << " " << c.y << " " << c.z;
  }
}

TEST(Starfield, DensityOnTheAxisIsFiniteEverywhere) {
  const double r = 7473265;
  for (double z = -r; z <= r; z += r / 64) {
    double d = -1;
    ASSERT_TRUE(fpu_guard([&] { d = gal_density(vectyp{0, 0, z}, r); })) << z;
    ASSERT_GE(d, 0) << z;
    ASSERT_LE(d, 1) << z;
  }
  // Just off the axis the density is near the axis value (bearing 0 is the
  // arms' start, where the density is continuous in the plane's direction).
  const double on = gal_density(vectyp{0, 0, 0.124 * r}, r);
  const double off = gal_density(vectyp{0, 1, 0.124 * r}, r);
  EXPECT_LT(on, 1);
  EXPECT_NEAR(on, off, 1e-3);
}

TEST(Starfield, DensityStaysInRangeAcrossTheGalaxy) {
  const double r = 5000000;
  rnd_seed = 3;
  for (int32_t i = 0; i < 100000; ++i) {
    const vectyp p{(rnd_real() * 2 - 1) * r, (rnd_real() * 2 - 1) * r, (rnd_real() * 2 - 1) * r / 4};
    const double d = gal_density(p, r);
    ASSERT_GE(d, 0);
    ASSERT_LE(d, 1);
  }
}

TEST(Starfield, StarSizes) {
  struct {
    int32_t kind;
    double radius;
  } cases[] = {{1, 2784000000.0}, {2, 2784000000.0}, {11, 2784000000.0}, {3, 1392000000.0},
               {4, 696000000.0},  {7, 696000000.0},  {8, 556800000.0},   {9, 348000000.0},
               {10, 6960000000.0}, {12, 6960000000.0}, {13, 6960000000.0}, {15, 696000000.0},
               {0, 696000000.0},  {22, 696000000.0}};
  for (const auto& c : cases) EXPECT_EQ(star_size(c.kind), c.radius) << c.kind;
}

TEST(Starfield, ChildrenInheritTheirCubesSystemsInOrder) {
  univ_rec u;
  univ_create(&u, 5);
  univ_setgal(&u, 0);
  const qtrnode* root = u.curgal->root.get();
  int32_t inherited = 0;
  for (const auto& c : root->sub) {
    // The inherited entries come first, in the parent's order, each inside the cube.
    int32_t from = -1;
    for (int32_t i = 0; i < c->inhcnt; ++i) {
      const sysent& e = c->sys[i];
      EXPECT_TRUE(e.inh && !e.own);
      EXPECT_TRUE(in_cube(e.pos, c->centre, c->size / 2));
      int32_t at = 0;
      while (root->sys[at].sys != e.sys) ++at;
      EXPECT_GT(at, from);
      from = at;
    }
    for (int32_t i = c->inhcnt; i < c->syscnt; ++i) {
      const sysent& e = c->sys[i];
      EXPECT_TRUE(e.own && !e.inh);
      EXPECT_EQ(e.sys->node, c.get());
      EXPECT_EQ(e.sys->name, c->name + "x" + std::to_string(i));
      EXPECT_EQ(e.sys->ent, i);
      EXPECT_EQ(e.sys->pos.x, std::trunc(e.sys->pos.x));
    }
    for (const sysent& e : c->sys) EXPECT_EQ(e.node, c.get());
    EXPECT_EQ(static_cast<int32_t>(c->sys.size()), c->syscnt);
    EXPECT_EQ(c->syscnt - c->inhcnt, static_cast<int32_t>(c->owned.size()));
    inherited += c->inhcnt;
  }
  // Every root system lies in exactly one child (lower faces in, upper out).
  EXPECT_EQ(inherited, root->syscnt);
  EXPECT_EQ(root->inhcnt, 0);
  EXPECT_LE(root->syscnt, 20000);
}

TEST(Starfield, SameNodeSameField) {
  galaxyrec g;
  g.radius = 3000000;
  g.maxlv = 12;
  auto make = [&](qtrnode& n) {
    n.seed = -12345;
    n.lv = 0;
    n.size = 2 * g.radius;
    n.name = "B0";
    qtr_fillstars(&n, &g);
  };
  qtrnode a, b;
  make(a);
  rnd_seed = 42;  // the state before filling does not matter
  make(b);
  ASSERT_EQ(a.syscnt, b.syscnt);
  ASSERT_GT(a.syscnt, 0);
  for (int32_t i = 0; i < a.syscnt; ++i) {
    EXPECT_EQ(a.sys[i].sys->id, b.sys[i].sys->id);
    EXPECT_EQ(a.sys[i].sys->name, b.sys[i].sys->name);
    EXPECT_EQ(a.sys[i].pos.z, b.sys[i].pos.z);
    // id = seed x 34512 + candidate number, wrapping; candidates count up.
    const uint32_t cand = static_cast<uint32_t>(a.sys[i].sys->id) - static_cast<uint32_t>(-12345) * 34512u;
    EXPECT_LT(cand, 20000u);
    if (i > 0) {
      EXPECT_GT(cand, static_cast<uint32_t>(a.sys[i - 1].sys->id) - static_cast<uint32_t>(-12345) * 34512u);
    }
  }
  EXPECT_EQ(g.totsys, 2 * a.syscnt);
}

TEST(Starfield, CandidatesJustBelowZeroTruncateToAPlainZero) {
  // System 47 of this level-12 node was drawn with z in (-1, 0): the whole
  // number it truncates to is 0, written without a sign.
  univ_rec u;
  univ_create(&u, 5);
  univ_setgal(&u, 0);
  const qtrnode* node = qtr_find(u.curgal, "5PO98GBO");
  ASSERT_NE(node, nullptr);
  ASSERT_GT(node->syscnt, 47);
  const vectyp& p = node->sys[47].sys->pos;
  EXPECT_EQ(p.z, 0);
  EXPECT_FALSE(std::signbit(p.z));
  for (const sysent& e : node->sys)
    for (double c : {e.pos.x, e.pos.y, e.pos.z}) EXPECT_FALSE(c == 0 && std::signbit(c)) << e.sys->name;
}
