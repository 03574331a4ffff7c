// The PNG reader: the font sheet, every supported kind against the generated
// files' expected pixels and against libpng, the grey scaling, the colour key
// and the alpha rules, the index loader, and broken or hostile files.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "graphics/font.h"
#include "images/imglib.h"
#include "images/png.h"
#include "images/png_write.h"
#include "tests/test_images.h"

namespace {

struct png_decoded {
  uint32_t* result = nullptr;
  int32_t width = -1, height = -1;
  imgpixels pixels;
};

png_decoded png_decode_bytes(const std::vector<uint8_t>& data, bool use_key = false,
                             bool opaque = true, uint32_t key = key_colour) {
  png_decoded d;
  d.pixels.assign(3, 0xDEADBEEF);  // must be replaced or cleared
  d.result = png_mem_load(data.data(), static_cast<int32_t>(data.size()), use_key, opaque, key,
                          &d.width, &d.height, &d.pixels, 0);
  return d;
}

png_decoded png_decode_file(const std::string& file, bool use_key = false, bool opaque = true,
                            uint32_t key = key_colour) {
  return png_decode_bytes(test_bytes(test_image_dir("decode") + "/" + file), use_key, opaque, key);
}

// libpng's reading of a file as packed colours (BGRA bytes in memory).
std::vector<uint32_t> libpng_decode(const std::vector<uint8_t>& data, int32_t* w, int32_t* h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return {};
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> out(size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) return {};
  *w = int32_t(image.width);
  *h = int32_t(image.height);
  return out;
}

}  // namespace

TEST(Png, FontSheetDecodesToOpaquePixelsSkippingAncillaryChunks) {
  std::vector<uint8_t> sheet = test_bytes(std::string(KESH_SOURCE_DIR) + "/graphics/font/font_sheet.png");
  ASSERT_FALSE(sheet.empty());
  png_decoded d = png_decode_bytes(sheet);
  ASSERT_NE(d.result, nullptr);
  EXPECT_EQ(d.result, d.pixels.data());
  EXPECT_EQ(d.width, 110);
  EXPECT_EQ(d.height, 165);
  ASSERT_EQ(d.pixels.size(), 110u * 165u);
  size_t black = 0, lit = 0;
  for (uint32_t p : d.pixels) {
    EXPECT_EQ(p >> 24, 0xFFu);
    (p == 0xFF000000u ? black : lit)++;
  }
  EXPECT_GT(black, 0u);
  EXPECT_GT(lit, 0u);
  // The sheet as libpng reads it, and as compiled into the program.
  int32_t w = 0, h = 0;
  EXPECT_EQ(libpng_decode(sheet, &w, &h), d.pixels);
  png_decoded embedded = png_decode_bytes(
      std::vector<uint8_t>(font_sheet_png, font_sheet_png + font_sheet_png_size));
  EXPECT_EQ(embedded.pixels, d.pixels);
}

TEST(Png, EveryGeneratedFileDecodesToItsExpectedPixels) {
  std::vector<std::string> files = test_image_files("decode", ".png");
  ASSERT_GE(files.size(), 10u);
  for (const std::string& f : files) {
    test_pam want = test_read_pam(test_image_dir("decode") + "/" + f + ".pam");
    png_decoded d = png_decode_file(f);
    ASSERT_NE(d.result, nullptr) << f;
    EXPECT_EQ(d.width, want.width) << f;
    EXPECT_EQ(d.height, want.height) << f;
    EXPECT_EQ(d.pixels, want.values) << f;
    // The file entry point reads the same.
    imgpixels px;
    int32_t w = 0, h = 0;
    ASSERT_NE(png_file_load(test_image("decode", f), false, true, key_colour, &w, &h, &px, 0), nullptr) << f;
    EXPECT_EQ(px, d.pixels) << f;
  }
}

TEST(Png, AgreesWithLibpngWhereTheConversionsAreTheStandardOnes) {
  // Grey 2- and 4-bit scale differently here (x 64, x 16); damaged files are
  // refused by libpng.
  for (const char* f : {"font_like.png", "grey1.png", "grey8.png", "pal1.png", "pal2.png",
                        "pal4.png", "pal8.png", "rgb8.png", "rgba8.png", "paeth_ties.png",
                        "pal8_up_first.png"}) {
    std::vector<uint8_t> data = test_bytes(test_image_dir("decode") + "/" + f);
    int32_t w = 0, h = 0;
    std::vector<uint32_t> ref = libpng_decode(data, &w, &h);
    ASSERT_FALSE(ref.empty()) << f;
    png_decoded d = png_decode_bytes(data);
    EXPECT_EQ(d.width, w) << f;
    EXPECT_EQ(d.height, h) << f;
    EXPECT_EQ(d.pixels, ref) << f;
  }
}

