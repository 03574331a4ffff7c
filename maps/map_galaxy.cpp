// maps/map_galaxy.cpp - the face-on galaxy map.
#include "maps/map_galaxy.h"

#include <algorithm>
#include <cmath>

#include "galaxy/starfield.h"
#include "graphics/font.h"
#include "universe/records.h"

namespace {

// The disc lies in the bottom left; the corners it leaves hold the colour
// scale (top left), the inset (top right) and the scale bar (bottom right).
constexpr int32_t top_margin = 40;  // title
constexpr int32_t edge = 10;        // between the disc's rim and the picture's edges
constexpr uint32_t mark_main = 0xFFFFFF40u;
constexpr uint32_t mark_other = 0xFF40E0FFu;

struct ramp_stop {
  double t;
  uint8_t r, g, b;
};
// Dark blue through violet and orange to white; every channel sum grows.
constexpr ramp_stop ramp[] = {
    {0.00, 5, 7, 15},     {0.15, 26, 26, 90},    {0.40, 106, 58, 160},
    {0.65, 224, 120, 64}, {0.85, 255, 208, 112}, {1.00, 255, 255, 255},
};

uint8_t mix(uint8_t a, uint8_t b, double f) {
  return static_cast<uint8_t>(std::lround(a + (b - a) * f));
}

// Colour of a ramp position 0 .. 1.
uint32_t ramp_colour(double t) {
  t = std::clamp(t, 0.0, 1.0);
  for (size_t i = 1; i < std::size(ramp); ++i) {
    if (t > ramp[i].t) continue;
    const ramp_stop& a = ramp[i - 1];
    const ramp_stop& b = ramp[i];
    const double f = (t - a.t) / (b.t - a.t);
    return argb(mix(a.r, b.r, f), mix(a.g, b.g, f), mix(a.b, b.b, f), 255);
  }
  return col_white;
}

// The square picture of the disc: each pixel the density at its centre in the mid-plane.
void draw_disc(map_canvas& c, const map_view& v, double radius) {
  const int32_t half = static_cast<int32_t>(std::ceil(radius * v.scale)) + 1;
  const int32_t x0 = v.ox - half, y0 = v.oy - half, side = 2 * half + 1;
  std::vector<uint32_t> px(static_cast<size_t>(side) * side);
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) {
      const long double x = v.cx + (x0 + i - v.ox) / v.scale;
      const long double y = v.cy - (y0 + j - v.oy) / v.scale;
      const double d = gal_density(vectyp{static_cast<double>(x), static_cast<double>(y), 0}, radius);
      px[static_cast<size_t>(j) * side + i] = map_density_colour(d);
    }
  mc_raster(c, x0, y0, side, side, px);
  // The rim of the galaxy's radius, faint.
  mc_circle(c, v.ox, v.oy, static_cast<int32_t>(std::lround(radius * v.scale)), 0xFF30364Au);
}

void draw_colour_scale(map_canvas& c, int32_t x, int32_t y, int32_t w) {
  for (int32_t i = 0; i < w; ++i) {
    const double t = static_cast<double>(i) / (w - 1);
    mc_fill(c, x + i, y, x + i, y + 9, ramp_colour(t));
  }
  mc_frame(c, x - 1, y - 1, x + w, y + 10, map_dim);
  // The scale is by the square root of the density, so faint arms show.
  for (double d : {0.0, 0.1, 0.25, 0.5, 1.0}) {
    const int32_t tx = x + static_cast<int32_t>(std::lround(std::sqrt(d) * (w - 1)));
    mc_line(c, tx, y + 10, tx, y + 13, map_ink);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%g", d);
    mc_text_centred(c, tx, y + 15, buf, map_ink);
  }
  mc_text(c, x, y - 16, "star density (mid-plane, 0 - 1)", map_ink);
}

// The disc's rim in pixels, about a third of the side.
int32_t disc_rim(int32_t size) { return size * 17 / 50; }

// The box of the inset: the top right corner, clear of the disc (its bottom
// left corner 0.6 of the rim right of the centre and just outside the rim).
map_box inset_box(int32_t size, const map_view& v, int32_t rim) {
  const long double dx = 0.6L * rim, reach = rim + 8;
  const int32_t x1 = v.ox + static_cast<int32_t>(std::lround(dx));
  const int32_t y2 = v.oy - static_cast<int32_t>(std::ceil(std::sqrt(reach * reach - dx * dx)));
  return {x1, top_margin, size - 9, std::max(y2, top_margin + 60)};
}

