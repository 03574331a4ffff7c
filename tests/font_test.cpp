// The built-in font: the character map and advances, the embedded sheet as
// a file and as decoded font 0, and surfaces made from image data.
#include "graphics/font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Reads four bytes as one unsigned 32-bit value, most significant byte first, which is how PNG
// stores chunk lengths and the IHDR width and height. For example, the bytes 00 00 00 6E give 110.
uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

// Each byte adds its glyph_width, so "a b" gives 8 for 'a', 4 for the space and 8 for 'b', which
// is 20. The empty string adds nothing and gives 0.
TEST(Font, TextWidthAddsAdvancesAndFourForASpace) {
  struct { const char* text; int32_t want; } cases[] = {
      {"", 0}, {"1", 4}, {"Ab", 17}, {"a b", 20}, {"^", 12}, {"   ", 12},
      {"Wanderel", 11 + 8 + 8 + 7 + 7 + 7 + 7 + 4}, {"\xC6\xF9", 22}, {"\xA8\xB8", 14},
  };
  for (const auto& c : cases) EXPECT_EQ(text_width(c.text), c.want) << c.text;
}

// Cell 15 is shared by the space, '~', '"', '^', '_', byte 0 and byte 127. It must therefore be
// the blank cell that the next test excludes, since every other cell has exactly one owner.
TEST(Font, CellsFollowTheKeyboardOrder) {
  struct { uint8_t ch; int32_t want; } cases[] = {
      {'1', 0},   {'0', 9},    {'!', 10},   {'&', 16},   {'-', 20},   {'?', 29},
      {'q', 30},  {'z', 49},   {'m', 55},   {'Q', 56},   {'M', 81},   {0xE9, 82},   // й
      {0xF0, 99}, {0xB8, 114}, {0xC9, 115}, {0xD7, 139}, {0xA8, 147}, {'.', 148},
      {',', 149}, {'~', 15},   {' ', 15},   {'"', 15},   {'^', 15},   {'_', 15},
      {0, 15},    {0xFF, 105}, {0xC0, 130}, {127, 15},
  };
  for (const auto& c : cases) EXPECT_EQ(glyph_cell(c.ch), c.want) << int(c.ch);
}

TEST(Font, EveryCellButTheBlankBelongsToExactlyOneCharacter) {
  std::vector<int32_t> owners(glyph_cells, 0);
  for (int32_t ch = 0; ch < 256; ++ch) {
    const int32_t cell = glyph_cell(static_cast<uint8_t>(ch));
    // The range is asserted before the cell is used as an index, so a bad cell stops the test
    // before owners is written out of bounds.
    ASSERT_GE(cell, 0);
    ASSERT_LT(cell, glyph_cells);
    if (cell != glyph_blank) ++owners[cell];
  }
  for (int32_t cell = 0; cell < glyph_cells; ++cell)
    EXPECT_EQ(owners[cell], cell == glyph_blank ? 0 : 1) << cell;
}

TEST(Font, AdvancesOfTheTable) {
  struct { uint8_t ch; int32_t want; } cases[] = {
      {'!', 3}, {' ', 4}, {'1', 4}, {'i', 4}, {'j', 5}, {'f', 6}, {'0', 7}, {0xA8, 7},
      {'a', 8}, {0xFF, 8}, {'A', 9}, {0xE6, 9}, {'m', 10}, {0xFE, 10}, {'W', 11}, {0xF9, 11},
      {'~', 12}, {'_', 12}, {0x80, 12},
  };
  for (const auto& c : cases) EXPECT_EQ(glyph_width(c.ch), c.want) << int(c.ch);
}

