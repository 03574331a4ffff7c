#include <gtest/gtest.h>

#include "app/cli/cli_text.h"

TEST(CliText, Windows1251BecomesUtf8) {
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
