/*
 * Checks that argb packs red, green, blue and alpha into one 32-bit value with alpha in the top
 * byte. Also checks that the message hook starts as an empty default that grph_init restores.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/graphics.h"

TEST(Colours, PackedAlphaRedGreenBlue) {
  // The arguments are red, green, blue, alpha, so 128, 128, 128, 255 packs to 0xFF808080.
  EXPECT_EQ(argb(128, 128, 128, 255), 0xFF808080u);
  EXPECT_EQ(argb(110, 255, 110, 255), 0xFF6EFF6Eu);
  EXPECT_EQ(argb(255, 128, 0, 255), col_orange);
  EXPECT_EQ(argb(0, 0, 0, 0), 0u);
  // In memory the bytes are blue, green, red, alpha.
  uint32_t c = argb(0x11, 0x22, 0x33, 0x44);
  unsigned char bytes[4];
  std::memcpy(bytes, &c, 4);
  EXPECT_EQ(bytes[0], 0x33);
  EXPECT_EQ(bytes[1], 0x22);
  EXPECT_EQ(bytes[2], 0x11);
  EXPECT_EQ(bytes[3], 0x44);
}

namespace {
int hook_calls = 0;
void counting_hook(const std::string&, const std::string&, int32_t) { hook_calls++; }
}  // namespace

TEST(MessageHook, DefaultDoesNothingAndStartUpRestoresIt) {
  msg_hook("Starting", "Wanderel", 0);  // the empty default: no effect, no crash
  msg_hook = counting_hook;
  msg_hook("x", "y", 0);
  EXPECT_EQ(hook_calls, 1);
  // grph_init puts back msg_none, so the next call no longer reaches counting_hook and the count
  // stays at 1.
  grph_init();
  msg_hook("x", "y", 0);
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(msg_hook, &msg_none);
}
