// region/map_near.cpp - the jump map round one system.
#include "region/map_near.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "region/sphere.h"
#include "universe/records.h"

namespace {

// The title is drawn at y 14, so the plot square starts 40 pixels down to leave that line clear.
constexpr int32_t top_margin = 40;
constexpr int32_t legend_width = 130;
constexpr int32_t plot_left = 10;
constexpr uint32_t jump_colour = 0xFF3A5A8Au;
constexpr uint32_t centre_colour = 0xFFFFFF40u;

// The side of the square plot, taken from the canvas width only: the width less the legend column,
// the left margin and 10 pixels. A width of 800 gives 800 - 130 - 10 - 10 = 650.
int32_t plot_side(int32_t size) { return size - legend_width - plot_left - 10; }

// Two decimals and the unit: 3.456 gives "3.46 ly".
std::string ly_text(double ly) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f ly", ly);
  return buf;
}

}  // namespace

map_view map_near_view(int32_t size, const sysrec& centre, double radius) {
  const int32_t side = plot_side(size);
  map_view v;
  v.cx = centre.pos.x;
  v.cy = centre.pos.y;
  // Pixels per galaxy unit, chosen so that `radius` ends 16 pixels inside the plot's half side.
  // With side 650 the radius ends 309 pixels from the centre, which sits at the plot's middle (ox,
  // oy).
  v.scale = (side / 2 - 16) / (radius / map_ly_per_unit());
  v.ox = plot_left + side / 2;
  v.oy = top_margin + side / 2;
  return v;
}

void map_near(map_canvas& c, const std::vector<map_near_sys>& systems, double radius, double jump) {
  // systems must hold at least the centre, at index 0.
  const sysrec& centre = *systems[0].sys;
  const map_view v = map_near_view(c.width, centre, radius);
  const int32_t side = plot_side(c.width);
  char title[200];
  std::snprintf(title, sizeof title, "Within %g ly of %s: %d systems, lines up to %g ly (x-y, +y up)",
                radius, centre.name.c_str(), static_cast<int>(systems.size() - 1), jump);
  mc_text_centred(c, c.width / 2, 14, title, map_ink);
  // The radius circle uses the same light-year to pixel conversion as the view, so it falls 16
  // pixels inside the plot edge.
  mc_circle(c, v.ox, v.oy, static_cast<int32_t>(std::lround(radius / map_ly_per_unit() * v.scale)),
            map_dim);

  // Jump lines first, under the dots; pairs found in order of x.
  std::vector<size_t> order(systems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return systems[a].sys->pos.x < systems[b].sys->pos.x; });
  const long double reach = jump / map_ly_per_unit();  // galaxy units
  for (size_t a = 0; a < order.size(); ++a) {
    const sysrec& s = *systems[order[a]].sys;
    for (size_t b = a + 1; b < order.size(); ++b) {
      const sysrec& t = *systems[order[b]].sys;
      // Because `order` is sorted by x, once a later system's x lies beyond the jump reach, every
      // later one does too, and the inner loop stops. b > a draws each pair once. The full
      // distance check below drops pairs that are close in x but far in y or z.
      if (t.pos.x - s.pos.x > reach) break;
      if (reg_dist_ly(s.pos, t.pos) > jump) continue;
      mc_line(c, map_px(v, s.pos.x), map_py(v, s.pos.y), map_px(v, t.pos.x), map_py(v, t.pos.y),
              jump_colour);
    }
  }

  map_labels labels;
  map_labels_begin(labels, c.width, c.height);
  // A fixed set of kinds for the legend, then each system's primary kind, duplicates included.
  std::vector<uint8_t> shown = {13, 11, 1, 3, 5, 6, 7};
  for (const map_near_sys& n : systems) {
    const int32_t x = map_px(v, n.sys->pos.x), y = map_py(v, n.sys->pos.y);
    map_dot(c, x, y, n.sys->star, n.habitable);
    const int32_t r = map_dot_radius(n.sys->star.nstars) + 3;
    // Each dot's box, 3 pixels wider than the dot, goes to map_take before any label is placed.
    map_take(labels, {x - r, y - r, x + r, y + r});
    shown.push_back(n.sys->star.kind[1]);
  }
  const int32_t cx = map_px(v, centre.pos.x), cy = map_py(v, centre.pos.y);
  mc_circle(c, cx, cy, map_dot_radius(centre.star.nstars) + 6, centre_colour);

  // Labels: the centre, then the habitable systems, then the rest, nearest first.
  const map_box area = {plot_left, top_margin, plot_left + side - 1, top_margin + side - 1};
  map_label(c, labels, area, cx, cy, map_dot_radius(centre.star.nstars) + 6, centre.name,
            centre_colour);
  for (int32_t pass = 0; pass < 2; ++pass)
    for (size_t i = 1; i < systems.size(); ++i) {
      const map_near_sys& n = systems[i];
      // Pass 0 labels the habitable systems and pass 1 the rest. i starts at 1 because the centre
      // is already labelled. Within a pass the caller's order is kept.
      if (n.habitable != (pass == 0)) continue;
      const int32_t x = map_px(v, n.sys->pos.x), y = map_py(v, n.sys->pos.y);
      map_label(c, labels, area, x, y, map_dot_radius(n.sys->star.nstars),
                n.sys->name + " " + ly_text(n.dist), n.habitable ? map_ring : map_ink);
    }

  const int32_t lx = plot_left + side + 14;
  // map_legend returns the y below the legend. The jump entry takes two text lines, hence the
  // 32-pixel step.
  int32_t ly = map_legend(c, lx, top_margin, shown);
  mc_line(c, lx, ly + 5, lx + 12, ly + 5, jump_colour);
  mc_text(c, lx + 16, ly, "jump", map_ink);
  mc_text(c, lx + 16, ly + 12, "<= " + ly_text(jump), map_ink);
  ly += 32;
  mc_circle(c, lx + 5, ly + 5, 7, centre_colour);
  mc_text(c, lx + 16, ly, "centre", map_ink);
  // The scale bar sits under the plot and is a third of its side long.
  map_scale_bar(c, v, plot_left + 4, top_margin + side + 30, side / 3);
}
