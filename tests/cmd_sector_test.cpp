// `kesh-cli sector`: JSON value by value against the reference outputs
// (integers exactly, 32-bit fields as the same float, 64-bit as the same double).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/cli/cli.h"

namespace {

using json = nlohmann::json;

// Values under these keys, and inside their arrays, are compared after rounding both sides to
// float.
const std::set<std::string> float_fields = {"mass", "lum", "efflum"};

// Compares two JSON values; reals under a 32-bit field as floats. Records
// each difference with its path.
void compare(const json& got, const json& want, const std::string& path, bool as_float,
             std::vector<std::string>& diffs) {
  // Walks want, so every key it has must appear in got; got's extra keys other than "description"
  // are reported after the recursion.
  if (want.is_object()) {
    if (!got.is_object()) return diffs.push_back(path + ": not an object");
    for (auto it = want.begin(); it != want.end(); ++it) {
      if (!got.contains(it.key())) {
        diffs.push_back(path + "." + it.key() + ": missing");
        continue;
      }
      compare(got[it.key()], it.value(), path + "." + it.key(), float_fields.count(it.key()) > 0,
              diffs);
    }
    // The stars' descriptions are kesh's, for readers; nothing else may be added.
    for (auto it = got.begin(); it != got.end(); ++it)
      if (!want.contains(it.key()) && it.key() != "description")
        diffs.push_back(path + "." + it.key() + ": not expected");
  } else if (want.is_array()) {
    // A length mismatch stops descent here, so elements are compared only index by index on equal
    // lengths.
    if (!got.is_array() || got.size() != want.size())
      return diffs.push_back(path + ": array of another length");
    for (size_t i = 0; i < want.size(); ++i)
      compare(got[i], want[i], path + "[" + std::to_string(i) + "]", as_float, diffs);
  } else if (want.is_number_float() || got.is_number_float()) {
    if (!got.is_number()) return diffs.push_back(path + ": not a number");
    const double g = got.get<double>(), w = want.get<double>();
    const bool same = as_float ? static_cast<float>(g) == static_cast<float>(w) : g == w;
    if (!same) diffs.push_back(path + ": " + got.dump() + " != " + want.dump());
  } else if (got != want) {
    diffs.push_back(path + ": " + got.dump() + " != " + want.dump());
  }
}

// EXPECT rather than ASSERT lets the function return a value; on failure the output is empty and
// json::parse throws, failing the test.
json run_sector(const std::string& node) {
  std::ostringstream out, err;
  EXPECT_EQ(cli_sector(out, err, node, true), 0) << node << err.str();
  return json::parse(out.str());
}

}  // namespace

TEST(CmdSector, JsonMatchesTheReferenceOutputs) {
  for (const char* node : {"B0", "2Abcqc3BO", "2AbcqYdBu"}) {
    std::ifstream in(std::string(KESH_FIXTURES) + "/sector/" + node + ".json");
    ASSERT_TRUE(in) << node;
    const json want = json::parse(in);
    std::vector<std::string> diffs;
    compare(run_sector(node), want, node, false, diffs);
    // gtest evaluates the streamed message only when the check fails, so front() is reached only
    // when diffs is non-empty.
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " differences, first: " << diffs.front();
  }
}

TEST(CmdSector, GalaxyPrefixAndTextForm) {
  // The "#0*" prefix names galaxy 0 explicitly and must give the same JSON as the bare node.
  EXPECT_EQ(run_sector("#0*2Abcqc3BO"), run_sector("2Abcqc3BO"));
  std::ostringstream out, err;
  ASSERT_EQ(cli_sector(out, err, "2Abcqc3BO", false), 0);
  std::istringstream in(out.str());
  int32_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 2 + 54);  // the node, the column names, then one line per system
  EXPECT_NE(out.str().find("\nindex  system "), std::string::npos) << out.str();
}

TEST(CmdSector, NodesThatNameNothing) {
  // Blank text, galaxy 1, a galaxy prefix with no node, system codes with an "x" suffix and a node
  // one symbol too long are all refused with exit code 1.
  for (const char* node : {"", "  ", "#1*B0", "#0", "B0x1", "2Abcqc3BOO", "2Abcqc3BOx42"}) {
    std::ostringstream out, err;
    EXPECT_EQ(cli_sector(out, err, node, true), 1) << node;
    EXPECT_EQ(out.str(), "") << node;
    EXPECT_EQ(err.str(), std::string("kesh-cli: no sector for node '") + node + "'\n");
  }
}
