/*
 * Tests the text helpers for numbers. value_str picks a unit and its decimals. real_str rounds on
 * the stored double's decimal expansion, with halves going away from zero. Integer helpers write
 * decimal and hex, find characters and read numbers back with a report of wrapping. Floating-point
 * faults are caught through fpu_guard, and the decimal point is checked under a comma locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/fpu.h"
#include "base/strval.h"

// Mode 1 steps through k and M, then AU, then le with its k, M and G multiples. Mode 2 uses pc
// where mode 1 uses le, and mode 3 counts bytes in steps of 1024. For example, 1.5e11 /
// 149597870691 is about 1.00269, shown as 1.003AU, and 1536 / 1024 = 1.5 gives 1.5Kb.
TEST(Strval, ValueLaddersPickTheUnitAndTheDecimals) {
  struct {
    int32_t mode;
    double x;
    const char* want;
  } cases[] = {
      {1, 999, "999"},
      {1, 999.5, "999.5"},
      {1, 1000, "1k"},
      {1, -1500, "-1.5k"},
      {1, 2500000, "2.5M"},
      {1, 1.5e11, "1.003AU"},
      {1, 149597870691.0, "1AU"},
      {1, 10000 * 149597870691.0, "0.158le"},
      {1, 9.4608e15, "1le"},
      {1, 4e16, "4.228le"},
      {1, 5e18, "528.497le"},
      {1, 1e19, "1.057kle"},
      {1, 9.4608e18, "1kle"},
      {1, 9.4608e21, "1Mle"},
      {1, 1e25, "1.057Gle"},
      {1, 9.4608e24, "1000Mle"},  // the double lies just below 10^9 light-years
      {1, 1062.5, "1.063k"},
      {1, 0.0001, "0"},
      {1, 0, "0"},
      {2, 3.0858e16, "1pc"},
      {2, 1e20, "3.24kpc"},
      {2, 10000 * 149597870691.0, "0.048pc"},
      {2, 1.5e11, "1.003AU"},
      {3, 512, "512b"},
      {3, 1536, "1.5Kb"},
      {3, 3407872, "3.25Mb"},
      {3, 2199023255552.0, "2Tb"},
      {3, 1023, "1023b"},
      {3, 1024, "1Kb"},
  };
  for (auto c : cases) EXPECT_EQ(value_str(c.mode, c.x), c.want) << c.mode << " " << c.x;
}

// Modes 0 and 4 lie outside the three ladders and write nothing.
TEST(Strval, UnknownValueModeWritesNothing) {
  EXPECT_EQ(value_str(0, 5), "");
  EXPECT_EQ(value_str(4, 5), "");
}

// At most three decimals are counted. 12.3456 gives 3, while 0.0001, which shows nothing in three
// places, gives 0.
TEST(Strval, FracDigitsCountsTheDecimalsWorthShowing) {
  struct {
    double x;
    int32_t want;
  } cases[] = {
      {0.5, 1},    {0.05, 2},   {0.001, 3},     {0.0001, 0}, {12.3456, 3},
      {7, 0},      {0.9999995, 1}, {-2.25, 2},  {3.2406, 2}, {1.0625, 3},
  };
  for (auto c : cases) EXPECT_EQ(frac_digits(c.x), c.want) << c.x;
}

// The stored double is expanded to 17 significant places before halves are judged. 0.15 is stored
// just below the half and rounds down to 0.1, while 0.25 is exact and rounds up to 0.3. With
// real_str_auto the decimal count is chosen by the function. A negative count acts as zero.
TEST(Strval, RealStrRoundsHalvesAwayFromZeroOnTheDecimalExpansion) {
  struct {
    int32_t decimals;
    double x;
    const char* want;
  } cases[] = {
      {2, 3, "3.00"},
      {0, 2.5, "3"},
      {0, -2.5, "-3"},
      {0, 3.5, "4"},
      {3, 1.0625, "1.063"},
      {2, 0.125, "0.13"},
      {2, -0.125, "-0.13"},
      {real_str_auto, -0.0001, "-0"},
      {real_str_auto, 0.0001, "0"},
      {real_str_auto, 12.3456, "12.346"},
      {real_str_auto, 1.0, "1"},
      {2, 9.999, "10.00"},
      {0, 999.5, "1000"},
      {1, 0.05, "0.1"},   // 0.05000000000000000277 to 17 places
      {1, 0.15, "0.1"},   // stored 0.14999999999999999444: below the half
      {1, 0.25, "0.3"},
      {2, 1.005, "1.00"},  // stored 1.00499999999999989
      {3, 123456789.0005, "123456789.000"},  // stored 123456789.000499994
      // 0.000499999999999999902 to 17 places is 0.00050000000000000: a half.
      {3, std::nextafter(0.0005, 0.0), "0.001"},
      {1, 1e20, "100000000000000000000.0"},
      {0, 123456789012345678901.0, "123456789012345684000"},  // ...683968 to 18 digits
      {0, -0.0, "0"},
      {-5, 2.5, "3"},  // decimals below 0 count as 0
  };
  for (auto c : cases) EXPECT_EQ(real_str(c.decimals, c.x), c.want) << c.decimals << " " << c.x;
}

// The locale in force is saved first and restored at the end. The test is skipped when neither
// German nor French comma locale is installed.
TEST(Strval, DecimalPointIgnoresTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  EXPECT_EQ(real_str(2, 1.5), "1.50");
  EXPECT_EQ(value_str(1, 1500), "1.5k");
  std::setlocale(LC_ALL, saved.c_str());
}

// fpu_guard returns false when the call raised a floating-point fault, so NaN and both infinities
// count as faults. A finite value returns true and still writes its text.
TEST(Strval, NonNumbersAreFloatingPointFaults) {
  std::string s;
  EXPECT_FALSE(fpu_guard([&] { s = real_str(real_str_auto, std::nan("")); }));
  EXPECT_FALSE(fpu_guard([&] { s = value_str(1, HUGE_VAL); }));
  EXPECT_FALSE(fpu_guard([&] { s = real_str(2, -HUGE_VAL); }));
  EXPECT_TRUE(fpu_guard([&] { s = value_str(1, 4e16); }));
  EXPECT_EQ(s, "4.228le");
}

// hex_str always writes eight upper-case digits, padding with zeros, and -1 cast to unsigned gives
// all F.
TEST(Strval, IntegerTexts) {
  EXPECT_EQ(int_str(0), "0");
  EXPECT_EQ(int_str(-17), "-17");
  EXPECT_EQ(int_str(INT32_MIN), "-2147483648");
  EXPECT_EQ(hex_str(255), "000000FF");
  EXPECT_EQ(hex_str(static_cast<uint32_t>(-1)), "FFFFFFFF");
  EXPECT_EQ(hex_str(0xDEADBEEF), "DEADBEEF");
}

// Positions count from 1, with 0 meaning not found. A search for a space also stops at a tab, so
// "ab\tc" gives 3.
TEST(Strval, CharPosCountsFromOneAndTabsMatchSpaces) {
  EXPECT_EQ(char_pos("ab\tc", ' '), 3);
  EXPECT_EQ(char_pos("a b\tc", ' '), 2);
  EXPECT_EQ(char_pos("", 'x'), 0);
  EXPECT_EQ(char_pos("", ' '), 0);
  EXPECT_EQ(char_pos("2Abcqc3BOx42", 'x'), 10);
  EXPECT_EQ(char_pos("abc", 'z'), 0);
  EXPECT_EQ(char_pos("a\tb", '\t'), 2);
}

// Leading blanks are skipped and a sign may come first. $, 0x and X mark hex digits, and reading
// stops at the first character that is not a digit. "$FFFFFFFF" wraps to -1, and input with no
// digits gives 0.
TEST(Strval, StrIntReadsLeadingDigitsAndNeverFails) {
  struct {
    const char* s;
    int32_t want;
  } cases[] = {
      {"  42 ", 42},     {"-17", -17},      {"12ab", 12},    {"-12ab", 12},
      {"$1F", 31},       {"", 0},           {"+8", 8},       {"0x1f", 31},
      {"X10", 16},       {"-$10", -16},     {"\t\n7\r", 7},  {"   ", 0},
      {"-", 0},          {"abc", 0},        {"1 2", 1},      {"0", 0},
      {"0y5", 0},        {"007", 7},        {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},           {"-2147483648", INT32_MIN},
  };
  for (auto c : cases) EXPECT_EQ(str_int(c.s), c.want) << '"' << c.s << '"';
  // Characters above 127 are not blanks and stop the digits.
  EXPECT_EQ(str_int("5\xB0"), 5);
  EXPECT_EQ(str_int("\xA0" "5"), 0);
}

// str_int_fit stores the same wrapped value str_int returns and reports whether wrapping happened.
// "4294967338", which is 2^32 + 42, leaves 42 but reports false, while leading zeros add no
// overflow. v starts at 7, so a case where the value was never written would show up.
TEST(Strval, StrIntFitTellsWhetherTheNumberWrapped) {
  struct {
    const char* s;
    bool fits;
    int32_t value;  // str_int's answer either way
  } cases[] = {
      {"42", true, 42},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, INT32_MIN},
      {"-2147483649", false, INT32_MAX},
      {"4294967338", false, 42},            // 2^32 + 42
      {"18446744073709551658", false, 42},  // 2^64 + 42
      {"0000000000000000000042", true, 42}, // leading zeros are no overflow
      {"42abc", true, 42},
      {"4294967338abc", false, 42},
      {"$FFFFFFFF", false, -1},
      {"", true, 0},
  };
  for (auto c : cases) {
    int32_t v = 7;
    EXPECT_EQ(str_int_fit(c.s, &v), c.fits) << '"' << c.s << '"';
    EXPECT_EQ(v, c.value) << '"' << c.s << '"';
    EXPECT_EQ(str_int(c.s), c.value) << '"' << c.s << '"';
  }
}
