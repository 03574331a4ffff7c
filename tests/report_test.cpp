// The console report and `kesh-cli report`: byte for byte against the
// reference outputs (their first eight lines: the distances).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cli/cli.h"
#include "app/report.h"
#include "app/startup.h"
#include "base/maths.h"
#include "base/strval.h"
#include "catalogue/answer_json.h"
#include "universe/records.h"

namespace {

std::vector<std::string> lines_of(std::istream& in) {
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> fixture_lines(const std::string& name, size_t count) {
  std::ifstream in(std::string(KESH_FIXTURES) + "/report/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> all = lines_of(in);
  if (all.size() > count) all.resize(count);
  return all;
}

}  // namespace

TEST(Report, DistanceLinesMatchTheReferenceOutputs) {
  struct {
    const char* fixture;
    std::optional<std::string> code;
  } cases[] = {{"default.txt", std::nullopt}, {"2AbcqYdBux39.txt", "2AbcqYdBux39"}};
  for (const auto& c : cases) {
    std::ostringstream out, err;
    ASSERT_EQ(cli_report(out, err, c.code), 0) << c.fixture;
    std::istringstream in(out.str());
    std::vector<std::string> got = lines_of(in);
    ASSERT_GE(got.size(), 8u);
    got.resize(8);
    EXPECT_EQ(got, fixture_lines(c.fixture, 8)) << c.fixture;
    EXPECT_EQ(err.str(), "");
  }
}

// kesh-cli report makes only the nodes on the codes' paths: its text and
// JSON are those of the viewer's whole start-up tree, for a deep system, an
// inherited entry, the root's and a node's last entry.
TEST(Report, SameAsTheWholeStartupTree) {
  for (const char* code : {"2Abcqc3BOx42", "2Abcqc3BOx0", "B0x5", "3jDBWx210", "2AbcqdZBGx14", "2Abcqc3BOx53"}) {
    univ_rec univ;
    startup_universe(univ);
    sysrec* from = startup_find(univ, code);
    ASSERT_NE(from, nullptr) << code;
    std::ostringstream want, got, got_json, err;
    report_distances(want, univ, *from);
    report_neighbours(want, *from);
    ASSERT_EQ(cli_report(got, err, std::string(code)), 0) << code;
    EXPECT_EQ(got.str(), want.str()) << code;
    ASSERT_EQ(cli_report(got_json, err, std::string(code), true), 0) << code;
    EXPECT_EQ(got_json.str(), answer_report_json(univ, *from)) << code;
  }
}

TEST(Report, OwnDistanceIsZeroAndLinesAreBareValues) {
  univ_rec univ;
  startup_universe(univ);
  sysrec* from = startup_find(univ, ref_codes[2]);
  ASSERT_NE(from, nullptr);
  std::ostringstream out;
  report_distances(out, univ, *from);
  std::istringstream in(out.str());
  std::vector<std::string> got = lines_of(in);
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[2], "0");
  for (const std::string& line : got) {
    EXPECT_EQ(line.find(' '), std::string::npos) << line;
    EXPECT_TRUE(line == "0" || line.ends_with("le") || line.ends_with("AU")) << line;
  }
}

TEST(Report, CodeThatNamesNothing) {
  for (const char* code : {"#1*2Abcqc3BOx42", "", "B0x999999", "@1"}) {
    std::ostringstream out, err;
    EXPECT_EQ(cli_report(out, err, std::string(code)), 1) << code;
    EXPECT_EQ(out.str(), "") << code;
    EXPECT_EQ(err.str(), "Error: No initial star\n") << code;
  }
  // The default code behind galaxy 0's prefix, or with a body letter, is the default system.
  for (const char* code : {"#0*2Abcqc3BOx42", "2Abcqc3BOx42k"}) {
    std::ostringstream out, err, want;
    ASSERT_EQ(cli_report(out, err, std::string(code)), 0) << code;
    cli_report(want, err, std::nullopt);
    EXPECT_EQ(out.str(), want.str()) << code;
  }
}

// The JSON report holds the text report's facts, labelled: each distance
// with its reference code in light years, each neighbour once with its
// habitable worlds (as many as the text repeats its name).
TEST(Report, JsonLabelsTheSameFacts) {
  for (const char* code : {"2Abcqc3BOx42", "2AbcqYdBux39"}) {
    std::ostringstream text, js, err;
    ASSERT_EQ(cli_report(text, err, std::string(code)), 0);
    ASSERT_EQ(cli_report(js, err, std::string(code), true), 0);
    const nlohmann::json j = nlohmann::json::parse(js.str());
    std::istringstream in(text.str());
    const std::vector<std::string> lines = lines_of(in);
    EXPECT_EQ(j["code"], code);
    ASSERT_EQ(j["distances"].size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(j["distances"][i]["code"], ref_codes[i]);
      const double ly = j["distances"][i]["light_years"].get<double>();
      EXPECT_EQ(value_str(1, ly * light_year), lines[i]) << i;
    }
    std::vector<std::string> repeated;
    for (const auto& n : j["neighbours"]) {
      EXPECT_FALSE(n["worlds"].empty());
      for (const auto& w : n["worlds"]) {
        repeated.push_back(n["code"].get<std::string>());
        EXPECT_TRUE(w["name"].is_string() && w["type"].is_string()) << w;
      }
    }
    EXPECT_EQ(repeated, std::vector<std::string>(lines.begin() + 8, lines.end())) << code;
  }
  std::ostringstream out, err;
  EXPECT_EQ(cli_report(out, err, std::string("B0x999999"), true), 1);
  EXPECT_EQ(err.str(), "Error: No initial star\n");
}