// The marked systems, magnified in the box, joined to their spot on the disc.
void draw_inset(map_canvas& c, const map_view& v, const map_box& box,
                const std::vector<map_mark>& marks) {
  long double minx = 1e30L, maxx = -1e30L, miny = 1e30L, maxy = -1e30L;
  for (const map_mark& m : marks) {
    minx = std::min<long double>(minx, m.sys->pos.x);
    maxx = std::max<long double>(maxx, m.sys->pos.x);
    miny = std::min<long double>(miny, m.sys->pos.y);
    maxy = std::max<long double>(maxy, m.sys->pos.y);
  }
  const long double mx = (minx + maxx) / 2, my = (miny + maxy) / 2;
  const int32_t spot_x = map_px(v, mx), spot_y = map_py(v, my);
  const int32_t bx1 = box.x1, by1 = box.y1, bx2 = box.x2, by2 = box.y2;

  // The spot on the galaxy and the line from it to the box's nearest corner.
  mc_circle(c, spot_x, spot_y, 7, mark_main);
  mc_circle(c, spot_x, spot_y, 8, col_black);
  mc_line(c, spot_x, spot_y, spot_x < bx1 ? bx1 : bx2, spot_y > by2 ? by2 : by1, mark_main);
  mc_fill(c, bx1, by1, bx2, by2, map_background);
  mc_frame(c, bx1, by1, bx2, by2, mark_main);
  mc_text(c, bx1 + 6, by1 + 5, "marked systems, magnified", map_ink);

  // Fit the systems into the box with room for labels beside them and for
  // the heading above and the scale bar below.
  const map_box area = {bx1 + 4, by1 + 20, bx2 - 4, by2 - 30};
  const long double fit_w = (area.x2 - area.x1) - 2 * 64, fit_h = (area.y2 - area.y1) - 24;
  const long double span_x = std::max(maxx - minx, 1 / map_ly_per_unit());
  const long double span_y = std::max(maxy - miny, 1 / map_ly_per_unit());
  map_view iv;
  iv.cx = mx;
  iv.cy = my;
  iv.scale = std::max<long double>(std::min(fit_w / span_x, fit_h / span_y), 1e-9L);
  iv.ox = (area.x1 + area.x2) / 2;
  iv.oy = (area.y1 + area.y2) / 2;
  map_labels labels;
  map_labels_begin(labels, c.width, c.height);
  map_take_texts(labels, c);
  for (const map_mark& m : marks) {
    const int32_t x = map_px(iv, m.sys->pos.x), y = map_py(iv, m.sys->pos.y);
    map_take(labels, {x - 4, y - 4, x + 4, y + 4});
  }
  for (size_t i = 0; i < marks.size(); ++i) {
    const map_mark& m = marks[i];
    const int32_t x = map_px(iv, m.sys->pos.x), y = map_py(iv, m.sys->pos.y);
    mc_disc(c, x, y, i == 0 ? 4 : 3, i == 0 ? mark_main : mark_other);
  }
  for (size_t i = 0; i < marks.size(); ++i) {
    const map_mark& m = marks[i];
    const int32_t x = map_px(iv, m.sys->pos.x), y = map_py(iv, m.sys->pos.y);
    map_label(c, labels, area, x, y, 4, m.label, i == 0 ? mark_main : mark_other, true);
  }
  map_scale_bar(c, iv, bx1 + 10, by2 - 10, (bx2 - bx1) / 3);
}

}  // namespace

uint32_t map_density_colour(double d) { return ramp_colour(std::sqrt(std::clamp(d, 0.0, 1.0))); }

map_view map_galaxy_view(int32_t size, double radius) {
  map_view v;
  const int32_t rim = disc_rim(size);
  v.scale = rim / static_cast<long double>(radius);
  v.ox = edge + rim;
  v.oy = size - edge - rim;
  return v;
}

void map_galaxy(map_canvas& c, const galaxyrec& galaxy, const std::vector<map_mark>& marks) {
  const map_view v = map_galaxy_view(c.width, galaxy.radius);
  draw_disc(c, v, galaxy.radius);
  const long double radius_ly = galaxy.radius * map_ly_per_unit();
  char title[120];
  std::snprintf(title, sizeof title, "Galaxy %d face-on, radius %.0Lf ly (+x right, +y up)",
                static_cast<int>(galaxy.idx), radius_ly);
  mc_text_centred(c, c.width / 2, 14, title, map_ink);
  if (!marks.empty()) draw_inset(c, v, inset_box(c.width, v, disc_rim(c.width)), marks);
  draw_colour_scale(c, 16, top_margin + 24, std::min(c.width / 3, 300));
  const int32_t bar_max = c.width / 4;
  map_scale_bar(c, v, c.width - bar_max - 16, c.height - 22, bar_max);
}
