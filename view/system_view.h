// view/system_view.h - the system drawn from above: orbit paths, bodies, the
// system's name and the two fact boxes of the body under the mouse; zoom,
// pan, recentre and hover, on a view state the caller owns.
#pragma once
#include <cstdint>

#include "graphics/drawing.h"
#include "universe/records.h"

constexpr double view_radius_start = 2991957413820.0;  // 20 AU
// Zoom stays within these bounds: below a metre nothing is left to see and
// the scale would reach zero; beyond 1e18 m (about 100 light-years) every
// system is a dot and the way back would be endless.
constexpr double view_radius_min = 1.0;
constexpr double view_radius_max = 1e18;

// The state of one view: zoom, pan, the hovered body, the toggles, and what
// the last view_draw placed (its scale and the primary star's position).
struct view_state {
  double view_radius = view_radius_start;  // metres from the view centre to the top edge
  double pan_x = 0;  // pixels x view_radius, so a pan stays put in the system
  double pan_y = 0;
  double view_mpp = 1;    // metres per pixel of the last view_draw
  int32_t view_cx = 0;    // screen position of the primary star in the last view_draw
  int32_t view_cy = 0;
  cbtyp* sel_body{};      // the body under the mouse, or nullptr
  bool toggle_o = true;
  bool toggle_p = false;
  bool show_labels = false;  // key l: the planets' and moons' names beside them
  bool show_bar = false;     // key b: a scale bar
  int32_t drag_x = 0;     // mouse position at the previous motion event
  int32_t drag_y = 0;
  int32_t area_w = 0;     // size of the area of the last view_draw (0 before the first)
  int32_t area_h = 0;
};

// The share of the area's half-height (and half-width) the orbits fill after
// the key f: a margin keeps every path whole on the screen.
constexpr double view_fit_fill = 0.9;

void view_reset(view_state& v);  // the start values

// Draws the system into the area (x0, y0, w, h) of the context's surface;
// orbit paths are clipped to the surface. `boxes` false leaves out the fact boxes of the
// hovered body (pictures made without a mouse).
void view_draw(const grctx& g, view_state& v, sysrec* sys, int32_t x0, int32_t y0, int32_t w, int32_t h,
               bool boxes = true);
// The path of body round centre (200 points, those on the surface joined)
// and the body itself.
void orbit_draw(const grctx& g, int32_t cx, int32_t cy, uint32_t colour, const objtype& body,
                const objtype& centre, double mpp);
// A fact box (mode 1 or 2) of body at (x, y); mode 2 ends with the distance.
void info_panel(const grctx& g, const sysrec* sys, const cbtyp* body, int32_t mode, int32_t x,
                int32_t y, double dist);
// The key f: pans and zooms so that every orbit path and the primary star lie
// inside the area of the last view_draw, their extent centred. Nothing
// changes when a path cannot be computed.
void view_fit(view_state& v, sysrec* sys);
// The view's keys and mouse; always false, so the caller goes on with the event.
bool view_input(view_state& v, sysrec* sys, int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags);
