// `kesh-cli system --json` against the reference systems, value by value:
// integers exactly, 32-bit fields as floats, 64-bit fields as doubles, every
// field including the 95 dice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cli/cli.h"

namespace {

using json = nlohmann::json;

// Fields stored as 32-bit reals (world and star records).
const std::set<std::string> float_fields = {"mass", "grav", "vesc", "atmret", "press", "lum",
                                            "efflum"};

// Appends one line per differing value to `diffs`; `key` is the field the
// value belongs to (array elements keep their array's key).
void compare(const json& want, const json& got, const std::string& path, const std::string& key,
             std::vector<std::string>& diffs) {
  auto differ = [&](const std::string& why) {
    diffs.push_back(path + ": " + why + " want " + want.dump() + " got " + got.dump());
  };
  if (want.is_object()) {
    if (!got.is_object()) return differ("not an object");
    std::string base = path;
    if (want.contains("name") && want["name"].is_string())
      base += "(" + want["name"].get<std::string>() + ")";
    for (auto it = want.begin(); it != want.end(); ++it) {
      if (!got.contains(it.key())) diffs.push_back(base + "." + it.key() + ": missing");
      else compare(it.value(), got[it.key()], base + "." + it.key(), it.key(), diffs);
    }
    // Fields kesh adds to the reference set for readers (display_name,
    // description) are allowed; any other extra field is a difference.
    for (auto it = got.begin(); it != got.end(); ++it)
      if (!want.contains(it.key()) && it.key() != "display_name" && it.key() != "description")
        diffs.push_back(base + "." + it.key() + ": extra");
    return;
  }
  if (want.is_array()) {
    if (!got.is_array() || got.size() != want.size()) return differ("array length");
    for (size_t i = 0; i < want.size(); ++i)
      compare(want[i], got[i], path + "[" + std::to_string(i) + "]", key, diffs);
    return;
  }
  if (want.is_number()) {
    if (!got.is_number()) return differ("not a number");
    if (float_fields.count(key)) {
      if (want.get<float>() != got.get<float>()) differ("float");
    } else if (want.is_number_float() || got.is_number_float()) {
      if (want.get<double>() != got.get<double>()) differ("double");
    } else if (want.get<int64_t>() != got.get<int64_t>()) {
      differ("integer");
    }
    return;
  }
  if (want != got) differ("value");
}

TEST(CliSystem, MatchesTheReferenceSystems) {
  const std::filesystem::path dir = std::filesystem::path(KESH_FIXTURES) / "system";
  int32_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    const std::string code = entry.path().stem().string();
    std::ifstream in(entry.path());
    const json want = json::parse(in);
    std::ostringstream out, err;
    ASSERT_EQ(cli_system(out, err, code, true), 0) << code << err.str();
    const json got = json::parse(out.str());
    std::vector<std::string> diffs;
    compare(want, got, code, "", diffs);
    std::string shown;
    for (size_t i = 0; i < diffs.size() && i < 30; ++i) shown += diffs[i] + "\n";
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " differences\n" << shown;
  }
  EXPECT_GE(files, 9);
}

TEST(CliSystem, UnknownCodeIsExitOne) {
  std::ostringstream out, err;
  EXPECT_EQ(cli_system(out, err, "2Abcqc3BO", true), 1);
  // A node's code: the message, then the node's first systems as what it may have meant.
  EXPECT_EQ(err.str(), "kesh-cli: no system for code '2Abcqc3BO'\n"
                       "kesh-cli: did you mean 2Abcqc3x15 (node), 2Abcqc3x27 (node) or 2Abcqc3x29 (node)?\n");
  EXPECT_TRUE(out.str().empty());
}

// One name per body: the display name every other command and the viewer
// use, beside the generator's name; none for belts and rings.
TEST(CliSystem, DisplayNameBesideTheGeneratedOne) {
  std::ostringstream out, err;
  ASSERT_EQ(cli_system(out, err, "2Abcqc3BOx42", true), 0) << err.str();
  const json sys = json::parse(out.str());
  int32_t belts = 0, moons = 0;
  for (const json& p : sys["planets"]) {
    const int typ = p["typ"].get<int>();
    if (typ >= 15 && typ <= 18) {
      EXPECT_TRUE(p["display_name"].is_null()) << p["name"];
      ++belts;
      continue;
    }
    ASSERT_TRUE(p["display_name"].is_string()) << p["name"];
    const std::string planet = p["display_name"].get<std::string>();
    for (const json& m : p["moons"]) {
      ++moons;
      if (m["typ"].get<int>() == 19) {
        EXPECT_TRUE(m["display_name"].is_null()) << m["name"];
        continue;
      }
      // A moon carries its planet's display name before its own numeral.
      EXPECT_EQ(m["display_name"].get<std::string>().rfind(planet + " ", 0), 0u) << m["display_name"];
    }
  }
  EXPECT_GT(moons, 0);
  // The cases that were seen: the generator's "2-11" is the viewer's "Dua 10".
  EXPECT_EQ(sys["planets"][1]["name"], "2Abcqc3BOx42 2");
  EXPECT_EQ(sys["planets"][1]["display_name"], "Dua");
  EXPECT_EQ(sys["planets"][1]["moons"][10]["name"], "2Abcqc3BOx42 2-11");
  EXPECT_EQ(sys["planets"][1]["moons"][10]["display_name"], "Dua 10");
  // Each star described beside its kind, kind and digit as they were.
  EXPECT_EQ(sys["star"]["kind"], json::array({7, 9}));
  EXPECT_EQ(sys["star"]["description"], json::array({"main sequence", "white dwarf"}));
  EXPECT_EQ(sys["star"]["digit"], json::array({6, 0}));
  (void)belts;
}

TEST(CliSystem, TextSummaryNamesEveryBodyWithUnits) {
  std::ostringstream out, err;
  ASSERT_EQ(cli_system(out, err, "2Abcqc3BOx42", false), 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("Una (generated 2Abcqc3BOx42 1)"), std::string::npos) << text;
  EXPECT_NE(text.find("Dua 10 (generated 2Abcqc3BOx42 2-11)"), std::string::npos) << text;
  // The companion is kind 9: letter F kept, said to be a white dwarf.
  EXPECT_NE(text.find("Star 1: M6 main sequence (kind 7)"), std::string::npos) << text;
  EXPECT_NE(text.find("Star 2: F0 white dwarf (kind 9)"), std::string::npos) << text;
  for (const char* unit : {" km,", " Earth masses", " g,", " km/s", " atm ", " \u00B0C", " h,", " AU",
                           " solar masses", " thousand km"})
    EXPECT_NE(text.find(unit), std::string::npos) << unit;
}

}  // namespace
