// `kesh-cli objects --json` against the reference outputs: names, kinds and
// parents exactly; masses, radii, positions, velocities, orbits and
// osculating elements within a relative 1e-9 (vector components relative to
// the vector's length).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cli/cli.h"
#include "view/motion.h"

namespace {

using json = nlohmann::json;

bool close(double want, double got, double scale) {
  return std::fabs(want - got) <= 1e-9 * scale;
}

void compare_object(const json& want, const json& got, std::vector<std::string>& diffs) {
  const std::string at = "object " + want["index"].dump() + " (" + want["name"].get<std::string>() + ")";
  auto differ = [&](const std::string& key, const json& w, const json& g) {
    diffs.push_back(at + " " + key + ": want " + w.dump() + " got " + g.dump());
  };
  for (const char* key : {"index", "kind", "name", "parent"})
    if (want[key] != got.value(key, json())) differ(key, want[key], got.value(key, json()));
  auto scalar = [&](const std::string& path, const json& w, const json& g) {
    if (!g.is_number()) return differ(path, w, g);
    const double a = w.get<double>(), b = g.get<double>();
    if (!close(a, b, std::max(std::fabs(a), std::fabs(b)))) differ(path, w, g);
  };
  for (const char* key : {"mass", "rad"}) scalar(key, want[key], got.value(key, json()));
  for (const char* key : {"pos", "vel"}) {
    const json& w = want[key];
    const json g = got.value(key, json());
    if (!g.is_array() || g.size() != 3) {
      differ(key, w, g);
      continue;
    }
    const double len = std::hypot(w[0].get<double>(), w[1].get<double>(), w[2].get<double>());
    for (int i = 0; i < 3; ++i)
      if (!close(w[i].get<double>(), g[i].get<double>(), len)) differ(key, w, g);
  }
  if (!want.contains("orb")) {
    if (got.contains("orb") || got.contains("elements")) diffs.push_back(at + ": orbit of the primary");
    return;
  }
  scalar("period", want["period"], got.value("period", json()));
  for (const char* group : {"orb", "elements"}) {
    const json g = got.value(group, json::object());
    for (auto it = want[group].begin(); it != want[group].end(); ++it)
      scalar(std::string(group) + "." + it.key(), it.value(), g.value(it.key(), json()));
  }
}

}  // namespace

TEST(ObjectsCommand, MatchesTheReferenceOutputs) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KESH_FIXTURES "/objects")) {
    const std::string code = entry.path().stem().string();
    std::ifstream in(entry.path());
    const json want = json::parse(in);
    std::ostringstream out, err;
    ASSERT_EQ(cli_objects(out, err, code, std::nullopt, true), 0) << code << ": " << err.str();
    const json got = json::parse(out.str());
    ASSERT_EQ(got.size(), want.size()) << code;
    std::vector<std::string> diffs;
    for (size_t i = 0; i < want.size(); ++i) compare_object(want[i], got[i], diffs);
    for (size_t i = 0; i < diffs.size() && i < 20; ++i) ADD_FAILURE() << code << ": " << diffs[i];
    ++files;
  }
  EXPECT_GE(files, 3);
}

TEST(ObjectsCommand, TimeDefaultsToTheViewersStart) {
  std::ostringstream a, b, err;
  ASSERT_EQ(cli_objects(a, err, "2Abcqc3BOx42", std::nullopt, true), 0);
  ASSERT_EQ(cli_objects(b, err, "2Abcqc3BOx42", sim_start_time, true), 0);
  EXPECT_EQ(a.str(), b.str());
}

// Far times give finite objects while each body's place in its period is
// known; past that (t / period a whole number) the time is a bad value, not
// the start places given silently.
TEST(ObjectsCommand, FarTimesGiveFiniteObjectsOrABadValue) {
  struct {
    double t;
    int want;
  } cases[] = {{0.0, 0}, {-1e9, 0}, {4.5e15, 0}, {-1e20, 0},
               {1e30, 2}, {1e300, 2}, {-1e300, 2}, {1e308, 2}, {-1.7e308, 2}};
  for (const auto& c : cases) {
    std::ostringstream out, err;
    ASSERT_EQ(cli_objects(out, err, "2Abcqc3BOx42", c.t, true), c.want) << c.t << err.str();
    if (c.want != 0) {
      EXPECT_TRUE(out.str().empty()) << c.t;
      EXPECT_NE(err.str().find("too many orbits"), std::string::npos) << err.str();
      continue;
    }
    const json got = json::parse(out.str());  // no nan or inf: they would not parse
    EXPECT_EQ(got.size(), 14u) << c.t;
  }
}

TEST(ObjectsCommand, UnknownCodeAndTable) {
  std::ostringstream out, err;
  EXPECT_EQ(cli_objects(out, err, "2Abcqc3BOx9999", std::nullopt, true), 1);
  EXPECT_EQ(err.str(), "kesh-cli: no system for code '2Abcqc3BOx9999'\n");
  EXPECT_TRUE(out.str().empty());
  std::ostringstream table;
  ASSERT_EQ(cli_objects(table, err, "2Abcqc3BOx42", std::nullopt, false), 0);
  EXPECT_NE(table.str().find("Dua 10"), std::string::npos);
  EXPECT_NE(table.str().find("2Abcqc3BOx42 Beta"), std::string::npos);
}

// 3bx43: the companion's last planet is a belt, so the first moon slot is
// the belt's; the two moons of Tria must still be shown, as moons of Tria.
TEST(ObjectsCommand, MoonsAfterABeltsSlotAreShown) {
  std::ostringstream out, err;
  ASSERT_EQ(cli_objects(out, err, "3bx43", std::nullopt, true), 0) << err.str();
  const json got = json::parse(out.str());
  struct { const char* name; int kind; int parent; } want[] = {
      {"3bx43 Prime", 0, -1}, {"3bx43 Beta", 0, 0}, {"Una", 1, 0},      {"Dua", 1, 0},
      {"Tria", 1, 0},         {"Quada", 1, 1},      {"Tria Una", 2, 4}, {"Tria Dua", 2, 4},
  };
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i]["name"], want[i].name) << i;
    EXPECT_EQ(got[i]["kind"], want[i].kind) << i;
    EXPECT_EQ(got[i]["parent"], want[i].parent) << i;
  }
  // The moons keep their own orbits round Tria (44 and 539 thousand km).
  EXPECT_EQ(got[6]["orb"]["semi_major"], 44.0e6);
  EXPECT_EQ(got[7]["orb"]["semi_major"], 539.0e6);
}
