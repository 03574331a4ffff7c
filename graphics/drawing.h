// graphics/drawing.h - the drawing layer the view calls: forwards to the
// drawing primitives, always with font 0.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/graphics.h"

extern uint32_t gr_text_colour;  // colour of gr_text_centred_def; col_red at start

void commongr_init();  // module start: gr_text_colour := col_red

void gr_text(typspr* s, int32_t x, int32_t y, const std::string& text, uint32_t colour);
void gr_text_centred(typspr* s, int32_t x, int32_t y, const std::string& text, uint32_t colour);
void gr_text_centred_def(typspr* s, int32_t x, int32_t y, const std::string& text);
void gr_line(typspr* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void gr_fill(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void gr_frame(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void gr_circle(typspr* s, int32_t cx, int32_t cy, int32_t r, uint32_t colour);
