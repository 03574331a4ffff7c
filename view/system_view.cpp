// view/system_view.cpp - drawing the system and the view's own input.
#include "view/system_view.h"

#include <algorithm>
#include <cmath>

#include "base/fpu.h"
#include "base/maths.h"
#include "base/strval.h"
#include "graphics/drawing.h"
#include "graphics/events.h"
#include "view/body_reports.h"
#include "view/orbit_shape.h"
#include "view/view_marks.h"

// Assigns a default-built view_state: radius 20 AU, no pan, no hovered body, and area 0 by 0, so
// view_fit treats the area as square until the next view_draw.
void view_reset(view_state& v) { v = view_state{}; }

namespace {

// Nearest screen coordinate, ties to even. Points far off the screen are
// held at +-2^30 so that they stay off the screen instead of wrapping into it.
int32_t screen_round(long double v) {
  // 2^30. The clamp keeps the cast inside int32_t range. A NaN fails the first comparison and
  // lands on the low bound.
  constexpr long double far = 1073741824.0L;
  if (!(v > -far)) return -static_cast<int32_t>(far);
  if (v > far) return static_cast<int32_t>(far);
  return static_cast<int32_t>(std::llrint(v));  // ties to even, without saving the environment
}

// Every zoom goes through here, so the radius stays within view_radius_min .. view_radius_max.
void set_radius(view_state& v, long double r) {
  if (r < view_radius_min) r = view_radius_min;
  if (r > view_radius_max) r = view_radius_max;
  v.view_radius = static_cast<double>(r);
}

}  // namespace

void orbit_draw(const grctx& g, int32_t cx, int32_t cy, uint32_t colour, const objtype& body,
                const objtype& centre, double mpp) {
  const double scale = 1.0 / mpp;  // rounded to a 64-bit real
  ruvaOrbitShape shape;
  body_orbit_shape(centre, body, shape);
  int32_t px = 0, py = 0;
  bool prev_in = false;
  // Path points are relative to the centre, so each one is shifted by the centre's current
  // position. A segment is drawn only when both ends are on the surface, so a segment that leaves
  // the surface is dropped whole, not cut.
  for (int32_t j = 0; j < shape.npoints; ++j) {
    vectyp p;
    vec_add(shape.points[j], centre.pos, p);
    int32_t x = screen_round(cx + static_cast<long double>(p.x) * scale);
    int32_t y = screen_round(cy + static_cast<long double>(p.y) * scale);
    bool in = in_rect(x, y, 0, 0, g.s->width, g.s->height);
    if (j > 0 && in && prev_in) gr_line(g, x, y, px, py, colour);
    px = x;
    py = y;
    prev_in = in;
  }
  int32_t bx = screen_round(cx + static_cast<long double>(body.pos.x) * scale);
  int32_t by = screen_round(cy + static_cast<long double>(body.pos.y) * scale);
  // Never under 2 pixels. For example, a radius of 6.4e6 m at 1e9 m per pixel rounds to 0 and is
  // drawn as 2.
  int32_t r = max_int(screen_round(static_cast<long double>(body.rad) / mpp), 2);
  gr_circle(g, bx, by, r, col_green);
}

void info_panel(const grctx& g, const sysrec* sys, const cbtyp* body, int32_t mode, int32_t x,
                int32_t y, double dist) {
  if (!body || !sys) return;
  info_record info;
  get_body_infos(body, mode, info);
  // 10 pixels per line plus 22 of margin. For example, 5 lines give a box 72 high, with room below
  // them for the distance line of mode 2.
  const int32_t h = info.cnt * 10 + 22;
  gr_fill(g, x, y, 200, h, col_black);
  gr_frame(g, x, y, 200, h, col_white);
  for (int32_t i = 0; i < info.cnt; ++i) gr_text(g, x + 2, y + 2 + 10 * i, info.lines[i], info.cols[i]);
  if (mode == 2) gr_text(g, x + 2, y + 2 + 10 * info.cnt, "Distance: " + value_str(1, dist), col_red);
}

void view_draw(const grctx& g, view_state& v, sysrec* sys, int32_t x0, int32_t y0, int32_t w, int32_t h, bool boxes) {
  if (!sys) return;
  v.area_w = w;
  v.area_h = h;
  gr_text_centred_def(g, x0 + w / 2, y0 + 2, sys->name);
  // The pixel offset is pan_x / view_radius. Times view_mpp (view_radius / half-height) this is
  // pan_x / half-height metres, the same at any zoom.
  v.view_cx = screen_round(static_cast<long double>(v.pan_x) / v.view_radius + (x0 + w / 2));
  v.view_cy = screen_round(static_cast<long double>(v.pan_y) / v.view_radius + (y0 + h / 2));
  // The half-height is held at 1 or more so an empty area does not divide by zero. For example, 20
  // AU over h = 600 gives about 9.97e9 m per pixel.
  v.view_mpp = static_cast<double>(static_cast<long double>(v.view_radius) / (h / 2 > 0 ? h / 2 : 1));
  // Starts at 1: object 0, the primary star, gets no path. Each other body with a parent is drawn
  // round the parent's current position.
  for (int32_t i = 1; i < sys->objcnt; ++i) {
    const objtype& body = sys->objs[i]->obj;
    if (body.parent) orbit_draw(g, v.view_cx, v.view_cy, col_yellow, body, body.parent->obj, v.view_mpp);
  }
  if (v.show_labels) view_draw_labels(g, sys, v.view_mpp, v.view_cx, v.view_cy);
  if (v.show_bar) view_draw_bar(g, v.view_mpp, x0, y0, w, h);
  // Two 200-pixel boxes side by side. Mode 1 does not read dist, so the 1 passed there has no
  // effect.
  if (boxes && v.sel_body) {
    // The second box tells the body's distance from the primary star.
    info_panel(g, sys, v.sel_body, 1, x0 + 10, y0 + 10, 1);
    info_panel(g, sys, v.sel_body, 2, x0 + 210, y0 + 10, vec_len(v.sel_body->obj.pos));
  }
}