TEST(Png, GreySamplesScaleByTheirDepth) {
  // The generator puts the largest value in the first pixel of each file.
  struct { const char* file; uint32_t first; } cases[] = {
      {"grey1.png", 0xFFFFFFFF}, {"grey2.png", 0xFFC0C0C0},  // 3 x 64, not white
      {"grey4.png", 0xFFF0F0F0}, {"grey8.png", 0xFFFFFFFF},
  };
  for (auto c : cases) {
    png_decoded d = png_decode_file(c.file);
    ASSERT_NE(d.result, nullptr) << c.file;
    EXPECT_EQ(d.pixels[0], c.first) << c.file;
  }
}

TEST(Png, UpFilterOnTheFirstRowPredictsFromZeros) {
  png_decoded d = png_decode_file("pal8_up_first.png");
  ASSERT_NE(d.result, nullptr);
  // Row 0 holds indices 0 1 2 3 0 1 2 3 of the palette black, red, green, blue.
  EXPECT_EQ(d.pixels[0], 0xFF000000u);
  EXPECT_EQ(d.pixels[1], 0xFFC80A0Au);
  EXPECT_EQ(d.pixels[2], 0xFF0AC80Au);
  EXPECT_EQ(d.pixels[3], 0xFF0A0AC8u);
}

TEST(Png, ColourKeyAndOpacityFollowTheAlphaRules) {
  // rgb8.png's first pixel is (10, 20, 30).
  struct { bool use_key, opaque; uint32_t key, want; } cases[] = {
      {false, true, 0x000A141E, 0xFF0A141E},
      {true, true, 0x000A141E, 0x000A141E},  // keyed: alpha 0
      {true, true, 0xFF0A141E, 0x000A141E},  // the key's alpha byte does not matter
      {true, true, 0x000A141F, 0xFF0A141E},
      {false, false, 0x000A141E, 0x000A141E},  // not opaque: alpha 0
      {true, false, 0x00000000, 0x000A141E},
  };
  for (auto c : cases) {
    png_decoded d = png_decode_file("rgb8.png", c.use_key, c.opaque, c.key);
    ASSERT_NE(d.result, nullptr);
    EXPECT_EQ(d.pixels[0], c.want) << c.use_key << c.opaque << std::hex << c.key;
  }
  // With its own alpha the file decides: key and opaque are not applied.
  png_decoded plain = png_decode_file("rgba8.png");
  uint32_t first = plain.pixels[0];
  png_decoded keyed = png_decode_file("rgba8.png", true, false, first & 0xFFFFFF);
  EXPECT_EQ(keyed.pixels, plain.pixels);
}

TEST(Png, MemoryTestWantsTheSignatureAndANinthByte) {
  std::vector<uint8_t> sig(png_sig.begin(), png_sig.end());
  EXPECT_FALSE(png_mem_test(sig.data(), 8));
  EXPECT_FALSE(png_mem_test(nullptr, 100));
  sig.push_back(0);
  EXPECT_TRUE(png_mem_test(sig.data(), 9));
  sig[1] = 'p';
  EXPECT_FALSE(png_mem_test(sig.data(), 9));
}

TEST(Png, BrokenAndHostileFilesGiveAnEmptyResult) {
  std::vector<std::string> files = test_image_files("refuse", ".png");
  ASSERT_GE(files.size(), 10u);
  for (const std::string& f : files) {
    png_decoded d = png_decode_bytes(test_bytes(test_image_dir("refuse") + "/" + f));
    EXPECT_EQ(d.result, nullptr) << f;
    EXPECT_EQ(d.width, 0) << f;
    EXPECT_EQ(d.height, 0) << f;
    EXPECT_TRUE(d.pixels.empty()) << f;
  }
  // Every prefix of a good file decodes or fails cleanly, never reads past it.
  std::vector<uint8_t> good = test_bytes(test_image_dir("decode") + "/rgb8.png");
  for (size_t n = 0; n <= good.size(); ++n) {
    std::vector<uint8_t> part(good.begin(), good.begin() + n);  // exact size for the sanitisers
    png_decoded d = png_decode_bytes(part);
    if (d.result) {
      EXPECT_EQ(d.pixels.size(), size_t(d.width) * d.height);
    }
  }
}

