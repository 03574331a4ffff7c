// graphics/drawing.cpp - the view's drawing layer over the primitives, font 0.
#include "graphics/drawing.h"

#include "graphics/primitives.h"

uint32_t gr_text_colour = col_red;

void commongr_init() { gr_text_colour = col_red; }

void gr_text(typspr* s, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  g32_text(s, x, y, text, 0, colour);
}

void gr_text_centred(typspr* s, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  g32_text_centred(s, x, y, text, 0, colour);
}

void gr_text_centred_def(typspr* s, int32_t x, int32_t y, const std::string& text) {
  gr_text_centred(s, x, y, text, gr_text_colour);
}

void gr_line(typspr* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  g32_line(s, x1, y1, x2, y2, colour);
}

void gr_fill(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  g32_fill_wh(s, x, y, w, h, colour);
}

void gr_frame(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  g32_frame_wh(s, x, y, w, h, colour);
}

void gr_circle(typspr* s, int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
  g32_circle(s, cx, cy, r, colour);
}
