// The generated universe held fast: the SHA-256 of `kesh-cli system CODE
// --json` and `kesh-cli objects CODE --json` of every system of a handful of
// nodes, one line a code in tests/golden/outputs.sha256, and one digest of
// them all. Any change of a generated value fails here with the first code
// that differs. A change that is meant rewrites the file (commit it with the
// reason):
//
//   KESH_GOLDEN_WRITE=1 build/kesh_tests --gtest_filter='GoldenDigest.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "app/startup.h"
#include "base/digest.h"
#include "galaxy/lookup.h"
#include "universe/records.h"

namespace {

const std::string golden_file = KESH_SOURCE_DIR "/tests/golden/outputs.sha256";

// The root, the default code's node, the reference codes' nodes and the
// node of 3bx43 (a belt's slot before two moons).
const std::vector<std::string> golden_nodes = {"B0", "2Abcqc3BO", "2AbcqYdBu", "2AbcqdZBG", "3b"};

struct code_digest {
  std::string code, system, objects;
  bool operator==(const code_digest&) const = default;
};

struct golden {
  std::vector<code_digest> codes;
  std::string all;  // the digest of every output in order
};

golden compute() {
  golden g;
  univ_rec univ;
  startup_universe(univ);
  dig_state all;
  dig_begin(&all);
  for (const std::string& name : golden_nodes) {
    const qtrnode* node = qtr_find(univ.curgal, name);
    if (!node) {
      ADD_FAILURE() << "no node " << name;
      continue;
    }
    for (int32_t i = 0; i < node->syscnt; ++i) {
      const std::string code = name + "x" + std::to_string(i);
      std::ostringstream system, objects, err;
      EXPECT_EQ(cli_system_in(univ, system, err, code, true), 0) << code;
      EXPECT_EQ(cli_objects_in(univ, objects, err, code, std::nullopt, true), 0) << code;
      EXPECT_EQ(err.str(), "") << code;
      dig_add(&all, system.str());
      dig_add(&all, objects.str());
      g.codes.push_back({code, dig_sha256(system.str()), dig_sha256(objects.str())});
    }
  }
  g.all = dig_hex(&all);
  return g;
}

std::string text_of(const golden& g) {
  std::string t =
      "# SHA-256 of `kesh-cli system CODE --json` and `kesh-cli objects CODE --json`,\n"
      "# then of all of them in order. Rewritten by\n"
      "#   KESH_GOLDEN_WRITE=1 build/kesh_tests --gtest_filter='GoldenDigest.*'\n";
  for (const code_digest& c : g.codes) t += c.code + " " + c.system + " " + c.objects + "\n";
  return t + "all " + g.all + "\n";
}

golden read_golden(const std::string& path) {
  golden g;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    code_digest c;
    f >> c.code >> c.system >> c.objects;
    if (c.code == "all") g.all = c.system;
    else g.codes.push_back(c);
  }
  return g;
}

}  // namespace

TEST(GoldenDigest, OutputsOfEverySystemOfTheGoldenNodesAreUnchanged) {
  const golden now = compute();
  if (std::getenv("KESH_GOLDEN_WRITE")) {
    const std::string tmp = golden_file + ".new";
    std::ofstream(tmp) << text_of(now);
    std::filesystem::rename(tmp, golden_file);
    std::printf("golden digest of %zu systems rewritten: %s\n", now.codes.size(), now.all.c_str());
    return;
  }
  const golden held = read_golden(golden_file);
  ASSERT_FALSE(held.codes.empty()) << "no golden digests in " << golden_file;
  size_t differ = 0;
  std::string first;
  for (size_t i = 0; i < held.codes.size() || i < now.codes.size(); ++i) {
    const code_digest want = i < held.codes.size() ? held.codes[i] : code_digest{"(none)", "", ""};
    const code_digest got = i < now.codes.size() ? now.codes[i] : code_digest{"(none)", "", ""};
    if (want == got) continue;
    if (differ++ == 0) {
      first = want.code != got.code ? "the systems differ from " + want.code + " (now " + got.code + ")"
              : want.system != got.system ? "kesh-cli system " + want.code + " --json"
                                          : "kesh-cli objects " + want.code + " --json";
    }
  }
  EXPECT_EQ(differ, 0u) << "first difference: " << first << "; " << differ << " of " << held.codes.size()
                        << " codes differ. If the change is meant, rewrite " << golden_file
                        << " with KESH_GOLDEN_WRITE=1 and give the reason in the commit.";
  EXPECT_EQ(now.all, held.all) << "the digest of all outputs";
}

// The in-process answers on one shared universe are those of kesh-cli, which
// makes a new universe for each command.
TEST(GoldenDigest, ASharedUniverseAnswersAsAFreshOne) {
  univ_rec univ;
  startup_universe(univ);
  for (std::string code : {"3bx43", "2Abcqc3BOx42", "B0x7", "2AbcqYdBux49", "3bx2"}) {
    std::ostringstream a, b, c, d, err;
    cli_system_in(univ, a, err, code, true);
    cli_objects_in(univ, b, err, code, std::nullopt, true);
    cli_system(c, err, code, true);
    cli_objects(d, err, code, std::nullopt, true);
    EXPECT_EQ(a.str(), c.str()) << code;
    EXPECT_EQ(b.str(), d.str()) << code;
  }
}
