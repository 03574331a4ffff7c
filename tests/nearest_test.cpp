// The nearest systems that pass a filter: the answer is a near search over
// the radius it reports, in the same order; the conditions on the stars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "search/near.h"
#include "search/nearest.h"
#include "search/star_match.h"
#include "universe/records.h"

namespace {

std::vector<std::string> codes_of(const std::vector<near_item>& items) {
  std::vector<std::string> out;
  for (const near_item& it : items) out.push_back(it.code);
  return out;
}

world_filter with_stars(const char* description, int32_t stars = 0, char letter = 0) {
  world_filter f;
  f.system.description = description ? star_description_named(description) : nullptr;
  f.system.stars = stars;
  f.system.letter = letter;
  return f;
}

}  // namespace

// The four questions of 2Abcqc3BOx42 (a black hole, a habitable world,
// three stars, life) and a few more: each answer holds `count` systems that
// pass, and near over the radius it reports finds exactly those, in the
// same order, at the same distances.
TEST(Nearest, EqualsNearOverTheRadiusItReports) {
  world_filter habitable, life, both;
  habitable.habitable = true;
  life.life = true;
  both = with_stars("main sequence", 0, 'G');
  both.habitable = true;
  struct {
    const char* what;
    world_filter filter;
    int64_t count;
  } cases[] = {
      {"black hole", with_stars("black hole"), 1},   {"habitable", habitable, 1},
      {"three stars", with_stars(nullptr, 3), 1},    {"life", life, 1},
      {"white dwarfs", with_stars("white dwarf"), 4}, {"G with a habitable world", both, 3},
      {"any", {}, 12},                               {"three stars, 20", with_stars(nullptr, 3), 20},
  };
  univ_rec u;
  startup_universe(u);
  sysrec* from = startup_find(u, "2Abcqc3BOx42");
  ASSERT_NE(from, nullptr);
  for (const auto& c : cases) {
    const nearest_answer a = nearest_search(u.curgal, from, c.filter, c.count, 50);
    ASSERT_EQ(static_cast<int64_t>(a.items.size()), c.count) << c.what;
    EXPECT_EQ(a.radius, a.items.back().dist) << c.what;
    const std::vector<near_item> near = near_search(u.curgal, from, a.radius, c.filter, 0);
    EXPECT_EQ(codes_of(a.items), codes_of(near)) << c.what;
    for (size_t i = 0; i < near.size() && i < a.items.size(); ++i) {
      EXPECT_EQ(a.items[i].dist, near[i].dist) << c.what;
      EXPECT_EQ(a.items[i].worlds, near[i].worlds) << c.what;
      EXPECT_NE(a.items[i].code, from->name) << c.what;
    }
    // A search that may go no farther than just short of the last one
    // finds one fewer.
    if (a.items.size() > 1) {
      const double before = a.items[a.items.size() - 2].dist;
      if (before < a.radius) {
        EXPECT_EQ(nearest_search(u.curgal, from, c.filter, c.count, (before + a.radius) / 2).items.size(),
                  a.items.size() - 1)
            << c.what;
      }
    }
  }
  EXPECT_EQ(startup_find(u, "2Abcqc3BOx42"), from);  // the tree as it was found
}

// None within the bound: no item, the bound as the radius, and every sphere
// up to it searched (6.25, 12.5, 25 and 50 light years for a bound of 50);
// a bound below 10 is the only sphere.
TEST(Nearest, NoneWithinTheBound) {
  univ_rec u;
  startup_universe(u);
  sysrec* from = startup_find(u, "2Abcqc3BOx42");
  ASSERT_NE(from, nullptr);
  const world_filter never = with_stars("black hole", 3);  // a black hole keeps no companion
  struct { double bound; int32_t spheres; } cases[] = {{12, 2}, {2.5, 1}, {5, 1}, {9.9, 1}, {10, 2}, {50, 4}};
  for (auto c : cases) {
    std::vector<double> told;
    const nearest_answer a = nearest_search(
        u.curgal, from, never, 3, c.bound,
        [](void* ctx, double r) { static_cast<std::vector<double>*>(ctx)->push_back(r); }, &told);
    EXPECT_TRUE(a.items.empty()) << c.bound;
    EXPECT_EQ(a.radius, c.bound);
    EXPECT_EQ(a.spheres, c.spheres) << c.bound;
    EXPECT_EQ(static_cast<int32_t>(told.size()), c.spheres - 1) << c.bound;
  }
  // Fewer than asked: all there are within the bound, the bound as the radius.
  const nearest_answer few = nearest_search(u.curgal, from, with_stars(nullptr, 3), 1000, 4);
  EXPECT_LT(few.items.size(), 1000u);
  EXPECT_EQ(few.radius, 4);
  EXPECT_EQ(codes_of(few.items), codes_of(near_search(u.curgal, from, 4, with_stars(nullptr, 3), 0)));
  // Refused: no count, a bound out of range.
  for (auto [count, bound] : {std::pair{int64_t{0}, 10.0}, {1, 0.0}, {1, 1001.0}, {1, -1.0}})
    EXPECT_TRUE(nearest_search(u.curgal, from, {}, count, bound).items.empty()) << count << " " << bound;
}

TEST(Nearest, StarConditions) {
  star_record s{};
  s.nstars = 2;
  s.kind[1] = 5;  // G2 main sequence
  s.digit[1] = 2;
  s.kind[2] = 9;  // F0 white dwarf
  s.kind[3] = 17; // past nstars: never looked at
  auto match = [](int32_t stars, const char* letter, const char* description) {
    star_match m;
    m.stars = stars;
    if (letter) star_class_parse(letter, &m.letter, &m.digit);
    m.description = description ? star_description_named(description) : nullptr;
    return m;
  };
  struct { star_match m; bool want; } cases[] = {
      {match(0, nullptr, nullptr), true},        {match(2, nullptr, nullptr), true},
      {match(3, nullptr, nullptr), false},       {match(0, "G", nullptr), true},
      {match(0, "G2", nullptr), true},           {match(0, "G3", nullptr), false},
      {match(0, "F", nullptr), true},            {match(0, "F", "white dwarf"), true},
      {match(0, "F", "main sequence"), false},   {match(0, "G", "white dwarf"), false},
      {match(0, nullptr, "White Dwarf"), true},  {match(0, nullptr, "black hole"), false},
      {match(2, "K", nullptr), false},           {match(2, nullptr, "main sequence"), true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(star_match_passes(cases[i].m, s), cases[i].want) << i;
  s.nstars = 1;
  s.kind[1] = 17;
  EXPECT_TRUE(star_match_passes(match(1, nullptr, "BLACK HOLE"), s));
  EXPECT_FALSE(star_match_passes(match(0, "M", nullptr), s));  // a black hole has no letter
  EXPECT_FALSE(star_match_set(match(0, nullptr, nullptr)));
  for (const char* name : {"", "black", "black hole ", "dwarf", "F", "14"})
    EXPECT_EQ(star_description_named(name), nullptr) << name;
  int32_t n = 0;
  const char* const* list = star_description_list(&n);
  ASSERT_EQ(n, 11);
  EXPECT_STREQ(list[0], "giant");
  EXPECT_STREQ(list[n - 1], "space rift");
}
