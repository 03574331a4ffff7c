// maps/map_sector.cpp - the map of one sector node.
#include "maps/map_sector.h"

#include <algorithm>
#include <cstdio>

#include "galaxy/locking.h"
#include "galaxy/sector.h"
#include "search/worlds.h"
#include "universe/records.h"

namespace {

constexpr int32_t top_margin = 40;   // title
constexpr int32_t legend_width = 130;
constexpr int32_t plot_left = 10;
// The cube's edge spans the plot side less twice this. With side 660, that leaves 632 px.
constexpr int32_t pad = 14;          // between the cube's faces and the plot's frame

int32_t plot_side(int32_t size) { return size - legend_width - plot_left - 10; }

// The projected children: octants with the same x and y signs share a quadrant.
void draw_grid(map_canvas& c, const map_view& v, const qtrnode& node) {
  // The node's cube is framed and split at its centre into four quadrants. The top edge comes from
  // centre.y + h because +y is drawn upward.
  const long double h = node.size / 2;
  const int32_t x1 = map_px(v, node.centre.x - h), x2 = map_px(v, node.centre.x + h);
  const int32_t y1 = map_py(v, node.centre.y + h), y2 = map_py(v, node.centre.y - h);
  const int32_t mx = map_px(v, node.centre.x), my = map_py(v, node.centre.y);
  mc_frame(c, x1, y1, x2, y2, map_dim);
  mc_line(c, mx, y1, mx, y2, map_dim);
  mc_line(c, x1, my, x2, my, map_dim);
  for (int32_t o = 0; o < 4; ++o) {  // octant o above (z+), o + 4 below (z-)
    const bool right = qtr_octant_sign[o][0] > 0, up = qtr_octant_sign[o][1] > 0;
    // Each quadrant's two octant names go in its top left corner, 4 px in from the lines, with the
    // z- name 12 px below the z+ one.
    const int32_t tx = right ? mx + 4 : x1 + 4;
    const int32_t ty = up ? y1 + 4 : my + 4;
    for (int32_t k = 0; k < 2; ++k) {
      const int32_t oct = o + 4 * k;
      // By octant, never by the child's name: whether the node happens to be
      // split already must not change the picture.
      const std::string text = "octant " + std::to_string(oct) + (k == 0 ? " z+" : " z-");
      mc_text(c, tx, ty + 12 * k, text, map_dim);
    }
  }
}

}  // namespace

map_view map_sector_view(int32_t size, const qtrnode& node) {
  const int32_t side = plot_side(size);
  map_view v;
  v.cx = node.centre.x;
  v.cy = node.centre.y;
  // Pixels per galaxy unit, so the whole node edge fits inside the padded plot.
  v.scale = (side - 2 * pad) / static_cast<long double>(node.size);
  v.ox = plot_left + side / 2;
  v.oy = top_margin + side / 2;
  return v;
}

// The lock is taken only around world_some_habitable and released before returning, so the lock
// and unlock stay paired.
bool map_habitable(sysrec* sys) {
  sys_lock(sys);
  const bool any = world_some_habitable(*sys);
  sys_unlock(sys);
  return any;
}

// habitable must hold an entry for each of the node's syscnt list entries, in list order.
void map_sector(map_canvas& c, const qtrnode& node, const std::vector<bool>& habitable) {
  const map_view v = map_sector_view(c.width, node);
  const int32_t side = plot_side(c.width);
  const long double wide = static_cast<long double>(node.size) * map_ly_per_unit();
  char title[160];
  std::snprintf(title, sizeof title, "Sector %s: level %d, %d systems, %.*Lf ly wide (x-y, +y up)",
                node.name.c_str(), static_cast<int>(node.lv), static_cast<int>(node.syscnt),
                wide < 100 ? 2 : 0, wide);
  mc_text_centred(c, c.width / 2, 14, title, map_ink);
  draw_grid(c, v, node);

  map_labels labels;
  map_labels_begin(labels, c.width, c.height);
  map_take_texts(labels, c);  // the title and the child nodes' names
  std::vector<uint8_t> shown = {13, 11, 1, 3, 5, 6, 7};
  for (int32_t i = 0; i < node.syscnt; ++i) {
    // Every listed entry is drawn, including inherited ones that may lie outside the cube.
    const sysrec& s = *node.sys[i].sys;
    const int32_t x = map_px(v, s.pos.x), y = map_py(v, s.pos.y);
    map_dot(c, x, y, s.star.nstars, s.star.kind[1], habitable[i]);
    const int32_t r = map_dot_radius(s.star.nstars) + 3;
    // Dot boxes are reserved, padded by 3 px, before any label is placed, so no index label covers
    // a later dot.
    map_take(labels, {x - r, y - r, x + r, y + r});
    shown.push_back(s.star.kind[1]);
  }
  // Labels stay inside the cube's frame, off its lines.
  const long double h = node.size / 2;
  const map_box area = {map_px(v, node.centre.x - h) + 2, map_py(v, node.centre.y + h) + 2,
                        map_px(v, node.centre.x + h) - 2, map_py(v, node.centre.y - h) - 2};
  for (int32_t i = 0; i < node.syscnt; ++i) {
    const sysrec& s = *node.sys[i].sys;
    const int32_t x = map_px(v, s.pos.x), y = map_py(v, s.pos.y);
    // Each label is the entry's list index, matching the legend's "index in the node" note.
    map_label(c, labels, area, x, y, map_dot_radius(s.star.nstars) + 3, std::to_string(i), map_ink);
  }

  const int32_t lx = plot_left + side + 14;
  // The three-line note starts at the y returned below the legend entries.
  int32_t ly = map_legend(c, lx, top_margin, shown);
  mc_text(c, lx, ly, "number:", map_ink);
  mc_text(c, lx, ly + 12, "index in", map_ink);
  mc_text(c, lx, ly + 24, "the node", map_ink);
  // The scale bar goes 30 px below the plot, and the two notes follow at 46 and 60 px.
  map_scale_bar(c, v, plot_left + 4, top_margin + side + 30, side / 3);
  mc_text(c, plot_left, top_margin + side + 46,
          "Every system the node lists (inherited ones too), seen from +z;", map_dim);
  mc_text(c, plot_left, top_margin + side + 60,
          "the grid splits the node into its child nodes (octants, upper and lower half).", map_dim);
}
