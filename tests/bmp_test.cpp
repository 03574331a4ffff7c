// The BMP reader: every depth against the generated files' expected pixels,
// row padding, 1-bit black and white, nibble order, the tests' size rule, the
// alpha rules, the index loader and broken or hostile files.
#include <gtest/gtest.h>

#include <cstring>

#include "images/bmp.h"
#include "images/imglib.h"
#include "tests/test_images.h"

namespace {

// Holds the loader's return pointer, size and pixels. The -1 sizes and the filler placed in pixels
// let refusal tests see everything reset to zero or empty.
struct bmp_decoded {
  uint32_t* result = nullptr;
  int32_t width = -1, height = -1;
  imgpixels pixels;
};

bmp_decoded bmp_decode(const std::string& sub, const std::string& file, bool use_key = false,
                       bool opaque = true, uint32_t key = key_colour) {
  bmp_decoded d;
  // Three filler pixels go in first, so a refused file must clear the vector and a decoded one
  // must replace its contents rather than append.
  d.pixels.assign(3, 0xDEADBEEF);
  // On success the loader returns a pointer into pixels, which the first test compares against
  // pixels.data().
  d.result = bmp_file_load(test_image(sub, file), use_key, opaque, key, &d.width, &d.height, &d.pixels, 0);
  return d;
}

}  // namespace

// Each .bmp in the decode set has a .pam beside it that holds the expected width, height and pixel
// values. At least eight files must exist, so an empty directory cannot pass.
TEST(Bmp, EveryGeneratedFileDecodesToItsExpectedPixels) {
  std::vector<std::string> files = test_image_files("decode", ".bmp");
  ASSERT_GE(files.size(), 8u);
  for (const std::string& f : files) {
    test_pam want = test_read_pam(test_image_dir("decode") + "/" + f + ".pam");
    bmp_decoded d = bmp_decode("decode", f);
    ASSERT_NE(d.result, nullptr) << f;
    EXPECT_EQ(d.result, d.pixels.data());
    EXPECT_EQ(d.width, want.width) << f;
    EXPECT_EQ(d.height, want.height) << f;
    EXPECT_EQ(d.pixels, want.values) << f;
  }
}

TEST(Bmp, RowsArePaddedToFourBytes) {
  // 5 x 3 images: 8-bit rows of 8 bytes after a 256-entry palette, 24-bit rows
  // of 16 bytes; the 32-bit 3 x 4 image has no padding.
  struct { const char* file; size_t size; } cases[] = {
      {"pal8.bmp", 54 + 1024 + 3 * 8}, {"rgb24.bmp", 54 + 3 * 16}, {"rgba32.bmp", 54 + 4 * 12},
  };
  // Worked sizes: a 24-bit row of 5 × 3 = 15 bytes pads to 16, an 8-bit row of 5 bytes pads to 8,
  // and a 32-bit row of 3 × 4 = 12 bytes is already aligned.
  for (auto c : cases) {
    EXPECT_EQ(test_bytes(test_image_dir("decode") + "/" + c.file).size(), c.size) << c.file;
    EXPECT_NE(bmp_decode("decode", c.file).result, nullptr) << c.file;
  }
}

TEST(Bmp, OneBitImagesAreBlackAndWhiteWhateverThePalette) {
  bmp_decoded d = bmp_decode("decode", "bw1.bmp");
  ASSERT_NE(d.result, nullptr);
  // The pixels use the ARGB order that entry() builds below: opaque white and opaque black are the
  // only values allowed.
  for (uint32_t p : d.pixels) EXPECT_TRUE(p == 0xFFFFFFFFu || p == 0xFF000000u) << std::hex << p;
}

TEST(Bmp, FourBitPixelsTakeTheHighNibbleFirst) {
  std::vector<uint8_t> file = test_bytes(test_image_dir("decode") + "/pal4.bmp");
  // Bytes 10 and 11 are the low half of the little-endian pixel-data offset, which is enough for
  // this file.
  uint32_t offset = file[10] | file[11] << 8;
  // 0x12 holds index 1 in its high nibble and index 2 in its low nibble, so the first two
  // bottom-row pixels must be entries 1 and 2 in that order.
  ASSERT_EQ(file[offset], 0x12);  // the bottom row comes first in the file
  auto entry = [&](int i) {
    // Palette entries start at byte 54, four bytes each stored as blue, green, red, reserved.
    // entry() packs one into an opaque ARGB value.
    const uint8_t* e = file.data() + 54 + 4 * i;
    return 0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
  };
  bmp_decoded d = bmp_decode("decode", "pal4.bmp");
  ASSERT_NE(d.result, nullptr);
  // Rows are stored bottom-up but decoded top-down, so the first row in the file is the last row
  // of pixels.
  size_t bottom = size_t(d.height - 1) * d.width;
  EXPECT_EQ(d.pixels[bottom], entry(1));
  EXPECT_EQ(d.pixels[bottom + 1], entry(2));
}

