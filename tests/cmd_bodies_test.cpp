#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

TEST(CliBodies, UnknownCodeIsExitOneWithMessage) {
  for (std::string code : {"", "nonsense", "2Abcqc3BOx99999"}) {
    std::ostringstream out, err;
    EXPECT_EQ(cli_bodies(out, err, code), 1) << code;
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "kesh-cli: no system for code '" + code + "'\n");
  }
}
