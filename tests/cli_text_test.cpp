/*
 * Checks cli_utf8, which turns Windows-1251 bytes into UTF-8. It is tested on chosen strings and
 * on all 256 single bytes against the system iconv, with bytes iconv rejects expected as U+FFFD.
 * It also checks the heading cli_near prints for a radius search, plus the column line and first
 * row when they are printed.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "app/cli/cli_text.h"

TEST(CliText, Windows1251BecomesUtf8) {
  // The literals are split after \xB0 because a hex escape would otherwise take the following "C"
  // as another hex digit.
  struct { const char* in; const char* want; } cases[] = {
      {"BP: 100 \xB0" "C", "BP: 100 \xC2\xB0" "C"},
      {"\xC0\xE1\xE2", "\xD0\x90\xD0\xB1\xD0\xB2"},  // "Абв"
      {"\xDF\xFF\xA8\xB8", "\xD0\xAF\xD1\x8F\xD0\x81\xD1\x91"},  // "ЯяЁё"
      {"plain ASCII ~", "plain ASCII ~"},
      {"\x98", "\xEF\xBF\xBD"},  // undefined in the code page
      {"", ""},
  };
  for (auto c : cases) EXPECT_EQ(cli_utf8(c.in), c.want) << c.in;
}

// The code page's table agrees with the C library's iconv on every byte.
TEST(CliText, Windows1251TableMatchesIconv) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  // iconv_open returns (iconv_t)-1 when the CP1251 converter is missing, and the test then stops
  // here.
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int byte = 0; byte < 256; byte++) {
    char in = static_cast<char>(byte), buf[8];
    char *src = &in, *dst = buf;
    size_t src_left = 1, dst_left = sizeof buf;
    // Resetting the conversion state before each byte keeps a failed byte from affecting the next
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // iconv returns (size_t)-1 for a byte it cannot convert. Otherwise dst - buf is the number of
    // UTF-8 bytes it wrote.
    const bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1);
    const std::string want = ok ? std::string(buf, static_cast<size_t>(dst - buf)) : "\xEF\xBF\xBD";
    EXPECT_EQ(cli_utf8(std::string(1, in)), want) << byte;
  }
  iconv_close(cd);
}

#include <sstream>

#include "app/cli/cli.h"

// The heading of `near` says what the list counts: all systems in the
// radius, or the nearest N when --limit cut the list; one system is singular.
TEST(CliText, NearHeadingCountsWhatItLists) {
  struct {
    double radius;
    int64_t limit;
    bool habitable;
    const char* heading;
  } cases[] = {
      {0.1, 0, false, "0 systems within 0.1 ly of 2Abcqc3BOx42"},
      {0.4, 0, false, "1 system within 0.4 ly of 2Abcqc3BOx42"},
      {3, 0, false, "18 systems within 3 ly of 2Abcqc3BOx42"},
      {3, 5, false, "the nearest 5 systems within 3 ly of 2Abcqc3BOx42 (--limit 5)"},
      {3, 50, false, "18 systems within 3 ly of 2Abcqc3BOx42"},  // the limit cut nothing
      {5, 2, true, "the nearest 2 systems with a matching world within 5 ly of 2Abcqc3BOx42 (--limit 2)"},
  };
  for (const auto& c : cases) {
    cli_near_args args;
    args.code = "2Abcqc3BOx42";
    args.radius = c.radius;
    args.limit = c.limit;
    args.filter.habitable = c.habitable;
    std::ostringstream out, err;
    ASSERT_EQ(cli_near(out, err, args), 0) << err.str();
    std::istringstream lines(out.str());
    std::string heading, columns, first;
    std::getline(lines, heading);
    EXPECT_EQ(heading, c.heading);
    // The column line and first row are checked only when the output has a second line.
    if (std::getline(lines, columns)) {
      EXPECT_NE(columns.find("distance  system"), std::string::npos) << columns;
      // The "worlds (type)" column must appear exactly when the habitable filter is set.
      EXPECT_EQ(columns.find("worlds (type)") != std::string::npos, c.habitable) << columns;
      std::getline(lines, first);
      if (c.habitable) {
        EXPECT_NE(first.find(" ("), std::string::npos) << "a world without its type: " << first;
      }
    }
  }
}