TEST(Bmp, ColourKeyAndOpacityFollowTheAlphaRules) {
  bmp_decoded plain = bmp_decode("decode", "rgb24.bmp");
  ASSERT_NE(plain.result, nullptr);
  uint32_t first = plain.pixels[0];
  // With the key set to the first pixel's RGB, that pixel keeps only its low 24 bits, while pixel
  // 1 stays as first decoded.
  bmp_decoded keyed = bmp_decode("decode", "rgb24.bmp", true, true, first & 0xFFFFFF);
  EXPECT_EQ(keyed.pixels[0], first & 0xFFFFFF);
  EXPECT_EQ(keyed.pixels[1], plain.pixels[1]);
  // Passing opaque false with no key clears the alpha byte of every pixel.
  bmp_decoded clear = bmp_decode("decode", "rgb24.bmp", false, false);
  for (size_t i = 0; i < clear.pixels.size(); ++i) EXPECT_EQ(clear.pixels[i], plain.pixels[i] & 0xFFFFFF);
  // 32-bit: the fourth byte is alpha, key and opaque are not applied.
  bmp_decoded own = bmp_decode("decode", "rgba32.bmp");
  // A key taken from a pixel, together with opaque false, changes nothing in 32-bit input.
  bmp_decoded own_keyed = bmp_decode("decode", "rgba32.bmp", true, false, own.pixels[0] & 0xFFFFFF);
  EXPECT_EQ(own_keyed.pixels, own.pixels);
}

TEST(Bmp, FileTestsWantFiftyFourBytesBmAndAnAcceptedDepth) {
  // file53 is one byte short of a 54-byte header, and a missing file or a PNG is refused. The
  // index test accepts only the palette depths 1, 4 and 8.
  struct { const char* sub; const char* file; bool test, test_idx; } cases[] = {
      {"decode", "bw1.bmp", true, true},     {"decode", "pal4.bmp", true, true},
      {"decode", "pal8.bmp", true, true},    {"decode", "rgb24.bmp", true, false},
      {"decode", "rgba32.bmp", true, false}, {"refuse", "file53.bmp", false, false},
      {"refuse", "empty.bmp", false, false}, {"refuse", "not_bm.bmp", false, false},
      {"refuse", "depth16.bmp", false, false}, {"decode", "missing.bmp", false, false},
      {"decode", "grey8.png", false, false},
  };
  for (auto c : cases) {
    EXPECT_EQ(bmp_file_test(test_image(c.sub, c.file)), c.test) << c.file;
    EXPECT_EQ(bmp_file_test_idx(test_image(c.sub, c.file)), c.test_idx) << c.file;
  }
}

TEST(Bmp, BrokenAndHostileFilesGiveAnEmptyResult) {
  // Every refused file must clear width, height and pixels. The index loader must likewise zero
  // its size and empty an indices vector that starts with four entries.
  std::vector<std::string> files = test_image_files("refuse", ".bmp");
  ASSERT_GE(files.size(), 10u);
  for (const std::string& f : files) {
    bmp_decoded d = bmp_decode("refuse", f);
    EXPECT_EQ(d.result, nullptr) << f;
    EXPECT_EQ(d.width, 0) << f;
    EXPECT_EQ(d.height, 0) << f;
    EXPECT_TRUE(d.pixels.empty()) << f;
    int32_t w = -1, h = -1;
    imgindices idx(4);
    paltyp pal[img_pal_entries];
    EXPECT_EQ(bmp_file_load_idx(test_image("refuse", f), false, true, 0, &w, &h, &idx, pal, 0), nullptr) << f;
    EXPECT_EQ(w, 0) << f;
    EXPECT_TRUE(idx.empty()) << f;
  }
}

TEST(Bmp, IndexLoaderGivesTheFilesIndicesAndPalette) {
  for (const char* f : {"bw1.bmp", "pal4.bmp", "pal8.bmp", "pal8_short.bmp"}) {
    int32_t w = -1, h = -1;
    imgindices idx;
    paltyp pal[img_pal_entries];
    // The 0x77 filler shows which palette slots the loader overwrote. Every slot past the file's
    // own entries must end up zero.
    std::memset(pal, 0x77, sizeof pal);
    ASSERT_NE(bmp_file_load_idx(test_image("decode", f), false, true, 0, &w, &h, &idx, pal, 0), nullptr) << f;
    test_pam want = test_read_pam(test_image_dir("decode") + "/" + f + ".idx.pam");
    EXPECT_EQ(w, want.width) << f;
    EXPECT_EQ(h, want.height) << f;
    EXPECT_EQ(std::vector<uint32_t>(idx.begin(), idx.end()), want.values) << f;
    // The table holds the file's entries, then zeros.
    std::vector<uint8_t> file = test_bytes(test_image_dir("decode") + "/" + f);
    // Bytes 46 and 47 hold the count of palette entries used, where 0 means the full 1 << depth.
    // The depth is byte 28, so a 4-bit file with a count of 0 gives 16 entries.
    uint32_t used = file[46] | file[47] << 8;
    int32_t depth = file[28];
    int32_t entries = used ? int32_t(used) : 1 << depth;
    EXPECT_EQ(std::memcmp(pal, file.data() + 54, 4 * entries), 0) << f;
    for (int32_t i = entries; i < img_pal_entries; ++i)
      EXPECT_TRUE(pal[i].r == 0 && pal[i].g == 0 && pal[i].b == 0 && pal[i].reserved == 0) << f << i;
  }
  int32_t w = -1, h = -1;
  imgindices idx;
  paltyp pal[img_pal_entries];
  // A 24-bit file has no palette, so the index loader refuses it.
  EXPECT_EQ(bmp_file_load_idx(test_image("decode", "rgb24.bmp"), false, true, 0, &w, &h, &idx, pal, 0), nullptr);
}
