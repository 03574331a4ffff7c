// graphics/drawing.h - the drawing layer the view calls: a drawing context
// (surface, font, default text colour) that the caller owns, and calls that
// forward to the drawing primitives with it.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/font.h"

// What the layer draws on and with. Two threads with contexts of their own
// share nothing but the read-only font.
struct grctx {
  typspr* s = nullptr;                // the surface drawn on
  const fontrec* font = nullptr;      // nullptr: text draws nothing
  uint32_t gr_text_colour = col_red;  // colour of gr_text_centred_def
};

// A context drawing on s in font, with gr_text_colour at col_red.
grctx commongr_init(typspr* s, const fontrec* font);

void gr_text(const grctx& g, int32_t x, int32_t y, const std::string& text, uint32_t colour);
void gr_text_centred(const grctx& g, int32_t x, int32_t y, const std::string& text,
                     uint32_t colour);
void gr_text_centred_def(const grctx& g, int32_t x, int32_t y, const std::string& text);
void gr_line(const grctx& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void gr_fill(const grctx& g, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void gr_frame(const grctx& g, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void gr_circle(const grctx& g, int32_t cx, int32_t cy, int32_t r, uint32_t colour);
