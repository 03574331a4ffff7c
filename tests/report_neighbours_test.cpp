// The console report with its neighbour lines, byte for byte against the
// reference reports; the neighbours' locks are all given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/cli/cli.h"
#include "app/report.h"
#include "app/startup.h"
#include "search/worlds.h"
#include "universe/records.h"

namespace {

std::string read_file(const std::filesystem::path& p) {
  // Binary mode keeps the bytes exactly, for the exact comparison below.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ReportNeighbours, MatchesTheReferenceReports) {
  const std::filesystem::path dir = std::filesystem::path(KESH_FIXTURES) / "report";
  int32_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt") continue;
    ++files;
    const std::string stem = entry.path().stem().string();
    std::ostringstream out, err;
    const std::optional<std::string> code =
        stem == "default" ? std::nullopt : std::optional<std::string>(stem);
    EXPECT_EQ(cli_report(out, err, code), 0) << stem;
    EXPECT_EQ(out.str(), read_file(entry.path())) << stem;
  }
  EXPECT_GE(files, 2);
}

TEST(ReportNeighbours, VisitsTheWholeListAndLeavesNothingLocked) {
  univ_rec univ;
  startup_universe(univ);
  sysrec* from = startup_find(univ, default_code);
  ASSERT_NE(from, nullptr);
  std::ostringstream out;
  report_neighbours(out, *from);
  // Once the report is done, no lock may remain on the galaxy or on any neighbour, and each
  // neighbour's planets must be freed.
  EXPECT_EQ(univ.curgal->lckcnt, 0);
  EXPECT_EQ(univ.curgal->lckedge, nullptr);
  for (const sysent& e : from->node->sys) {
    EXPECT_FALSE(e.sys->lcked) << e.sys->name;
    EXPECT_TRUE(e.sys->plns.empty()) << e.sys->name;
  }
  // Every line names a system of the list, in list order.
  std::istringstream lines(out.str());
  std::string line;
  size_t at = 0;
  while (std::getline(lines, line)) {
    while (at < from->node->sys.size() && from->node->sys[at].sys->name != line) ++at;
    EXPECT_LT(at, from->node->sys.size()) << line;
  }
}

TEST(ReportNeighbours, HabitableTypes) {
  // Of types 1 to 23, only 8 to 12, 14 and 23 count as habitable.
  for (int32_t typ = 1; typ <= 23; ++typ) {
    const bool want = typ == 8 || typ == 9 || typ == 10 || typ == 11 || typ == 12 || typ == 14 ||
                      typ == 23;
    EXPECT_EQ(world_habitable(static_cast<uint8_t>(typ)), want) << typ;
  }
}

}  // namespace
