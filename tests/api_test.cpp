// The C interface: the same text as the JSON of the catalogue stage, every
// failure a status with a message of its own thread, regions that end or
// are left early without hanging.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kesh/kesh.h"

namespace {

// Each test gets a freshly opened universe; if kesh_open fails, SetUp's assertion ends the test
// before its body runs.
struct library_universe : ::testing::Test {
  kesh_universe* u = nullptr;
  void SetUp() override { ASSERT_EQ(kesh_open(&u), KESH_OK); }
  void TearDown() override { kesh_close(u); }
};

TEST_F(library_universe, SystemHoldsItsWorldsInJsonOrder) {
  kesh_system* s = nullptr;
  ASSERT_EQ(kesh_system_get(u, "2Abcqc3BOx42", &s), KESH_OK);
  const kesh_system_info* in = kesh_system_info_of(s);
  EXPECT_STREQ(in->code, "2Abcqc3BOx42");
  EXPECT_STREQ(in->node, "2Abcqc3BO");
  int32_t np = 0, nm = 0, ns = 0;
  const kesh_world* p = kesh_system_planets(s, &np);
  const kesh_world* m = kesh_system_moons(s, &nm);
  const kesh_star* st = kesh_system_stars(s, &ns);
  EXPECT_EQ(ns, in->nstars);
  ASSERT_EQ(ns, 2);
  EXPECT_STREQ(st[1].class_name, "F0");
  EXPECT_STREQ(st[1].description, "white dwarf");
  EXPECT_EQ(np + nm, in->pmcnt);
  ASSERT_EQ(np, 2);
  EXPECT_STREQ(p[0].display_name, "Una");
  // Planet 1's moons start at index 0 and number all the moons, so every moon of this system
  // belongs to it and planet 0 has none.
  EXPECT_EQ(p[1].first_moon, 0);
  EXPECT_EQ(p[1].nmoons, nm);
  EXPECT_STREQ(m[0].display_name, "Dua Una");
  // Index 5 carries planet 1 and moon 6; the numbers in the record are not the array index.
  EXPECT_EQ(m[5].display_name, nullptr);  // a ring has no display name
  EXPECT_EQ(m[5].planet, 1);
  EXPECT_EQ(m[5].moon, 6);
  const std::string json = kesh_system_json(s);
  // An rfind from position 0 that returns 0 is a starts-with check on the JSON text.
  EXPECT_EQ(json.rfind("{\"name\":\"2Abcqc3BOx42\"", 0), 0u);
  kesh_system_free(s);
}

// The nearest three systems with a habitable world are kesh_near's over the
// radius given back; none within the bound is an empty answer at the bound.
TEST_F(library_universe, NearestIsNearOverTheRadiusItGives) {
  kesh_nearest_query q{};
  q.worlds.habitable = 1;
  q.count = 3;
  kesh_near_list* l = nullptr;
  double radius = 0;
  ASSERT_EQ(kesh_nearest(u, "2Abcqc3BOx42", &q, &l, &radius), KESH_OK);
  int64_t n = 0, m = 0;
  const kesh_near_item* got = kesh_near_items(l, &n);
  kesh_near_list* nl = nullptr;
  // kesh_near over exactly the radius kesh_nearest reported must give back the same three systems,
  // in the same order and at the same distances.
  ASSERT_EQ(kesh_near(u, "2Abcqc3BOx42", radius, &q.worlds, 0, &nl), KESH_OK);
  const kesh_near_item* want = kesh_near_items(nl, &m);
  ASSERT_EQ(n, 3);
  ASSERT_EQ(m, 3);
  for (int64_t i = 0; i < n; ++i) {
    EXPECT_STREQ(got[i].code, want[i].code);
    EXPECT_EQ(got[i].dist_ly, want[i].dist_ly);
  }
  // The radius reported is the distance of the last system found, here the third.
  EXPECT_EQ(radius, got[2].dist_ly);
  kesh_near_free(l);
  kesh_near_free(nl);

  // A query nothing satisfies: the answer is empty and the radius is the search bound of 7 light
  // years.
  kesh_nearest_query never{};
  never.kind = "Black hole";
  never.stars = 2;
  never.bound_ly = 7;
  ASSERT_EQ(kesh_nearest(u, "2Abcqc3BOx42", &never, &l, &radius), KESH_OK);
  kesh_near_items(l, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(radius, 7);
  kesh_near_free(l);
  // Each row spoils one field of an otherwise valid query: a kind, a class, a star count, a count
  // of 1001, a bound of 1001.
  struct { const char* kind; const char* cls; int32_t stars; int64_t count; double bound; } bad_queries[] = {
      {"dwarf", nullptr, 0, 1, 0}, {nullptr, "Q", 0, 1, 0}, {nullptr, nullptr, 4, 1, 0},
      {nullptr, nullptr, 0, 1001, 0}, {nullptr, nullptr, 0, 1, 1001},
  };
  for (const auto& b : bad_queries) {
    kesh_nearest_query bad{};
    bad.kind = b.kind;
    bad.star_class = b.cls;
    bad.stars = b.stars;
    bad.count = b.count;
    bad.bound_ly = b.bound;
    // The list pointer is preset to a non-null value so the test can see a failing call clear it
    // to nullptr.
    l = reinterpret_cast<kesh_near_list*>(1);
    EXPECT_EQ(kesh_nearest(u, "2Abcqc3BOx42", &bad, &l, &radius), KESH_BAD_ARGUMENT) << kesh_last_error();
    EXPECT_EQ(l, nullptr);
  }
  EXPECT_EQ(kesh_nearest(u, "nothing", &q, &l, &radius), KESH_NOT_FOUND);
}

TEST_F(library_universe, FailuresGiveAStatusAndAMessage) {
  kesh_system* s = reinterpret_cast<kesh_system*>(1);
  struct {
    kesh_status got;
    kesh_status want;
    const char* message;
  } cases[] = {
      {kesh_system_get(u, "2Abcqc3BOx9999", &s), KESH_NOT_FOUND, "no system for code '2Abcqc3BOx9999'"},
      {kesh_system_get(u, nullptr, &s), KESH_BAD_ARGUMENT, "code is NULL"},
      {kesh_system_get(nullptr, "2Abcqc3BOx42", &s), KESH_BAD_ARGUMENT, "universe is NULL"},
      {kesh_open(nullptr), KESH_BAD_ARGUMENT, "out is NULL"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.message;
  EXPECT_STREQ(kesh_last_error(), "out is NULL");  // the last failure's
  EXPECT_EQ(s, nullptr);  // cleared on failure
  kesh_near_list* l = nullptr;
  // A radius of 0 is refused, and the message names the radius.
  EXPECT_EQ(kesh_near(u, "2Abcqc3BOx42", 0, nullptr, 0, &l), KESH_BAD_ARGUMENT);
  EXPECT_NE(std::string(kesh_last_error()).find("radius"), std::string::npos);
  kesh_route* r = nullptr;
  // The route search fails with KESH_NO_ROUTE and leaves the route pointer null.
  EXPECT_EQ(kesh_route_find(u, "2Abcqc3BOx42", "2AbcqdZBGx14", 0.01, 0, &r), KESH_NO_ROUTE);
  EXPECT_EQ(r, nullptr);
  // The message is the calling thread's own.
  std::string other;
  // The other thread's not-found failure must not overwrite this thread's "no route" message from
  // the route search.
  std::thread t([&] {
    kesh_system* s2 = nullptr;
    kesh_system_get(u, "nothing", &s2);
    other = kesh_last_error();
  });
  t.join();
  EXPECT_EQ(other, "no system for code 'nothing'");
  EXPECT_NE(std::string(kesh_last_error()).find("no route"), std::string::npos);
}

// The lookup is lenient; the caller learns how a code was read, and a strict
// universe refuses every code not written as it reads, garbled ones included.
TEST_F(library_universe, CodesTellHowTheyAreReadAndStrictRefusesOthers) {
  struct {
    const char* text;
    kesh_status st;
    const char* read;  // as kesh_read_as gives it
  } cases[] = {
      {"2Abcqc3BOx42", KESH_OK, "2Abcqc3BOx42"},
      {"2Abcqc3BOx0x2A", KESH_OK, "2Abcqc3BOx42"},
      {"2Abcqc3BOx4 2", KESH_OK, "2Abcqc3BOx4"},
      {"2Abc!!x1", KESH_OK, nullptr},  // read as some other code
      {"2Abc\xc3\xa9x1", KESH_OK, nullptr},
      {"", KESH_NOT_FOUND, nullptr},
      {"2Abcqc3BO", KESH_NOT_FOUND, nullptr},
  };
  for (const auto& c : cases) {
    // Preset so that a buffer the call never wrote is not mistaken for a result.
    char buf[64] = "?";
    ASSERT_EQ(kesh_read_as(u, c.text, buf, sizeof buf), c.st) << c.text << kesh_last_error();
    if (c.st != KESH_OK) continue;
    if (c.read) EXPECT_STREQ(buf, c.read);
    else EXPECT_STRNE(buf, c.text);
    // A code is canonical when it reads back as typed: "2Abcqc3BOx42" is, while "2Abcqc3BOx0x2A"
    // reads as "2Abcqc3BOx42" and is not, so strict mode must refuse it.
    const bool canonical = std::string(buf) == c.text;
    kesh_system* s = nullptr;
    EXPECT_EQ(kesh_system_get(u, c.text, &s), KESH_OK) << c.text;  // lenient: found
    kesh_system_free(s);
    // Strict mode is switched on for each case and off again at the end, so the next case's first
    // lookup is lenient.
    ASSERT_EQ(kesh_set_strict(u, 1), KESH_OK);
    EXPECT_EQ(kesh_system_get(u, c.text, &s), canonical ? KESH_OK : KESH_NOT_FOUND) << c.text;
    if (!canonical) {
      // A strict refusal names the form the code would have been read as.
      EXPECT_NE(std::string(kesh_last_error()).find(std::string("reads as '") + buf), std::string::npos);
    }
    kesh_objects* o = nullptr;
    EXPECT_EQ(kesh_objects_at(u, c.text, 0, &o), canonical ? KESH_OK : KESH_NOT_FOUND) << c.text;
    kesh_objects_free(o);
    kesh_system_free(s);
    ASSERT_EQ(kesh_set_strict(u, 0), KESH_OK);
  }
  char small[4];
  EXPECT_EQ(kesh_read_as(u, "2Abcqc3BOx42", small, sizeof small), KESH_BAD_ARGUMENT);
  // "2Abcqc3BOx42" is 12 characters, so with its terminator it needs 13 bytes, more than the 4
  // given.
  EXPECT_NE(std::string(kesh_last_error()).find("needs 13"), std::string::npos) << kesh_last_error();
  EXPECT_EQ(kesh_read_as(u, "2Abcqc3BOx42", nullptr, 64), KESH_BAD_ARGUMENT);
  EXPECT_EQ(kesh_set_strict(nullptr, 1), KESH_BAD_ARGUMENT);
}

TEST_F(library_universe, RegionEndsWithItsDigestAndStopsWhenLeftEarly) {
  kesh_region* r = nullptr;
  ASSERT_EQ(kesh_region_open(u, "2Abcqc3BO", 0, 2, &r), KESH_OK);
  int32_t count = 0;
  for (;;) {
    kesh_system* s = nullptr;
    // Reaching the end is KESH_OK with a null system, not an error status.
    ASSERT_EQ(kesh_region_next(r, &s), KESH_OK);
    if (!s) break;
    ++count;
    kesh_system_free(s);
  }
  EXPECT_GT(count, 0);
  // The digest that closes a finished walk is 64 characters long.
  EXPECT_EQ(std::string(kesh_region_digest(r)).size(), 64u);
  kesh_region_close(r);

  // Closing a walk over the whole galaxy after 0, 1 or 5 systems must return without hanging.
  for (int32_t taken : {0, 1, 5}) {  // the whole galaxy, left after a few
    ASSERT_EQ(kesh_region_open(u, "B0", 12, 2, &r), KESH_OK);
    for (int32_t i = 0; i < taken; ++i) {
      kesh_system* s = nullptr;
      ASSERT_EQ(kesh_region_next(r, &s), KESH_OK);
      kesh_system_free(s);
    }
    kesh_region_close(r);
  }
  EXPECT_EQ(kesh_region_open(u, "x", 0, 1, &r), KESH_NOT_FOUND);
  // The same open with 12 in that argument succeeds above; 13 is refused as a bad argument.
  EXPECT_EQ(kesh_region_open(u, "B0", 13, 1, &r), KESH_BAD_ARGUMENT);
}

// Every numbered value's name reads back as its number, in any case; names
// and numbers outside the tables give NULL and 0.
TEST(library_names, NamesAndNumbersGoBothWays) {
  struct {
    const char* (*name)(int32_t);
    int32_t (*number)(const char*);
    int32_t count;
    int32_t probe;
    const char* probe_name;
  } tables[] = {
      {kesh_type_name, kesh_type_from_name, 23, 12, "Ocean"},
      {kesh_atmosphere_name, kesh_atmosphere_from_name, 21, 2, "Nitrogen/Oxygen"},
      {kesh_pressure_name, kesh_pressure_from_name, 6, 5, "Very thin"},
      {kesh_water_name, kesh_water_from_name, 6, 5, "Oceans"},
      {kesh_unusual_name, kesh_unusual_from_name, 37, 17, "Tidal Lock"},
      {kesh_description_name, kesh_description_from_name, 11, 8, "black hole"},
  };
  for (const auto& t : tables) {
    EXPECT_STREQ(t.name(t.probe), t.probe_name);
    // Numbers 0 and count + 1 give nullptr, so each table's valid numbers run from 1 to count.
    EXPECT_EQ(t.name(0), nullptr);
    EXPECT_EQ(t.name(t.count + 1), nullptr) << t.probe_name;
    for (int32_t v = 1; v <= t.count; ++v) {
      ASSERT_NE(t.name(v), nullptr) << t.probe_name << " " << v;
      std::string upper = t.name(v);
      // Each name is looked up in upper case to check that lookup ignores case.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(t.number(upper.c_str()), v) << upper;
    }
    EXPECT_EQ(t.number("no such name"), 0);
    EXPECT_EQ(t.number(""), 0);
    EXPECT_EQ(t.number(nullptr), 0);
  }
  EXPECT_EQ(kesh_type_from_name("gas giant"), 3);
  // A trailing space makes the name unknown, so lookup does no trimming.
  EXPECT_EQ(kesh_type_from_name("Gas Giant "), 0);  // no trimming
  EXPECT_STREQ(kesh_kind_name(17), "Black hole");
  EXPECT_STREQ(kesh_kind_description(17), "black hole");
  EXPECT_STREQ(kesh_kind_description(9), "white dwarf");
  // Kind 14 has an empty name, unlike 23, which is past the table and gives nullptr.
  EXPECT_STREQ(kesh_kind_name(14), "");
  EXPECT_EQ(kesh_kind_name(23), nullptr);
}

// A code typed slightly wrong: the systems it may have meant, in the
// NOT_FOUND message and from kesh_suggest; a system's own code gets the
// systems its O/0 swaps name.
TEST_F(library_universe, CodesTypedWrongGetSuggestions) {
  kesh_system* s = nullptr;
  EXPECT_EQ(kesh_system_get(u, "2abcqc3BOx42", &s), KESH_NOT_FOUND);
  EXPECT_STREQ(kesh_last_error(),
               "no system for code '2abcqc3BOx42' (did you mean 2Abcqc3BOx42 (case) or 2acamRx42 (case)?)");
  // With nothing close to suggest, the message carries no "did you mean" part.
  EXPECT_EQ(kesh_system_get(u, "2Abcqc3BOx99", &s), KESH_NOT_FOUND);
  EXPECT_STREQ(kesh_last_error(), "no system for code '2Abcqc3BOx99'");

  struct {
    const char* code;
    std::vector<std::pair<std::string, std::string>> want;
  } cases[] = {
      {"2abcqc3BOx42", {{"2Abcqc3BOx42", "case"}, {"2acamRx42", "case"}}},
      {"2Abcqc3BOx42", {{"2Abcqc3B0x42", "O and 0"}}},
      {"2Abcqc3BOx99", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    kesh_suggestions* l = nullptr;
    ASSERT_EQ(kesh_suggest(u, c.code, &l), KESH_OK) << c.code;
    // Preset to -1 so the test sees kesh_suggestions_items write the count, including a count of
    // 0.
    int32_t n = -1;
    const kesh_suggestion* items = kesh_suggestions_items(l, &n);
    std::vector<std::pair<std::string, std::string>> got;
    for (int32_t i = 0; i < n; ++i) got.emplace_back(items[i].code, items[i].why);
    EXPECT_EQ(got, c.want) << c.code;
    kesh_suggestions_free(l);
  }
  kesh_suggestions* l = nullptr;
  // A node's code is not a system; its suggestions are 8 systems with the reason "node".
  ASSERT_EQ(kesh_suggest(u, "2Abcqc3BO", &l), KESH_OK);  // a node: its first systems
  int32_t n = 0;
  const kesh_suggestion* items = kesh_suggestions_items(l, &n);
  EXPECT_EQ(n, 8);
  EXPECT_STREQ(items[0].why, "node");
  kesh_suggestions_free(l);
  EXPECT_EQ(kesh_suggest(u, nullptr, &l), KESH_BAD_ARGUMENT);
  EXPECT_EQ(kesh_suggest(u, "x", nullptr), KESH_BAD_ARGUMENT);
  kesh_suggestions_free(nullptr);
}

// The star's SI fields under the names the Python module uses; the old
// names are the same memory, and the struct's layout that of interface 0.
static_assert(offsetof(kesh_star, sep_m) == offsetof(kesh_star, mass_kg) + 5 * sizeof(double));
// Checked at compile time: sep_m lies five doubles after mass_kg and description directly after
// sep_m, so any change to the layout stops the build.
static_assert(offsetof(kesh_star, description) == offsetof(kesh_star, sep_m) + sizeof(double));
TEST_F(library_universe, StarSiFieldsKeepTheirOldNames) {
  kesh_system* s = nullptr;
  ASSERT_EQ(kesh_system_get(u, "2Abcqc3BOx42", &s), KESH_OK);
  int32_t n = 0;
  const kesh_star* st = kesh_system_stars(s, &n);
  ASSERT_GE(n, 1);
  EXPECT_EQ(st[0].luminosity_w, static_cast<double>(st[0].lum) * KESH_SUN_LUMINOSITY_W);
  // zin is scaled by a tenth of an AU, so a zin of 15 is 1.5 AU in metres.
  EXPECT_EQ(st[0].zone_in_m, st[0].zin * (KESH_AU_M / 10));
  EXPECT_GT(st[0].zone_out_m, st[0].zone_mid_m);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  EXPECT_EQ(&st[0].lum_w, &st[0].luminosity_w);
  EXPECT_EQ(st[0].zin_m, st[0].zone_in_m);
  EXPECT_EQ(st[0].zmid_m, st[0].zone_mid_m);
  EXPECT_EQ(st[0].zout_m, st[0].zone_out_m);
#pragma GCC diagnostic pop
  kesh_system_free(s);
}

}  // namespace
