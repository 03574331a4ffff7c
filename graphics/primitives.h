// graphics/primitives.h - drawing primitives on 32-bit surfaces: rectangle
// fill, blended fill, outline, line, circle and text in a font the caller
// passes. Each clips, clamps or skips as noted; none writes outside the
// surface, and none does anything on a surface without pixels. None locks the
// surface, and none keeps anything between calls: threads drawing on surfaces
// of their own share nothing but the read-only font.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/font.h"

// Corners inclusive, clipped; x2 < x1 or y2 < y1 draws nothing. The first
// row is filled, the others are block copies of it.
void g32_fill(typspr* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void g32_fill_wh(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// Opacity alpha over the rectangle, ties to even; refused unless wholly inside.
void fill_blend(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour,
                float alpha);
// One-pixel outline; corners sorted, then clamped into the surface.
void g32_frame(typspr* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void g32_frame_wh(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// Bresenham, both ends included; pixels outside are skipped.
void g32_line(typspr* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
// Midpoint circle; only points strictly inside (0 < x < width, 0 < y < height).
void g32_circle(typspr* s, int32_t cx, int32_t cy, int32_t r, uint32_t colour);
// Text with (x, y) its top-left corner; stops at the first glyph that would
// reach the right edge. Nothing without a font (nullptr, or one without pixels).
void g32_text(typspr* s, int32_t x, int32_t y, const std::string& text, const fontrec* font,
              uint32_t colour);
void g32_text_def(typspr* s, int32_t x, int32_t y, const std::string& text, const fontrec* font);
// Text whose horizontal centre is x and whose top is y.
void g32_text_centred(typspr* s, int32_t x, int32_t y, const std::string& text,
                      const fontrec* font, uint32_t colour);
