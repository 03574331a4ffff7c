// maps/map_draw.h - what the maps share: the projection of galaxy
// positions on the x-y plane (x to the right, y up the picture), the colours
// of the star classes, the scale bar in light years, the legend rows and the
// placing of labels where there is room.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/maths.h"
#include "maps/map_canvas.h"

constexpr uint32_t map_background = 0xFF05070Fu;  // near-black blue of space
constexpr uint32_t map_ink = 0xFFE0E0E0u;         // titles, labels, scale
constexpr uint32_t map_dim = 0xFF707888u;         // grids, frames, secondary text
constexpr uint32_t map_ring = 0xFF40FF60u;   // the ring of a system with a habitable world

// Light years in one galaxy unit.
long double map_ly_per_unit();

// Galaxy units (x, y) -> pixels: `centre` lands on (ox, oy), `scale` pixels per unit.
struct map_view {
  long double cx = 0, cy = 0;  // galaxy units
  long double scale = 1;       // pixels per galaxy unit
  int32_t ox = 0, oy = 0;      // pixel of the centre
};
int32_t map_px(const map_view& v, long double x);
int32_t map_py(const map_view& v, long double y);

// The colour and the legend name of a star kind: the classes O B A F G K M in
// the usual star colours (blue to red), each exotic kind its own.
uint32_t map_star_colour(uint8_t kind);
std::string map_star_class(uint8_t kind);
// The legend keys in their order: one kind for each class, then the exotic kinds.
const std::vector<uint8_t>& map_legend_kinds();

// Radius of a system's dot by its number of stars (1 .. 3).
int32_t map_dot_radius(int32_t nstars);
// A system's dot: coloured by its primary's kind, sized by its stars, ringed when habitable.
void map_dot(map_canvas& c, int32_t x, int32_t y, int32_t nstars, uint8_t primary, bool habitable);
// The legend of the dots (classes, star counts, the ring) from (x, y) down;
// the kinds of `shown` only, in legend order. Returns the y below it.
int32_t map_legend(map_canvas& c, int32_t x, int32_t y, const std::vector<uint8_t>& shown);

// A scale bar whose length is a round number of light years (1, 2 or 5 times
// a power of ten) no longer than max_px, left end at (x, y); returns its width.
int32_t map_scale_bar(map_canvas& c, const map_view& v, int32_t x, int32_t y, int32_t max_px);

// Labels placed only where they overlap no other text, nor a dot where
// they can: a mask of the pixels taken so far (dots, then texts).
struct map_labels {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> taken;  // width x height: 0 free, 1 a dot or mark, 2 a text
};
void map_labels_begin(map_labels& l, int32_t width, int32_t height);
// True when no pixel of the box is taken at `level` or above (1: anything,
// 2: texts only); false also when partly outside.
bool map_free(const map_labels& l, const map_box& b, uint8_t level = 1);
void map_take(map_labels& l, map_box b, uint8_t what = 1);
// Takes the box of every text drawn on the canvas so far.
void map_take_texts(map_labels& l, const map_canvas& c);
// Places a label beside a dot at (x, y) that took the square of side 2r + 1
// round it (map_take), inside the area: right,
// left, above, below, then the four corners, the first place that is free.
// With `must`, a label that finds no free place goes farther out, joined to
// its dot by a line, and failing that beside the dot where it overlaps no
// text and hides the fewest taken pixels, on a patch of background. Draws
// and takes it; false when it was left out.
bool map_label(map_canvas& c, map_labels& l, const map_box& area, int32_t x, int32_t y,
               int32_t r, const std::string& text, uint32_t colour, bool must = false);
