// graphics/font.cpp - the built-in font: cell map, advances, the decoded sheet.
#include "graphics/font.h"

#include <array>
#include <cstring>

#include "images/imglib.h"

namespace {

// The sheet's cells in order, ten a row; "\0" is the blank cell 15. Texts are
// Windows-1251: the escapes are the Russian letters named in the comments.
constexpr char sheet_cells[glyph_cells + 1] =
    "1234567890"                                  // 1234567890
    "!@#$%\0&*()"                                 // ! @ # $ % (blank) & * ( )
    "-=+\\/;:<>?"                                 // - = + \ / ; : < > ?
    "qwertyuiop"                                  // q w e r t y u i o p
    "asdfghjklz"                                  // a s d f g h j k l z
    "xcvbnmQWER"                                  // x c v b n m Q W E R
    "TYUIOPASDF"                                  // T Y U I O P A S D F
    "GHJKLZXCVB"                                  // G H J K L Z X C V B
    "NM\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8"          // N M й ц у к е н г ш
    "\xF9\xE7\xF5\xFA\xF4\xFB\xE2\xE0\xEF\xF0"    // щ з х ъ ф ы в а п р
    "\xEE\xEB\xE4\xE6\xFD\xFF\xF7\xF1\xEC\xE8"    // о л д ж э я ч с м и
    "\xF2\xFC\xE1\xFE\xB8\xC9\xD6\xD3\xCA\xC5"    // т ь б ю ё Й Ц У К Е
    "\xCD\xC3\xD8\xD9\xC7\xD5\xDA\xD4\xDB\xC2"    // Н Г Ш Щ З Х Ъ Ф Ы В
    "\xC0\xCF\xD0\xCE\xCB\xC4\xC6\xDD\xDF\xD7"    // А П Р О Л Д Ж Э Я Ч
    "\xD1\xCC\xC8\xD2\xDC\xC1\xDE\xA8.,";         // С М И Т Ь Б Ю Ё . ,

struct advance_row {
  int32_t width;
  const char* chars;
};

// Pen advances; every code not listed advances 12.
constexpr advance_row advance_rows[] = {
    {3, "!:;"},
    {4, " (),./1I\\il"},
    {5, "-=j"},
    {6, "$*<>?f"},
    // + 0 2 3 5 6 7 8 9 C E F G O S T c d e g r s t u v x z Ё ё Г Е О С Т б в г д е з о с х э
    {7, "+02356789CEFGOSTcdegrstuvxz\xA8\xB8\xC3\xC5\xCE\xD1\xD2\xE1\xE2\xE3\xE4\xE5\xE7\xEE\xF1"
        "\xF5\xFD"},
    // # & 4 B D J L P R U a b h n o p q y А Б В З П Р У Ч Ь Э Я а и й к л н п р у ч ь я
    {8, "#&4BDJLPRUabhnopqy\xC0\xC1\xC2\xC7\xCF\xD0\xD3\xD7\xDC\xDD\xDF\xE0\xE8\xE9\xEA\xEB\xED"
        "\xEF\xF0\xF3\xF7\xFC\xFF"},
    // A H V Y Z k Д И Й К Л Н Ф Ц Ъ ж ф ц ъ
    {9, "AHVYZk\xC4\xC8\xC9\xCA\xCB\xCD\xD4\xD6\xDA\xE6\xF4\xF6\xFA"},
    // % @ K M N Q X m w Х Ш Ю м т ш ы ю
    {10, "%@KMNQXmw\xD5\xD8\xDE\xEC\xF2\xF8\xFB\xFE"},
    // W Ж М Щ Ы щ
    {11, "W\xC6\xCC\xD9\xDB\xF9"},
};

constexpr std::array<uint8_t, 256> make_cells() {
  std::array<uint8_t, 256> cells{};
  for (auto& c : cells) c = glyph_blank;
  for (int32_t i = 0; i < glyph_cells; ++i) {
    auto ch = static_cast<uint8_t>(sheet_cells[i]);
    if (ch != 0) cells[ch] = static_cast<uint8_t>(i);
  }
  return cells;
}

constexpr std::array<uint8_t, 256> make_widths() {
  std::array<uint8_t, 256> widths{};
  for (auto& w : widths) w = 12;
  for (const auto& row : advance_rows)
    for (const char* p = row.chars; *p != 0; ++p)
      widths[static_cast<uint8_t>(*p)] = static_cast<uint8_t>(row.width);
  return widths;
}

constexpr std::array<uint8_t, 256> cell_of = make_cells();
constexpr std::array<uint8_t, 256> width_of = make_widths();

}  // namespace

int32_t glyph_cell(uint8_t ch) { return cell_of[ch]; }

int32_t glyph_width(uint8_t ch) { return width_of[ch]; }

int32_t text_width(const std::string& text) {
  int32_t w = 0;
  for (char ch : text) w += ch == ' ' ? 4 : glyph_width(static_cast<uint8_t>(ch));
  return w;
}

std::unique_ptr<typspr> spr_from_mem(const uint8_t* data, int32_t size, int32_t option) {
  int32_t width = 0;
  int32_t height = 0;
  imgpixels pixels;
  if (img_load_mem(data, size, &width, &height, &pixels, option) == nullptr) return nullptr;
  const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (width <= 0 || height <= 0 || pixels.size() < count) return nullptr;
  auto spr = std::make_unique<typspr>();
  spr->owned = std::make_unique<uint32_t[]>(count);
  std::memcpy(spr->owned.get(), pixels.data(), count * sizeof(uint32_t));
  spr->pixels = spr->owned.get();
  spr->width = width;
  spr->height = height;
  spr->centre_x = width / 2;
  spr->centre_y = height / 2;
  return spr;
}

fontrec font_init() {
  fontrec f;
  if (auto sheet = spr_from_mem(font_sheet_png, font_sheet_png_size, 0)) f.sheet = std::move(*sheet);
  return f;
}

const fontrec& font_builtin() {
  static const fontrec font = font_init();
  return font;
}
