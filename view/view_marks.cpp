// view/view_marks.cpp - body labels and the scale bar of the system view.
#include "view/view_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/maths.h"

namespace {

// Screen position of a point of the system frame in the last view_draw.
int32_t screen(double metres, double mpp, int32_t centre) {
  // Rounded to a pixel and clamped to +-1e9 before the cast. A NaN goes to the low bound.
  const double p = std::round(metres / mpp) + centre;
  if (!(p > -1e9)) return -1000000000;
  if (p > 1e9) return 1000000000;
  return static_cast<int32_t>(p);
}

struct box {
  int32_t x1, y1, x2, y2;
};

bool overlap(const box& a, const box& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

}  // namespace

// Takes the first unit the length reaches: AU from 0.1 AU, km from 1 km, else m. The bar is then
// the largest 1, 2 or 5 times a power of ten not above it. For example, 3.7e11 m is about 2.47 AU:
// 1 is kept, 5 fails, 2 fits, so the label is "2 AU".
view_bar view_bar_length(double max_m) {
  struct unit {
    const char* name;
    double metres;
    double from;  // the least length given in this unit, in the unit
  };
  constexpr unit units[] = {{"AU", astro_unit, 0.1}, {"km", 1000, 1}, {"m", 1, 0}};
  view_bar bar;
  // A zero, negative, NaN or infinite length gives the default bar, which view_draw_bar skips.
  if (!(max_m > 0) || !std::isfinite(max_m)) return bar;
  for (const unit& u : units) {
    const double most = max_m / u.metres;
    if (most < u.from && u.from > 0) continue;
    double len = std::pow(10.0, std::floor(std::log10(most)));
    if (len * 10 <= most) len *= 10;  // log10's rounding near a power of ten
    if (len > most) len /= 10;
    for (double m : {5.0, 2.0})
      if (len * m <= most) {
        len *= m;
        break;
      }
    char text[48];
    // A fraction of a unit is only reached in metres, such as "0.5 m".
    std::snprintf(text, sizeof text, len >= 1 ? "%.0f %s" : "%.6g %s", len, u.name);
    bar.metres = len * u.metres;
    bar.label = text;
    return bar;
  }
  return bar;
}

void view_draw_labels(const grctx& g, const sysrec* sys, double mpp, int32_t cx, int32_t cy) {
  if (!sys || !g.s) return;
  std::vector<box> placed;
  // Planets are placed before moons, so where labels would overlap the planet's label is kept.
  for (int32_t kind : {ok_planet, ok_moon})
    for (int32_t i = 1; i < sys->objcnt; ++i) {
      const objtype& body = sys->objs[i]->obj;
      if (body.kind != kind || body.name.empty()) continue;
      const int32_t bx = screen(body.pos.x, mpp, cx);
      const int32_t by = screen(body.pos.y, mpp, cy);
      const double rad = std::max(std::round(body.rad / mpp), 2.0);
      const int32_t r = rad > 1e6 ? 1000000 : static_cast<int32_t>(rad);
      // Starts 3 pixels right of the drawn disc and is 10 pixels tall round the body's centre.
      const box b = {bx + r + 3, by - 5, bx + r + 2 + text_width(body.name), by + 5};
      // Labels that would leave the surface, or overlap one already placed, are not drawn.
      if (b.x1 < 0 || b.y1 < 0 || b.x2 >= g.s->width || b.y2 >= g.s->height) continue;
      bool free = true;
      for (const box& p : placed) free = free && !overlap(b, p);
      if (!free) continue;
      placed.push_back(b);
      gr_text(g, b.x1, b.y1, body.name, view_label_colour);
    }
}

void view_draw_bar(const grctx& g, double mpp, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  // The bar is at most a quarter of the area's width, in whole pixels.
  const view_bar bar = view_bar_length(mpp * (w / 4));
  if (bar.metres <= 0) return;
  const int32_t len = static_cast<int32_t>(std::lround(bar.metres / mpp));
  // The bar's right end sits 20 pixels from the right edge and 30 above the bottom.
  const int32_t x2 = x0 + w - 20, x1 = x2 - len, y = y0 + h - 30;
  gr_line(g, x1, y, x2, y, view_bar_colour);
  gr_line(g, x1, y - 4, x1, y + 4, view_bar_colour);
  gr_line(g, x2, y - 4, x2, y + 4, view_bar_colour);
  gr_text_centred(g, (x1 + x2) / 2, y - 16, bar.label, view_bar_colour);
}
