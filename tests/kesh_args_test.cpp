/*
 * Tests kesh's command-line parser against string streams that stand in for the console, so
 * nothing reaches the real output. A code argument is returned in `a.code` for the caller to start
 * with, and with no argument a default code comes back. Help and version end with 0 after writing
 * standard output. Usage errors end with 2 after writing only to standard error, with a hint to
 * `--help`. The second test checks pieces of the help text and the first line of the message shown
 * when no display can be created.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/kesh_args.h"
#include "app/startup.h"

TEST(KeshArgs, CodeHelpVersionAndUsageErrors) {
  struct {
    std::vector<const char*> argv;
    int32_t end;          // -1: start with `code`
    const char* code;
    const char* out;      // a piece of standard output
    const char* err;      // a piece of standard error
  } cases[] = {
      {{"kesh"}, -1, "2Abcqc3BOx42", "", ""},
      {{"kesh", "2AbcqYdBux49"}, -1, "2AbcqYdBux49", "", ""},
      {{"kesh", "#0*2Abcqc3BOx42"}, -1, "#0*2Abcqc3BOx42", "", ""},
      {{"kesh", "--help"}, 0, "", "Usage: kesh [OPTIONS] [CODE]", ""},
      {{"kesh", "-h"}, 0, "", "fit every orbit in the window", ""},
      {{"kesh", "--version"}, 0, "", "kesh " KESH_VERSION, ""},
      {{"kesh", "2Abcqc3BOx42", "2AbcqYdBux49"}, 2, "", "", "unexpected argument '2AbcqYdBux49'"},
      {{"kesh", "--fullscreen"}, 2, "", "", "unknown option '--fullscreen'"},
      {{"kesh", "--verison"}, 2, "", "", "unknown option '--verison'; did you mean '--version'?"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    const kesh_args a =
        kesh_parse_args(static_cast<int>(c.argv.size()), c.argv.data(), out, err);
    // The first argument names the case in failure messages; a bare "kesh" has none.
    const std::string what = c.argv.size() > 1 ? c.argv[1] : "(none)";
    EXPECT_EQ(a.end, c.end) << what;
    if (c.end < 0) {
      EXPECT_EQ(a.code, c.code) << what;
    }
    // An empty expected piece is found at position 0 of any text, so a case with "" checks nothing
    // for that stream.
    EXPECT_NE(out.str().find(c.out), std::string::npos) << what << ": " << out.str();
    EXPECT_NE(err.str().find(c.err), std::string::npos) << what << ": " << err.str();
    // Usage errors must leave standard output empty and point to --help on standard error.
    if (c.end == 2) {
      EXPECT_EQ(out.str(), "") << what;
      EXPECT_NE(err.str().find("kesh --help"), std::string::npos) << what;
    }
  }
}

TEST(KeshArgs, HelpNamesTheKeysTheExitCodesAndTheWayWithoutADisplay) {
  std::ostringstream out, err;
  const char* argv[] = {"kesh", "--help"};
  kesh_parse_args(2, argv, out, err);
  for (const char* piece : {"Esc, Alt+s", "show / hide this list", "2 usage error",
                            "kesh-cli report CODE", "kesh-cli render CODE"})
    EXPECT_NE(out.str().find(piece), std::string::npos) << piece;
  const std::string text = kesh_no_display_text("No available video device");
  // Only the first line is compared exactly; the rest need only mention kesh-cli render as the way
  // to work without a display.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "kesh: the display cannot be created: No available video device");
  EXPECT_NE(text.find("kesh-cli render"), std::string::npos);
}
