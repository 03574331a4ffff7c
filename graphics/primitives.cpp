// graphics/primitives.cpp - drawing primitives on 32-bit surfaces.
#include "graphics/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "base/maths.h"
#include "graphics/font.h"

namespace {

bool has_pixels(const typspr* s) {
  return s != nullptr && s->pixels != nullptr && s->width > 0 && s->height > 0;
}

inline void put(typspr* s, int64_t x, int64_t y, uint32_t colour) {
  s->pixels[y * s->width + x] = colour;
}

inline void put_clipped(typspr* s, int64_t x, int64_t y, uint32_t colour) {
  if (x >= 0 && x < s->width && y >= 0 && y < s->height) put(s, x, y, colour);
}

// Minor-axis offset of pixel k of a Bresenham line (major, minor lengths):
// the closed form of the error recurrence, floor((2·minor·k + major) / (2·major)).
int64_t minor_offset(int64_t major, int64_t minor, int64_t k) {
  const __int128 num = static_cast<__int128>(2 * minor) * k + major;
  return static_cast<int64_t>(num / (2 * static_cast<__int128>(major)));
}

// First and last k in [0, major] whose major coordinate start + step·k lies in
// [0, size); false when none does.
bool visible_steps(int64_t start, int64_t step, int64_t major, int64_t size, int64_t* first,
                   int64_t* last) {
  int64_t lo = 0;
  int64_t hi = major;
  if (step > 0) {
    lo = std::max<int64_t>(lo, -start);
    hi = std::min<int64_t>(hi, size - 1 - start);
  } else if (step < 0) {
    lo = std::max<int64_t>(lo, start - (size - 1));
    hi = std::min<int64_t>(hi, start);
  } else if (start < 0 || start >= size) {
    return false;
  }
  *first = lo;
  *last = hi;
  return lo <= hi;
}

// Glyphs of text from (left, y): step 2 of the text primitives.
void draw_glyphs(typspr* s, const typspr* font, int64_t left, int64_t y, const std::string& text,
                 uint32_t colour) {
  int64_t advance = 0;
  for (char c : text) {
    const auto ch = static_cast<uint8_t>(c);
    if (left + advance + 10 >= s->width) return;
    const int32_t cell = glyph_cell(ch);
    const int32_t fx = glyph_size * (cell % glyph_columns);
    const int32_t fy = glyph_size * (cell / glyph_columns);
    // A font image too small for the cell draws nothing for it.
    if (fx + glyph_size <= font->width && fy + glyph_size <= font->height) {
      for (int32_t dy = 0; dy < glyph_size; ++dy) {
        const uint32_t* src = font->pixels + static_cast<int64_t>(fy + dy) * font->width + fx;
        for (int32_t dx = 0; dx < glyph_size; ++dx)
          if (src[dx] != col_black) put(s, left + advance + dx, y + dy, colour);
      }
    }
    advance += ch == ' ' ? 4 : glyph_width(ch);
  }
}

const typspr* font_image(const fontrec* font) {
  return font != nullptr && has_pixels(&font->sheet) ? &font->sheet : nullptr;
}

}  // namespace

void g32_fill(typspr* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (!has_pixels(s)) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, s->width - 1);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, s->height - 1);
  if (x2 < x1 || y2 < y1) return;
  const auto count = static_cast<size_t>(x2 - x1 + 1);
  // The first row drawn is the row the others copy, so no scratch buffer
  // outlives the call (and none is shared between threads).
  uint32_t* row_buffer = s->pixels + static_cast<int64_t>(y1) * s->width + x1;
  std::fill_n(row_buffer, count, colour);
  for (int32_t y = y1 + 1; y <= y2; ++y)
    std::memcpy(s->pixels + static_cast<int64_t>(y) * s->width + x1, row_buffer,
                count * sizeof(uint32_t));
}

void g32_fill_wh(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  // Wide sums: a far corner past the 32-bit range is clipped like any other.
  const int64_t x2 = int64_t{x} + w - 1;
  const int64_t y2 = int64_t{y} + h - 1;
  g32_fill(s, x, y, static_cast<int32_t>(std::clamp<int64_t>(x2, INT32_MIN, INT32_MAX)),
           static_cast<int32_t>(std::clamp<int64_t>(y2, INT32_MIN, INT32_MAX)), colour);
}

void fill_blend(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour,
                float alpha) {
  if (!has_pixels(s) || x < 0 || y < 0 || int64_t{x} + w > s->width ||
      int64_t{y} + h > s->height)
    return;
  const long double a = alpha;
  const long double keep = 1.0L - a;
  // Each channel's result depends only on its old value: one table of the
  // 256 outcomes per channel, worked out with the per-pixel formula.
  std::array<uint32_t, 256> mixed[3];
  for (int32_t c = 0; c < 3; ++c) {
    const int shift = 16 - 8 * c;
    const long double part = a * static_cast<long double>((colour >> shift) & 0xFF);
    for (int32_t old = 0; old < 256; ++old) {
      const long double v = keep * static_cast<long double>(old) + part;
      // Ties to even (llrintl under the default rounding, without nearbyintl's
      // save of the environment); an opacity outside 0..1 saturates, never wraps.
      const long double in_range = std::clamp(v, -1.0L, 256.0L);
      mixed[c][old] = static_cast<uint32_t>(std::clamp(llrintl(in_range), 0LL, 255LL)) << shift;
    }
  }
  for (int32_t j = 0; j < h; ++j) {
    uint32_t* row = s->pixels + static_cast<int64_t>(y + j) * s->width + x;
    for (int32_t i = 0; i < w; ++i) {
      const uint32_t old = row[i];
      row[i] = 0xFF000000u | mixed[0][(old >> 16) & 0xFF] | mixed[1][(old >> 8) & 0xFF] |
               mixed[2][old & 0xFF];
    }
  }
}

