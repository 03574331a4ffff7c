// graphics/font.h - the built-in font: the embedded 11 x 11 font sheet
// decoded into a font record, the character-to-cell map and the pen advances.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"

constexpr int32_t glyph_size = 11;       // cell width and height in pixels
constexpr int32_t glyph_columns = 10;    // cells per row of the sheet
constexpr int32_t glyph_cells = 150;
constexpr int32_t glyph_blank = 15;      // the cell of every character without a glyph

// A font: its sheet of glyph cells, ten a row. Made once, then only read, so
// any number of threads draw text with one record.
struct fontrec {
  typspr sheet;  // no pixels: text in this font draws nothing
};

// The font sheet PNG compiled into the program (generated from
// graphics/font/font_sheet.png at build time).
extern const uint8_t font_sheet_png[];
extern const int32_t font_sheet_png_size;

int32_t glyph_cell(uint8_t ch);   // 0..149; glyph_blank when ch has no glyph
int32_t glyph_width(uint8_t ch);  // pen advance in pixels
int32_t text_width(const std::string& text);  // 4 for a space, glyph_width otherwise

// A new surface holding the decoded image, or nullptr when no registered
// format recognises or decodes the data.
std::unique_ptr<typspr> spr_from_mem(const uint8_t* data, int32_t size, int32_t option);

// The built-in font decoded from the embedded sheet (a sheet that does not
// decode gives a font without pixels).
fontrec font_init();
// The program's built-in font: font_init's, made on the first call (safely
// from any thread) and never changed afterwards.
const fontrec& font_builtin();
