// maps/map_near.cpp - the jump map round one system.
#include "maps/map_near.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "maps/map_sector.h"
#include "search/sphere.h"

namespace {

constexpr int32_t top_margin = 40;
constexpr int32_t legend_width = 130;
constexpr int32_t plot_left = 10;
constexpr uint32_t jump_colour = 0xFF3A5A8Au;
constexpr uint32_t centre_colour = 0xFFFFFF40u;
// Used where the label count is set: systems[1] to systems[3] get labels that must be placed. With
// only two systems, just systems[1] gets one.
constexpr size_t map_near_sure_labels = 3;  // the nearest neighbours labelled whatever they cover

// The square plot's edge, between the left margin and the legend column. For size 800: 800 - 130 -
// 10 - 10 = 660.
int32_t plot_side(int32_t size) { return size - legend_width - plot_left - 10; }

std::string ly_text(double ly) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f ly", ly);
  return buf;
}

}  // namespace

// The centre goes in first, at distance 0. Its habitable flag comes from map_habitable, which
// locks the system to look. The search results follow in the order near_search returns them.
std::vector<near_item> map_near_systems(galaxyrec* galaxy, sysrec* from, double radius) {
  std::vector<near_item> systems = {near_describe(*from, 0)};
  systems[0].habitable = map_habitable(from);
  for (near_item& n : near_search(galaxy, from, radius, world_filter{}, 0, true))
    systems.push_back(std::move(n));
  return systems;
}

map_view map_near_view(int32_t size, const vectyp& centre, double radius) {
  const int32_t side = plot_side(size);
  map_view v;
  v.cx = centre.x;
  v.cy = centre.y;
  // The radius in light years is converted to galaxy units. The radius then spans half the plot
  // less 16 px, so the search circle sits 16 px inside the plot's edge. For side 660, that is 314
  // px.
  v.scale = (side / 2 - 16) / (radius / map_ly_per_unit());
  v.ox = plot_left + side / 2;
  v.oy = top_margin + side / 2;
  return v;
}

void map_near(map_canvas& c, const std::vector<near_item>& systems, double radius, double jump) {
  const near_item& centre = systems[0];
  const map_view v = map_near_view(c.width, centre.pos, radius);
  const int32_t side = plot_side(c.width);
  char title[200];
  std::snprintf(title, sizeof title, "Within %g ly of %s: %d systems, lines up to %g ly (x-y, +y up)",
                radius, centre.code.c_str(), static_cast<int>(systems.size() - 1), jump);
  mc_text_centred(c, c.width / 2, 14, title, map_ink);
  mc_circle(c, v.ox, v.oy, static_cast<int32_t>(std::lround(radius / map_ly_per_unit() * v.scale)),
            map_dim);

  // Jump lines first, under the dots; pairs found in order of x.
  std::vector<size_t> order(systems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted by x so the pair search can sweep. Once a later system's x is more than the
  // jump range away, no system after it can be within range.
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return systems[a].pos.x < systems[b].pos.x; });
  const long double reach = jump / map_ly_per_unit();  // galaxy units
  for (size_t a = 0; a < order.size(); ++a) {
    const near_item& s = systems[order[a]];
    for (size_t b = a + 1; b < order.size(); ++b) {
      const near_item& t = systems[order[b]];
      // The break is valid because order is ascending in x. The x gap only cheapens the test; the
      // true distance is checked on the next line.
      if (t.pos.x - s.pos.x > reach) break;
      if (reg_dist_ly(s.pos, t.pos) > jump) continue;
      mc_line(c, map_px(v, s.pos.x), map_py(v, s.pos.y), map_px(v, t.pos.x), map_py(v, t.pos.y),
              jump_colour);
    }
  }

  map_labels labels;
  map_labels_begin(labels, c.width, c.height);
  map_take_texts(labels, c);  // the title
  // These fixed legend entries come first. Each drawn system's primary is then appended, repeats
  // included, and the whole list goes to map_legend.
  std::vector<uint8_t> shown = {13, 11, 1, 3, 5, 6, 7};
  for (const near_item& n : systems) {
    const int32_t x = map_px(v, n.pos.x), y = map_py(v, n.pos.y);
    map_dot(c, x, y, n.nstars, n.primary, n.habitable);
    const int32_t r = map_dot_radius(n.nstars) + 3;
    // Each dot's box, padded by 3 px, is reserved so labels placed later keep off it.
    map_take(labels, {x - r, y - r, x + r, y + r});
    shown.push_back(n.primary);
  }
  const int32_t cx = map_px(v, centre.pos.x), cy = map_py(v, centre.pos.y);
  // The ring sits 6 px beyond the centre's dot, and its box is reserved as well.
  const int32_t cr = map_dot_radius(centre.nstars) + 6;
  mc_circle(c, cx, cy, cr, centre_colour);
  map_take(labels, {cx - cr, cy - cr, cx + cr, cy + cr});

  // Labels by priority: the centre and its nearest neighbours wherever they
  // fit (over other dots if they must), then the habitable systems, then the
  // rest, nearest first, where there is room. systems[1..] are nearest first.
  const map_box area = {plot_left, top_margin, plot_left + side - 1, top_margin + side - 1};
  // The centre's label is placed before any other so it claims its space first.
  map_label(c, labels, area, cx, cy, cr, centre.code, centre_colour, true);
  auto label = [&](const near_item& n, bool must) {
    map_label(c, labels, area, map_px(v, n.pos.x), map_py(v, n.pos.y), map_dot_radius(n.nstars) + 3,
              n.code + " " + ly_text(n.dist), n.habitable ? map_ring : map_ink, must);
  };
  // The min keeps the loop in bounds when fewer than four systems were found.
  const size_t nearest = std::min<size_t>(systems.size(), 1 + map_near_sure_labels);
  for (size_t i = 1; i < nearest; ++i) label(systems[i], true);
  // Pass 0 labels the habitable systems and pass 1 the rest. Within each pass, index order keeps
  // nearest first.
  for (int32_t pass = 0; pass < 2; ++pass)
    for (size_t i = nearest; i < systems.size(); ++i)
      if (systems[i].habitable == (pass == 0)) label(systems[i], false);

  const int32_t lx = plot_left + side + 14;
  // map_legend returns the y below its entries. The jump sample takes two 12 px text lines, so 32
  // px are skipped before the centre entry.
  int32_t ly = map_legend(c, lx, top_margin, shown);
  mc_line(c, lx, ly + 5, lx + 12, ly + 5, jump_colour);
  mc_text(c, lx + 16, ly, "jump", map_ink);
  mc_text(c, lx + 16, ly + 12, "<= " + ly_text(jump), map_ink);
  ly += 32;
  mc_circle(c, lx + 5, ly + 5, 7, centre_colour);
  mc_text(c, lx + 16, ly, "centre", map_ink);
  map_scale_bar(c, v, plot_left + 4, top_margin + side + 30, side / 3);
}
