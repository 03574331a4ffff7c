// graphics/drawing.cpp - the view's drawing layer over the primitives.
#include "graphics/drawing.h"

#include "graphics/primitives.h"

// The context keeps the surface and font pointers, not copies, so both must outlive every call
// made with it.
grctx commongr_init(typspr* s, const fontrec* font) { return grctx{s, font, col_red}; }

void gr_text(const grctx& g, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  g32_text(g.s, x, y, text, g.font, colour);
}

void gr_text_centred(const grctx& g, int32_t x, int32_t y, const std::string& text,
                     uint32_t colour) {
  // x is the text's centre: the left edge is x minus half of text_width. Text that would start at
  // or left of column 0, or too near the right or bottom edge, is skipped whole rather than
  // clipped.
  g32_text_centred(g.s, x, y, text, g.font, colour);
}

void gr_text_centred_def(const grctx& g, int32_t x, int32_t y, const std::string& text) {
  gr_text_centred(g, x, y, text, g.gr_text_colour);
}

void gr_line(const grctx& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  g32_line(g.s, x1, y1, x2, y2, colour);
}

void gr_fill(const grctx& g, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  // w and h are sizes: the far corner is x + w - 1, so a 10 x 5 fill at (2, 3) covers columns
  // 2..11 and rows 3..7, clipped to the surface.
  g32_fill_wh(g.s, x, y, w, h, colour);
}

void gr_frame(const grctx& g, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  g32_frame_wh(g.s, x, y, w, h, colour);
}

void gr_circle(const grctx& g, int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
  g32_circle(g.s, cx, cy, r, colour);
}
