#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"

namespace {

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Every reference system's fact pages, byte for byte (UTF-8 degree signs).
TEST(CliBodies, ReferenceSystemsMatchTheirPages) {
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KESH_FIXTURES "/bodies")) {
    if (entry.path().extension() != ".txt") continue;
    const std::string code = entry.path().stem().string();
    std::ostringstream out, err;
    EXPECT_EQ(cli_bodies(out, err, code), 0) << code;
    EXPECT_EQ(out.str(), read_file(entry.path())) << code;
    EXPECT_EQ(err.str(), "") << code;
    seen++;
  }
  EXPECT_GE(seen, 9);
}

// 3bx43: the moons of Tria follow the slot of the companion's belt; both get
// their pages, as moons.
TEST(CliBodies, MoonsAfterABeltsSlotHaveTheirPages) {
  std::ostringstream out, err;
  ASSERT_EQ(cli_bodies(out, err, "3bx43"), 0);
  std::vector<std::string> heads;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("== ", 0) == 0) heads.push_back(line);
  EXPECT_EQ(heads, (std::vector<std::string>{"== 2 Una", "== 3 Dua", "== 4 Tria", "== 5 Quada",
                                             "== 6 Tria Una", "== 7 Tria Dua"}));
  const size_t moon = out.str().find("== 6 Tria Una\n-- page 1\n");
  ASSERT_NE(moon, std::string::npos);
  EXPECT_NE(out.str().find("Chunk", moon), std::string::npos);  // its own world, not the belt's
}

// With --generated the heading gives the generator's name beside the
// display name; the pages stay the same.
TEST(CliBodies, HeadingCanNameTheGeneratedNameToo) {
  std::ostringstream plain, both, err;
  ASSERT_EQ(cli_bodies(plain, err, "2Abcqc3BOx42"), 0);
  ASSERT_EQ(cli_bodies(both, err, "2Abcqc3BOx42", true), 0);
  EXPECT_NE(both.str().find("\n== 13 Dua 10 (generated 2Abcqc3BOx42 2-11)\n"), std::string::npos)
      << both.str();
  std::string stripped = both.str();
  for (size_t at; (at = stripped.find(" (generated ")) != std::string::npos;)
    stripped.erase(at, stripped.find('\n', at) - at);
  EXPECT_EQ(stripped, plain.str());
}

TEST(CliBodies, UnknownCodeIsExitOneWithMessage) {
  for (std::string code : {"", "nonsense", "2Abcqc3BOx99999"}) {
    std::ostringstream out, err;
    EXPECT_EQ(cli_bodies(out, err, code), 1) << code;
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "kesh-cli: no system for code '" + code + "'\n");
  }
}