TEST(Png, DamagedStreamsLeaveDefinedPixels) {
  // A damaged stream in the middle of the image data: the decode is the same
  // every time and every pixel is set (the inflate buffer starts zeroed).
  std::vector<uint8_t> data = test_bytes(test_image_dir("decode") + "/truncated_idat.png");
  for (size_t i = 70; i < data.size(); i += 37) data[i] ^= 0x5A;
  png_decoded a = png_decode_bytes(data), b = png_decode_bytes(data);
  ASSERT_NE(a.result, nullptr);
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(Png, FileTests) {
  EXPECT_TRUE(png_file_test(test_image("decode", "grey8.png")));
  EXPECT_FALSE(png_file_test(test_image("decode", "missing.png")));
  EXPECT_FALSE(png_file_test(test_image("refuse", "sig_only.png")));  // not longer than 8 bytes
  EXPECT_TRUE(png_file_test(test_image("refuse", "sig_and_byte.png")));
  EXPECT_FALSE(png_file_test(test_image("decode", "rgb24.bmp")));
  // The index test looks for a PLTE chunk.
  EXPECT_TRUE(png_file_test_idx(test_image("decode", "font_like.png")));
  EXPECT_TRUE(png_file_test_idx(test_image("decode", "pal2.png")));
  EXPECT_FALSE(png_file_test_idx(test_image("decode", "rgb8.png")));
  EXPECT_FALSE(png_file_test_idx(test_image("decode", "pal_no_plte.png")));
  EXPECT_FALSE(png_file_test_idx(test_image("refuse", "ihdr_past_end.png")));
  EXPECT_FALSE(png_file_test_idx(test_image("decode", "missing.png")));
}

TEST(Png, IndexLoaderGivesIndicesAndTheBlueGreenRedPalette) {
  int32_t w = -1, h = -1;
  imgindices idx;
  paltyp pal[img_pal_entries];
  std::memset(pal, 0x77, sizeof pal);
  std::string f = "pal_short_plte.png";  // two PLTE entries: red, green
  ASSERT_NE(png_file_load_idx(test_image("decode", f), false, true, 0, &w, &h, &idx, pal, 0), nullptr);
  test_pam want = test_read_pam(test_image_dir("decode") + "/" + f + ".idx.pam");
  EXPECT_EQ(w, want.width);
  EXPECT_EQ(h, want.height);
  EXPECT_EQ(std::vector<uint32_t>(idx.begin(), idx.end()), want.values);
  EXPECT_EQ(pal[0].r, 255);
  EXPECT_EQ(pal[0].b, 0);
  EXPECT_EQ(pal[1].g, 255);
  for (int32_t i = 2; i < img_pal_entries; ++i)  // past the PLTE entries: black
    EXPECT_TRUE(pal[i].r == 0 && pal[i].g == 0 && pal[i].b == 0 && pal[i].reserved == 0) << i;

  // Depth 2 palettes and images without a palette are not loaded as indices.
  for (const char* bad : {"pal2.png", "grey8.png", "rgb8.png", "missing.png"}) {
    EXPECT_EQ(png_file_load_idx(test_image("decode", bad), false, true, 0, &w, &h, &idx, pal, 0), nullptr) << bad;
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(idx.empty());
  }
}

TEST(Png, FileLoadOfAMissingFileIsEmpty) {
  int32_t w = -1, h = -1;
  imgpixels px(5);
  EXPECT_EQ(png_file_load(test_image("decode", "missing.png"), false, true, 0, &w, &h, &px, 0), nullptr);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(px.empty());
}

// The fast encoding (no row filter, lighter compression) is another file of
// the same picture: both decode to the pixels written, on a picture with
// smooth gradients, flat runs and scattered dots.
TEST(Png, FastAndSmallEncodingsGiveTheSamePixels) {
  const int32_t w = 256, h = 192;
  std::vector<uint32_t> px(size_t(w) * h);
  uint32_t seed = 12345;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      uint32_t c = 0xFF000000u | uint32_t(x) << 16 | uint32_t((x + y) & 0xFF) << 8 | uint32_t(y);
      if (y > 120) c = 0xFF05070Fu;  // a flat run
      if ((seed >> 24) < 8) c = 0xFF000000u | (seed & 0xFFFFFF);  // dots
      px[size_t(y) * w + x] = c;
    }
  typspr s;
  s.pixels = px.data();
  s.width = w;
  s.height = h;
  std::vector<uint8_t> small, fast;
  ASSERT_TRUE(png_encode(s, &small, png_small));
  ASSERT_TRUE(png_encode(s, &fast, png_fast));
  EXPECT_NE(small, fast);  // two encodings indeed
  for (const std::vector<uint8_t>* bytes : {&small, &fast}) {
    int32_t dw = 0, dh = 0;
    const std::vector<uint32_t> got = libpng_decode(*bytes, &dw, &dh);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    EXPECT_EQ(got, px);
  }
}
