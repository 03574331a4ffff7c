// The image-format registry: registration order, the memory loader's choice
// of format, the alpha rules and the size bound shared by the readers.
#include <gtest/gtest.h>

#include "images/bmp.h"
#include "images/imglib.h"
#include "images/png.h"
#include "tests/test_images.h"

namespace {

// Shared counters let the probe tests see how often the loader called each hook; the test zeroes
// them itself because other tests in the same process may already have run.
int32_t probe_tests = 0, probe_loads = 0;
// Always claims the data. The comma operator bumps the count before returning true, so the first
// format holding this test wins the choice.
bool probe_yes(const uint8_t*, int32_t) { return ++probe_tests, true; }
// Counts the call and returns null, so a load through it always fails; the test can then see that
// the loader does not go on to a later format.
uint32_t* probe_load(const uint8_t*, int32_t, bool, bool, uint32_t, int32_t*, int32_t*, imgpixels*,
                     int32_t) {
  ++probe_loads;
  return nullptr;
}

// A registry of the caller's own, holding only the given formats.
imgreg formats_of(std::initializer_list<imgfmt> formats) {
  // Registers into a local registry, so the test's formats never reach the shared one that
  // img_builtin returns.
  imgreg reg;
  for (const imgfmt& f : formats) img_register(reg, f);
  return reg;
}

}  // namespace

TEST(ImgLib, BuiltinFormatsAreBmpThenPng) {
  const std::vector<imgfmt>& img_formats = img_builtin().img_formats;
  // The same address on two calls shows that img_builtin hands out one object rather than building
  // one per call.
  EXPECT_EQ(&img_builtin(), &img_builtin());  // one constant registry
  ASSERT_EQ(img_formats.size(), 2u);
  EXPECT_EQ(img_formats[0].file_test, &bmp_file_test);
  EXPECT_EQ(img_formats[0].mem_test, nullptr);  // BMP reads files only
  EXPECT_EQ(img_formats[0].mem_load, nullptr);
  EXPECT_EQ(img_formats[1].mem_test, &png_mem_test);
  EXPECT_EQ(img_formats[1].mem_load, &png_mem_load);
  for (const imgfmt& f : img_formats) {
    EXPECT_EQ(f.mem_test_idx, nullptr);
    EXPECT_EQ(f.mem_load_idx, nullptr);
  }
}

TEST(ImgLib, PngInMemoryIsDecodedByPngOpaqueWithoutKey) {
  std::vector<uint8_t> data = test_bytes(test_image_dir("decode") + "/rgb8.png");
  int32_t w = 0, h = 0;
  imgpixels px;
  uint32_t* got = img_load_mem(data.data(), int32_t(data.size()), &w, &h, &px, 7);
  ASSERT_NE(got, nullptr);
  // The returned pointer is the start of px, so the pixels live in the caller's px and not in a
  // separate buffer.
  EXPECT_EQ(got, px.data());
  EXPECT_EQ(w, 9);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(px[0], 0xFF0A141Eu);  // (10, 20, 30) opaque
}

TEST(ImgLib, DataNoFormatKnowsLeavesTheSizeUntouched) {
  std::vector<uint8_t> bmp = test_bytes(test_image_dir("decode") + "/rgb24.bmp");
  std::vector<uint8_t> sig(png_sig.begin(), png_sig.end());
  // BMP has no memory test, and the bare PNG signature carries no image, so neither decodes. On
  // failure w and h keep their old values while px is emptied.
  for (const std::vector<uint8_t>& data : {bmp, sig}) {
    int32_t w = 12, h = 34;
    imgpixels px(3);
    EXPECT_EQ(img_load_mem(data.data(), int32_t(data.size()), &w, &h, &px, 0), nullptr);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 34);
    EXPECT_TRUE(px.empty());
  }
}

TEST(ImgLib, EmptyDataAsksNoFormatAndTheFirstFormatThatKnowsTheDataDecides) {
  imgfmt probe{};
  probe.mem_test = probe_yes;
  probe.mem_load = probe_load;
  // Two copies of the probe: only the first may be asked, which shows the loader stops at the
  // first format whose test accepts, even when its load then fails.
  const imgreg reg = formats_of({probe, probe});
  probe_tests = probe_loads = 0;
  int32_t w = 1, h = 1;
  imgpixels px(2);
  uint8_t byte = 0;
  // Null data with a positive size is refused before any format is tested, yet px is still
  // cleared.
  EXPECT_EQ(img_load_mem(nullptr, 10, &w, &h, &px, 0, reg), nullptr);
  EXPECT_EQ(probe_tests, 0);
  EXPECT_TRUE(px.empty());
  EXPECT_EQ(img_load_mem(&byte, 1, &w, &h, &px, 0, reg), nullptr);
  EXPECT_EQ(probe_tests, 1);  // the failing first probe decides alone
  EXPECT_EQ(probe_loads, 1);
  EXPECT_EQ(img_builtin().img_formats.size(), 2u);  // the built-in registry untouched
}

TEST(ImgLib, AlphaRules) {
  // Traced rules: without the key, opaque gives alpha FF and otherwise 00. With the key, a colour
  // whose low 24 bits equal the key's gets alpha 00, and the key's top byte is ignored, so
  // 0xFF010203 still matches (1, 2, 3). A one-channel miss such as 0x010204 stays opaque.
  struct { uint8_t r, g, b; bool use_key, opaque; uint32_t key, want; } cases[] = {
      {1, 2, 3, false, true, 0x010203, 0xFF010203},
      {1, 2, 3, false, false, 0x010203, 0x00010203},
      {1, 2, 3, true, true, 0x010203, 0x00010203},
      {1, 2, 3, true, true, 0xFF010203, 0x00010203},
      {1, 2, 3, true, true, 0x010204, 0xFF010203},
      {1, 2, 3, true, true, 0x020103, 0xFF010203},
      {0, 0, 0, true, true, key_colour, 0x00000000},
  };
  for (auto c : cases)
    EXPECT_EQ(img_colour(c.r, c.g, c.b, c.use_key, c.opaque, c.key), c.want) << std::hex << c.want;
  // The key colour has no colour bits set, so with the key in use pure black is the colour made
  // transparent.
  EXPECT_EQ(key_colour & 0xFFFFFF, 0u);
}

TEST(ImgLib, SizeBound) {
  // The cases fit this rule: both sides must be positive and the area at most 8192 * 8192 = 1 <<
  // 26 pixels. So 1 << 26 by 1 passes while 8193 by 8192 and 0x10000 by 0x10001 fail. The int64
  // sides let 1 << 32 reach the check without wrapping.
  struct { int64_t w, h; bool ok; } cases[] = {
      {1, 1, true}, {0, 1, false}, {1, 0, false}, {-1, 5, false}, {5, -1, false},
      {8192, 8192, true}, {8193, 8192, false}, {int64_t{1} << 26, 1, true},
      {1, int64_t{1} << 26, true}, {(int64_t{1} << 26) + 1, 1, false},
      {0x10000, 0x10001, false}, {int64_t{1} << 32, int64_t{1} << 32, false},
  };
  for (auto c : cases) EXPECT_EQ(img_size_ok(c.w, c.h), c.ok) << c.w << " x " << c.h;
}
