/*
 * Runs the bodies command against the fact pages in KESH_FIXTURES/bodies, where each .txt file is
 * named by its system code and holds the exact expected text output. The JSON form (fifth argument
 * true) is checked against the same pages by finding each fact's line in the page text it carries
 * under "pages". Further tests check heading order when moons follow a belt's slot, that the
 * generated-name heading (fourth argument) only adds a suffix, and that unknown codes give exit
 * code 1 with one error line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cli/cli.h"

namespace {

// Binary mode keeps the bytes as they are, so UTF-8 degree signs and line endings compare exactly
// against the command's output.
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
  // Only .txt files count, and the file's stem is the system code passed to the command.
  for (const auto& entry : std::filesystem::directory_iterator(KESH_FIXTURES "/bodies")) {
    if (entry.path().extension() != ".txt") continue;
    const std::string code = entry.path().stem().string();
    std::ostringstream out, err;
    EXPECT_EQ(cli_bodies(out, err, code), 0) << code;
    EXPECT_EQ(out.str(), read_file(entry.path())) << code;
    EXPECT_EQ(err.str(), "") << code;
    seen++;
  }
  // A floor on the count makes an empty or missing-fixture directory fail instead of passing
  // vacuously.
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
  // The later search for "Chunk" starts from the moon's heading, so it must be found at or after
  // the moon's own page.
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
  // Each suffix is erased up to but not including its newline, e.g. "== 13 Dua 10 (generated
  // 2Abcqc3BOx42 2-11)\n" becomes "== 13 Dua 10\n", which must then equal the plain output.
  for (size_t at; (at = stripped.find(" (generated ")) != std::string::npos;)
    stripped.erase(at, stripped.find('\n', at) - at);
  EXPECT_EQ(stripped, plain.str());
}

TEST(CliBodies, UnknownCodeIsExitOneWithMessage) {
  // Covers an empty code, plain text and a well-formed code whose system number does not exist;
  // each must print nothing to out.
  for (std::string code : {"", "nonsense", "2Abcqc3BOx99999"}) {
    std::ostringstream out, err;
    EXPECT_EQ(cli_bodies(out, err, code), 1) << code;
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "kesh-cli: no system for code '" + code + "'\n");
  }
}

// The fields of `bodies --json` say what the pages say: for every planet and
// moon of the reference systems, each fact a page line shows (rounded as
// the page rounds it) is the field's value.
TEST(CliBodies, FieldsSayWhatThePagesSay) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KESH_FIXTURES "/bodies")) {
    if (entry.path().extension() != ".txt") continue;
    const std::string code = entry.path().stem().string();
    std::ostringstream out, err;
    ASSERT_EQ(cli_bodies(out, err, code, false, true), 0) << code;
    for (const nlohmann::json& b : nlohmann::json::parse(out.str())) {
      const std::string at = code + " " + b["name"].get<std::string>();
      // Page 0 and page 1 are joined so a fact is found on whichever page shows it.
      std::vector<std::string> lines = b["pages"][0];
      for (const std::string& l : b["pages"][1].get<std::vector<std::string>>()) lines.push_back(l);
      // Returns the rest of the first line starting with head; a missing line yields a text naming
      // the head, so the mismatch message shows what was absent.
      auto line = [&](const std::string& head) {
        for (const std::string& l : lines)
          if (l.rfind(head, 0) == 0) return l.substr(head.size());
        return std::string("(no line " + head + ")");
      };
      const std::string kind = b["kind"];
      if (kind == "belt") {
        EXPECT_EQ(line("Type: "), b["type"].get<std::string>()) << at;
        ++checked;
        continue;
      }
      // Moon pages spell this heading "Athmosphere: ", so the head depends on the kind.
      const std::string water = kind == "moon" ? "Athmosphere: " : "Atmosphere: ";
      const struct {
        std::string head, want;
      } cases[] = {
          {"Type: ", b["type"].get<std::string>()},
          {water, b["atmosphere"].get<std::string>()},
          {" Comp: ", b["composition"].get<std::string>()},
          {"Water: ", b["water"].get<std::string>()},
          {"Avg. Temperature: ", std::to_string(b["temperature_c"].get<int>()) + "\xC2\xB0" "C"},
          {"Rotation period: ", std::to_string(b["rotation_hours"].get<int>()) + " hours"},
          {"Axial tilt     : ", std::to_string(b["axial_tilt_deg"].get<int>()) + "  \xC2\xB0"},
          {"Core: ", b["core"].get<std::string>()},
          {" -Average Temp. : ", std::to_string(b["temperature_c"].get<int>()) + " \xC2\xB0" "C"},
          {" -Max. day inc. : +", std::to_string(b["day_increase_c"].get<int>()) + " \xC2\xB0" "C"},
          {" -Max. night dec: -", std::to_string(b["night_decrease_c"].get<int>()) + " \xC2\xB0" "C"},
      };
      for (const auto& c : cases) EXPECT_EQ(line(c.head), c.want) << at << ": " << c.head;
      // On the cover line, the digits before '%' are the water percentage and "BP: n " holds the
      // boiling point.
      const std::string cover = line(" W:");
      EXPECT_EQ(cover.substr(0, cover.find('%')), std::to_string(b["water_pct"].get<int>())) << at;
      EXPECT_NE(cover.find("BP: " + std::to_string(b["boiling_point_c"].get<int>()) + " "), std::string::npos) << at;
      if (b.contains("equator_increase_c")) {
        EXPECT_EQ(line(" -Equator inc.  : +"), std::to_string(b["equator_increase_c"].get<int>()) + " \xC2\xB0" "C");
      }
      if (kind == "planet") {
        std::vector<std::string> unusual;
        bool in = false;
        for (const std::string& l : lines) {
          // Every line after this heading is taken with its two-character prefix removed, so the
          // block must end the pages; " -None" gives an empty list.
          if (l == "Unusual Characteristics:") in = true;
          else if (in && l != " -None") unusual.push_back(l.substr(2));
        }
        EXPECT_EQ(unusual, b["unusual"].get<std::vector<std::string>>()) << at;
      }
      ++checked;
    }
  }
  // Counts belts, planets and moons across all fixtures, guarding against a run that checks too
  // few bodies.
  EXPECT_GE(checked, 40);
}
