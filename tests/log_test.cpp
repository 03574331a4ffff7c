/*
 * Tests the log: where its file lies (beside the program, or under the state directory when that
 * fails), and the line layout of stamp, padded source and message. It also covers the fatal path,
 * which exits with code 4 after writing to standard error and running shutdown hooks, and the pad
 * and lookup helpers. Two guards set TZ and XDG_STATE_HOME for one test and, on exit, put back the
 * earlier value or unset the variable. scoped_log names the file each test writes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

#include "base/log.h"
#include "base/shutdown.h"
#include "scoped_log.h"

namespace {
// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs with the time zone set to UTC, restored afterwards.
struct utc_zone {
  std::string saved;
  bool had = false;
  utc_zone() {
    if (const char* tz = std::getenv("TZ")) {
      saved = tz;
      had = true;
    }
    // tzset makes the C library re-read TZ, so stamps use UTC at once; the destructor calls it
    // again after restoring.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~utc_zone() {
    if (had) {
      setenv("TZ", saved.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
};

// Runs with XDG_STATE_HOME set to dir, restored afterwards.
struct state_home {
  std::string saved;
  bool had = false;
  explicit state_home(const std::string& dir) {
    if (const char* s = std::getenv("XDG_STATE_HOME")) {
      saved = s;
      had = true;
    }
    setenv("XDG_STATE_HOME", dir.c_str(), 1);
  }
  ~state_home() {
    if (had) {
      setenv("XDG_STATE_HOME", saved.c_str(), 1);
    } else {
      unsetenv("XDG_STATE_HOME");
    }
  }
};

// A state directory that cannot be made: its parent is a file.
const char* const no_state_dir = "/dev/null/state";
}  // namespace

TEST(Log, ProgramDirectoryIsWhereTheRunningProgramLies) {
  const std::string dir = prog_dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(std::ifstream(dir + "kesh_tests").good()) << dir;
  scoped_log log("kesh.log");
  EXPECT_EQ(log_filename(), dir + "kesh.log");
}

TEST(Log, StampIsDayMonthYearThenTime) {
  utc_zone utc;
  EXPECT_EQ(log_stamp(0), "01.01.1970-00:00:00");
  EXPECT_EQ(log_stamp(1797411661), "16.12.2026-09:01:01");
  // 951782400 must stamp as midnight on 29.02.2000, a leap day; adding 3723 s = 3600 + 120 + 3
  // gives 01:02:03.
  EXPECT_EQ(log_stamp(951782400 + 3723), "29.02.2000-01:02:03");
}

TEST(Log, LineHasStampPaddedSourceAndMessage) {
  scoped_log log("log_test_layout.log");
  const std::string& path = log.path;
  const int64_t before = std::time(nullptr);
  log_msg("VORLIND", "qtr_split", false);
  const int64_t after = std::time(nullptr);
  const std::string text = read_file(path);
  // The 19-character stamp is followed by ":[", the source padded to ten, "]:", the message and
  // one newline; the anchors allow one line only.
  const std::regex layout(
      R"(^\d\d\.\d\d\.\d{4}-\d\d:\d\d:\d\d:\[VORLIND   \]:qtr_split\n$)");
  EXPECT_TRUE(std::regex_match(text, layout)) << text;
  const std::string stamp = text.substr(0, 19);
  // The line may carry the second before or after the call, so either stamp is accepted.
  EXPECT_TRUE(stamp == log_stamp(before) || stamp == log_stamp(after)) << stamp;
  std::remove(path.c_str());
}

TEST(Log, LinesAppendAndLongSourcesAreWrittenWhole) {
  scoped_log log("log_test_append.log");
  const std::string& path = log.path;
  // An empty source writes the bare message with no stamp. The 11-character "star_sector" is
  // written whole rather than cut to ten.
  log_msg("", "bare message", false);
  log_msg("star_sector", "Error in get_pln_infos, pln=$0000ABCD", false);
  log_msg("msg", "Starting", false);
  std::istringstream lines(read_file(path));
  std::string l1, l2, l3, extra;
  std::getline(lines, l1);
  std::getline(lines, l2);
  std::getline(lines, l3);
  EXPECT_EQ(l1, "bare message");
  EXPECT_EQ(l2.substr(19), ":[star_sector]:Error in get_pln_infos, pln=$0000ABCD");
  EXPECT_EQ(l3.substr(19), ":[msg       ]:Starting");
  EXPECT_FALSE(std::getline(lines, extra));
  std::remove(path.c_str());
}

TEST(Log, UnwritableFileMovesToTheStateDirectory) {
  char tmpl[] = "/tmp/kesh_log_state_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string state = tmpl;
  {
    state_home home(state);
    scoped_log log("no_such_directory/kesh.log");
    // The named file cannot be opened, so the log moves under the state directory and stays there
    // for later lines.
    EXPECT_EQ(log_state_dir(), state + "/kesh/");
    log_msg("msg", "moved", false);
    log_msg("msg", "and stays", false);
    EXPECT_EQ(log_filename(), state + "/kesh/kesh.log");
    const std::string text = read_file(state + "/kesh/kesh.log");
    EXPECT_NE(text.find(":[msg       ]:moved\n"), std::string::npos) << text;
    EXPECT_NE(text.find(":[msg       ]:and stays\n"), std::string::npos) << text;
  }
  std::remove((state + "/kesh/kesh.log").c_str());
  rmdir((state + "/kesh").c_str());
  rmdir(state.c_str());
}

TEST(Log, StateDirectoryDefaultsUnderHome) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') GTEST_SKIP() << "no HOME";
  // A relative XDG_STATE_HOME is ignored, so the default under HOME applies.
  state_home relative("relative/path");  // not absolute: ignored
  EXPECT_EQ(log_state_dir(), std::string(home) + "/.local/state/kesh/");
}

TEST(Log, LineWithNowhereToGoIsLostSilently) {
  state_home home(no_state_dir);
  scoped_log log("no_such_directory/kesh.log");
  log_msg("msg", "lost", false);
  // Neither the named file nor the state directory can be made, so the line is dropped without
  // failing the call.
  EXPECT_FALSE(std::ifstream(log_filename()).good());
}

void log_test_hook() { std::fputs("shutdown hook ran\n", stderr); }

TEST(LogDeathTest, FatalLineEndsTheProgramWithCodeFourAfterStderrAndShutdown) {
  scoped_log log("log_test_fatal.log");
  const std::string& path = log.path;
  // Standard error must hold the fatal line naming the log path, then the hook's line, and nothing
  // more. So log_msg with true runs the shutdown hooks and exits with 4 before returning, and
  // "still running" never prints.
  EXPECT_EXIT(
      {
        shutdown_add(log_test_hook);
        log_msg("WNDR", "Error in maintim", true);
        std::fputs("still running\n", stderr);
        std::exit(1);
      },
      testing::ExitedWithCode(4),
      "^fatal error \\[WNDR\\]: Error in maintim \\(log: .*log_test_fatal\\.log\\)\nshutdown hook ran\n$");
  // The parent then finds the line in the file, so it was written before the exit.
  EXPECT_NE(read_file(path).find(":[WNDR      ]:Error in maintim\n"), std::string::npos);
  std::remove(path.c_str());
}

TEST(LogDeathTest, FatalLineEndsTheProgramEvenWhenTheFileIsUnwritable) {
  state_home home(no_state_dir);
  scoped_log log("no_such_directory/kesh.log");
  EXPECT_EXIT(
      {
        log_fatal("VORLIND", "qtr_split");
      },
      testing::ExitedWithCode(4), "^fatal error \\[VORLIND\\]: qtr_split \\(log: .*no_such_directory/kesh\\.log\\)\n$");
}

TEST(Log, PadFillsWithSpacesAndKeepsLongerTexts) {
  struct {
    const char* s;
    int32_t n;
    const char* want;
  } cases[] = {
      {"VORLIND", 10, "VORLIND   "}, {"", 3, "   "},           {"abcdefghijkl", 10, "abcdefghijkl"},
      {"abcdefghij", 10, "abcdefghij"}, {"ab", 0, "ab"},     {"ab", -5, "ab"},
  };
  // Pads with spaces up to n; a text already n long or longer, or an n of zero or below, comes
  // back unchanged.
  for (auto c : cases) EXPECT_EQ(log_pad(c.s, c.n), c.want) << c.s << " " << c.n;
}

TEST(Log, LookupGivesTheKeyBackUnlessTheTableHasIt) {
  // With the shared table empty, lookup gives the key back. With a table, the first entry whose
  // second field equals the key, compared case-sensitively, gives its first field.
  ASSERT_TRUE(lng_table.empty());
  EXPECT_EQ(lng_lookup("Orbit radius"), "Orbit radius");
  EXPECT_EQ(lng_lookup(""), "");
  const std::vector<lngtyp> german = {{"Bahnradius", "Orbit radius"}, {"zweiter", "Orbit radius"}};
  EXPECT_EQ(lng_lookup("Orbit radius", german), "Bahnradius");  // the first match
  EXPECT_EQ(lng_lookup("orbit radius", german), "orbit radius");  // case-sensitive
}
