// What every kesh-cli command shares about its answer: echoed input cut to a
// readable length, and a lost write turned into its own exit status.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "universe/records.h"

#include <cerrno>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/cli/cli_out.h"

namespace {

// A stream buffer that takes `room` bytes and then fails as a full disk does.
struct full_buf : std::streambuf {
  size_t room;
  explicit full_buf(size_t r) : room(r) {}
  int_type overflow(int_type ch) override {
    if (room == 0) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    --room;
    return ch;
  }
};

}  // namespace

TEST(CliOut, EchoedInputIsCutAtEightyCharacters) {
  const std::string x80(80, 'x');
  const std::string cyr = "\xD0\x94";  // one Cyrillic letter, two bytes
  struct {
    std::string text, want;
  } cases[] = {
      {"2Abcqc3BOx42", "2Abcqc3BOx42"},
      {"", ""},
      {x80, x80},
      {x80 + "y", x80 + "..."},
      {std::string(100000, '7'), std::string(80, '7') + "..."},
      // Characters, not bytes: 80 two-byte letters stay whole.
      {[&] { std::string s; for (int i = 0; i < 81; ++i) s += cyr; return s; }(),
       [&] { std::string s; for (int i = 0; i < 80; ++i) s += cyr; return s + "..."; }()},
      // Control bytes never reach the terminal raw; each counts as one character.
      {std::string("a\x1b[2Jb\x01\x7f\n", 9), "a\\x1b[2Jb\\x01\\x7f\\x0a"},
      {std::string(79, 'x') + "\x1b\x1b", std::string(79, 'x') + "\\x1b..."},
  };
  for (const auto& c : cases) EXPECT_EQ(cli_echo(c.text), c.want) << c.text.size();

  std::ostringstream err;
  univ_rec univ;
  startup_universe(univ);
  cli_no_system(univ, err, "2Abcqc3BOx" + std::string(200, '4'));
  EXPECT_EQ(err.str(), "kesh-cli: no system for code '2Abcqc3BOx" + std::string(70, '4') + "...'\n");
}

TEST(CliOut, LostOutputIsStatusThreeWithTheReason) {
  for (int status : {exit_done, exit_nothing}) {
    full_buf buf(10);
    std::ostream out(&buf);
    out << "more than ten bytes of answer\n";
    std::ostringstream err;
    EXPECT_EQ(cli_finish(out, err, status), exit_output);
    EXPECT_EQ(err.str(), "kesh-cli: cannot write standard output: No space left on device\n");
  }
  // Written whole: the command's own status, nothing said.
  full_buf buf(100);
  std::ostream out(&buf);
  out << "a short answer\n";
  std::ostringstream err;
  EXPECT_EQ(cli_finish(out, err, exit_nothing), exit_nothing);
  EXPECT_EQ(err.str(), "");
}
