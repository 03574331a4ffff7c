// view/view_marks.h - what the view draws beyond its bodies and paths when
// asked (keys l and b): each planet's and moon's display name beside it, and
// a scale bar of a round length in AU, km or m.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/drawing.h"
#include "universe/records.h"

constexpr uint32_t view_label_colour = 0xFFC8C8C8u;  // light grey, apart from the frame's red, yellow and green
constexpr uint32_t view_bar_colour = col_white;

// The longest round length (1, 2 or 5 times a power of ten, in AU from a
// tenth of an AU up, else in km from 1 km up, else in m) no longer than
// max_m metres: its metres and its label ("2 AU", "500 km").
struct view_bar {
  double metres = 0;
  std::string label;
};
view_bar view_bar_length(double max_m);

// The display names of the planets and moons right of each body, drawn at
// mpp metres per pixel with the primary star at (cx, cy), planets first; a
// name that would overlap one already written is left out.
void view_draw_labels(const grctx& g, const sysrec* sys, double mpp, int32_t cx, int32_t cy);
// The scale bar at the bottom right of the area (x0, y0, w, h), at most a
// quarter of its width long, at mpp metres per pixel.
void view_draw_bar(const grctx& g, double mpp, int32_t x0, int32_t y0, int32_t w, int32_t h);