void view_fit(view_state& v, sysrec* sys) {
  if (!sys) return;
  // The box round every path point and the primary star, in the system frame.
  long double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0;
  auto take = [&](long double x, long double y) {
    // Non-finite points are left out, so one bad point cannot blow up the box.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    x_lo = std::min(x_lo, x);
    x_hi = std::max(x_hi, x);
    y_lo = std::min(y_lo, y);
    y_hi = std::max(y_hi, y);
  };
  const bool ok = fpu_guard([&] {
    ruvaOrbitShape shape;
    for (int32_t i = 1; i < sys->objcnt; ++i) {
      const objtype& body = sys->objs[i]->obj;
      if (!body.parent) continue;
      const objtype& centre = body.parent->obj;
      body_orbit_shape(centre, body, shape);
      for (int32_t j = 0; j < shape.npoints; ++j)
        take(static_cast<long double>(shape.points[j].x) + centre.pos.x,
             static_cast<long double>(shape.points[j].y) + centre.pos.y);
      // Two opposite corners of the body's disc, so a large body stays whole inside the box.
      take(body.pos.x - static_cast<long double>(body.rad), body.pos.y - static_cast<long double>(body.rad));
      take(body.pos.x + static_cast<long double>(body.rad), body.pos.y + static_cast<long double>(body.rad));
    }
  });
  // When the guarded run reports false, the view keeps its pan and radius.
  if (!ok) return;
  // The area of the last frame; square until a frame was drawn.
  const long double half_h = v.area_h / 2 > 0 ? v.area_h / 2 : 1;
  const long double half_w = v.area_w / 2 > 0 ? v.area_w / 2 : half_h;
  // Half the box height, or half the width turned into height units. For example, an 800 by 600
  // area with a box 4e12 m wide and 2e12 m tall gives max(1e12, 2e12 * 300 / 400) = 1.5e12, so the
  // radius becomes 1.5e12 / 0.9, about 1.67e12.
  const long double reach = std::max((y_hi - y_lo) / 2, (x_hi - x_lo) / 2 * half_h / half_w);
  // The pan is pixels x view_radius: the box's centre lands on the area's
  // centre whatever the radius.
  v.pan_x = static_cast<double>(-(x_lo + x_hi) / 2 * half_h);
  v.pan_y = static_cast<double>(-(y_lo + y_hi) / 2 * half_h);
  // A box of zero size (no bodies drawn) leaves the radius as it was.
  if (reach > 0) set_radius(v, reach / view_fit_fill);
}

bool view_input(view_state& v, sysrec* sys, int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags) {
  if (!sys) return false;
  if (kind == ev_keydown) {
    switch (key) {
      case 'f': view_fit(v, sys); break;
      case 'c':
        v.pan_x = v.pan_y = 0;
        // The recentre also sets a 1000 m radius, but only with toggle_o set and toggle_p clear.
        if (v.toggle_o && !v.toggle_p) v.view_radius = 1000;
        break;
      case 'o': v.toggle_o = !v.toggle_o; break;
      case 'p': v.toggle_p = !v.toggle_p; break;
      case 'l': v.show_labels = !v.show_labels; break;
      case 'b': v.show_bar = !v.show_bar; break;
      case 'x': set_radius(v, static_cast<long double>(v.view_radius) * 2); break;
      case 'z': set_radius(v, static_cast<long double>(v.view_radius) / 2); break;
      default: break;
    }
  } else if (kind == ev_btndown) {
    // One wheel step zooms by a factor of 1.1. Wheel up shrinks the radius, which zooms in.
    if (flags & kf_wheelup) set_radius(v, v.view_radius / 1.1L);
    if (flags & kf_wheeldown) set_radius(v, v.view_radius * 1.1L);
  } else if (kind == ev_move) {
    // The pixel delta times view_radius is in pan units, so with either button held the system
    // follows the mouse pixel for pixel.
    if (flags & (kf_left | kf_right)) {
      v.pan_x = static_cast<double>(v.pan_x + static_cast<long double>(x - v.drag_x) * v.view_radius);
      v.pan_y = static_cast<double>(v.pan_y + static_cast<long double>(y - v.drag_y) * v.view_radius);
    }
    // Stored on every move, so a later drag counts from the last position, not from where the
    // button went down.
    v.drag_x = x;
    v.drag_y = y;
    // Hover uses the scale and centre of the last view_draw. Later objects overwrite earlier
    // matches, so the last hit in objs wins.
    v.sel_body = nullptr;
    for (int32_t i = 1; i < sys->objcnt; ++i) {
      const vectyp& p = sys->objs[i]->obj.pos;
      int32_t bx = screen_round(static_cast<long double>(p.x) / v.view_mpp + v.view_cx);
      int32_t by = screen_round(static_cast<long double>(p.y) / v.view_mpp + v.view_cy);
      if (in_rect_wh(x + 5, y + 5, bx, by, 10, 10)) v.sel_body = sys->objs[i].get();
    }
  }
  return false;
}