// After the 8-byte signature, each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte
// CRC, so each step advances 12 plus the length. Requiring more than 8 + 25 bytes guarantees room
// for the signature and an IHDR chunk of 13 data bytes.
TEST(Font, EmbeddedSheetIsAPaletteImageWithTheAncillaryChunks) {
  const uint8_t* p = font_sheet_png;
  const int32_t size = font_sheet_png_size;
  ASSERT_GT(size, 8 + 25);
  std::vector<std::string> order;
  std::vector<uint8_t> idat;
  int32_t at = 8;
  while (at + 12 <= size) {
    const uint32_t len = be32(p + at);
    // The length is checked against the buffer in 64 bits before any data is read, so a large
    // length cannot overflow the sum or run past the end.
    ASSERT_LE(at + 12 + int64_t{len}, size);
    const std::string type(reinterpret_cast<const char*>(p + at + 4), 4);
    order.push_back(type);
    if (type == "IHDR") {
      EXPECT_EQ(be32(p + at + 8), 110u);
      EXPECT_EQ(be32(p + at + 12), 165u);
      EXPECT_EQ(p[at + 16], 8);   // bit depth
      EXPECT_EQ(p[at + 17], 3);   // palette colour
      EXPECT_EQ(p[at + 20], 0);   // not interlaced
    }
    if (type == "IDAT") idat.insert(idat.end(), p + at + 8, p + at + 8 + len);
    at += 12 + static_cast<int32_t>(len);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "pHYs", "iCCP", "gAMA", "cHRM", "PLTE",
                                             "IDAT", "IEND"}));
  // The inflated image has 165 rows of 111 bytes each: one filter byte, then one palette index for
  // each of the 110 pixels. The size must come out exact, and every filter byte must be 0.
  std::vector<uint8_t> raw(165 * 111);
  uLongf raw_size = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &raw_size, idat.data(), idat.size()), Z_OK);
  ASSERT_EQ(raw_size, raw.size());
  for (int32_t row = 0; row < 165; ++row) EXPECT_EQ(raw[row * 111], 0) << "filter of row " << row;
}

// font_init builds a fresh font, and its sheet must match the cached builtin pixel for pixel. The
// centre is half the size rounded down: 110/2 is 55 and 165/2 is 82.
TEST(Font, SheetDecodesIntoTheBuiltinFontWithInkInEveryGlyphCell) {
  EXPECT_EQ(&font_builtin(), &font_builtin());  // made once
  const fontrec made = font_init();
  const typspr* f = &font_builtin().sheet;
  ASSERT_NE(f->pixels, nullptr);
  ASSERT_EQ(made.sheet.width, f->width);
  ASSERT_EQ(made.sheet.height, f->height);
  EXPECT_TRUE(std::equal(f->pixels, f->pixels + f->width * f->height, made.sheet.pixels));
  EXPECT_EQ(f->width, 110);
  EXPECT_EQ(f->height, 165);
  EXPECT_EQ(f->centre_x, 55);
  EXPECT_EQ(f->centre_y, 82);
  EXPECT_TRUE(f->name.empty());
  for (int32_t i = 0; i < 110 * 165; ++i) ASSERT_EQ(f->pixels[i] >> 24, 0xFFu) << "opaque " << i;

  // Each glyph's ink lies left of its advance, so neighbours never overlap.
  std::vector<int32_t> reach(glyph_cells, -1);
  // Cells sit ten to a row at an 11-pixel pitch, so cell 23 starts at x = 33, y = 22. reach keeps
  // the rightmost column that holds any pixel other than col_black.
  for (int32_t cell = 0; cell < glyph_cells; ++cell)
    for (int32_t y = 0; y < glyph_size; ++y)
      for (int32_t x = 0; x < glyph_size; ++x) {
        const uint32_t px = f->pixels[(11 * (cell / 10) + y) * 110 + 11 * (cell % 10) + x];
        if (px != col_black) reach[cell] = std::max(reach[cell], x);
      }
  for (int32_t ch = 0; ch < 256; ++ch) {
    const int32_t cell = glyph_cell(static_cast<uint8_t>(ch));
    if (cell == glyph_blank) continue;
    EXPECT_GE(reach[cell], 0) << "no ink for character " << ch;
    EXPECT_LT(reach[cell], glyph_width(static_cast<uint8_t>(ch))) << "character " << ch;
  }
  EXPECT_EQ(reach[glyph_blank], -1);
}

// Bytes that no format recognises, and a null pointer of size 0, both give no surface. The decoded
// sheet's pixels point into the buffer that the surface itself owns.
TEST(Font, SurfacesFromDataNoFormatRecognisesAreEmpty) {
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(spr_from_mem(junk, sizeof junk, 0), nullptr);
  EXPECT_EQ(spr_from_mem(nullptr, 0, 0), nullptr);
  auto spr = spr_from_mem(font_sheet_png, font_sheet_png_size, 0);
  ASSERT_NE(spr, nullptr);
  EXPECT_EQ(spr->pixels, spr->owned.get());
}