void g32_frame(typspr* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (!has_pixels(s)) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x1 = std::clamp(x1, 0, s->width - 1);
  x2 = std::clamp(x2, 0, s->width - 1);
  y1 = std::clamp(y1, 0, s->height - 1);
  y2 = std::clamp(y2, 0, s->height - 1);
  for (int32_t y = y1; y <= y2; ++y) {
    put(s, x1, y, colour);
    put(s, x2, y, colour);
  }
  for (int32_t x = x1; x <= x2; ++x) {
    put(s, x, y1, colour);
    put(s, x, y2, colour);
  }
}

void g32_frame_wh(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  const int64_t x2 = int64_t{x} + w - 1;
  const int64_t y2 = int64_t{y} + h - 1;
  g32_frame(s, x, y, static_cast<int32_t>(std::clamp<int64_t>(x2, INT32_MIN, INT32_MAX)),
            static_cast<int32_t>(std::clamp<int64_t>(y2, INT32_MIN, INT32_MAX)), colour);
}

void g32_line(typspr* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (!has_pixels(s)) return;
  const int64_t dx = std::llabs(int64_t{x2} - x1);
  const int64_t dy = std::llabs(int64_t{y2} - y1);
  const int64_t sx = (x2 > x1) - (x2 < x1);
  const int64_t sy = (y2 > y1) - (y2 < y1);
  if (dx == 0 && dy == 0) {
    put_clipped(s, x1, y1, colour);
    return;
  }
  const bool steep = dx < dy;
  const int64_t major = steep ? dy : dx;
  const int64_t minor = steep ? dx : dy;
  const bool inside = in_rect(x1, y1, 0, 0, s->width - 1, s->height - 1) &&
                      in_rect(x2, y2, 0, 0, s->width - 1, s->height - 1);
  // Pixel k of the line lies k steps along the major axis; only the steps
  // whose major coordinate is on the surface are walked, so a line from far
  // outside costs no more than one across the surface, pixel for pixel the same.
  int64_t first = 0;
  int64_t last = major;
  if (!inside) {
    const bool any = steep ? visible_steps(y1, sy, major, s->height, &first, &last)
                           : visible_steps(x1, sx, major, s->width, &first, &last);
    if (!any) return;
  }
  int64_t n = minor_offset(major, minor, first);
  int64_t err = 2 * minor - major + 2 * minor * first - 2 * major * n;
  int64_t x = x1 + (steep ? sx * n : sx * first);
  int64_t y = y1 + (steep ? sy * first : sy * n);
  for (int64_t k = first; k <= last; ++k) {
    if (inside)
      put(s, x, y, colour);
    else
      put_clipped(s, x, y, colour);
    if (err >= 0) {
      if (steep)
        x += sx;
      else
        y += sy;
      err -= 2 * major;
    }
    if (steep)
      y += sy;
    else
      x += sx;
    err += 2 * minor;
  }
}

void g32_circle(typspr* s, int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
  if (!has_pixels(s) || r < 0) return;
  const int64_t w = s->width;
  const int64_t h = s->height;
  // A circle whose box misses the surface writes nothing.
  if (int64_t{cx} + r <= 0 || int64_t{cx} - r >= w || int64_t{cy} + r <= 0 ||
      int64_t{cy} - r >= h)
    return;
  const bool inside = int64_t{cx} - r > 0 && int64_t{cx} + r < w && int64_t{cy} - r > 0 &&
                      int64_t{cy} + r < h;
  auto plot = [&](int64_t px, int64_t py) {
    if (inside || (px > 0 && px < w && py > 0 && py < h)) put(s, px, py, colour);
  };
  int64_t x = 0;
  int64_t y = r;
  int64_t d = 3 - 2 * int64_t{r};
  while (x <= y) {
    plot(cx + x, cy + y);
    plot(cx - x, cy + y);
    plot(cx + x, cy - y);
    plot(cx - x, cy - y);
    plot(cx + y, cy + x);
    plot(cx - y, cy + x);
    plot(cx + y, cy - x);
    plot(cx - y, cy - x);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}

void g32_text(typspr* s, int32_t x, int32_t y, const std::string& text, const fontrec* font,
              uint32_t colour) {
  const typspr* f = font_image(font);
  if (f == nullptr || !has_pixels(s) || x < 0 || y < 0 || y >= s->height - 10) return;
  draw_glyphs(s, f, x, y, text, colour);
}

void g32_text_def(typspr* s, int32_t x, int32_t y, const std::string& text, const fontrec* font) {
  g32_text(s, x, y, text, font, col_red);
}

void g32_text_centred(typspr* s, int32_t x, int32_t y, const std::string& text,
                      const fontrec* font, uint32_t colour) {
  const typspr* f = font_image(font);
  if (f == nullptr || !has_pixels(s)) return;
  const int64_t half = text_width(text) / 2;
  const int64_t left = int64_t{x} - half;
  if (left <= 0 || left >= s->width - half - 11 || y <= 0 || y >= s->height - 12) return;
  draw_glyphs(s, f, left, y, text, colour);
}
