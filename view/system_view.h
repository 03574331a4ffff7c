// view/system_view.h - the system drawn from above: orbit paths, bodies, the
// system's name and the two fact boxes of the body under the mouse; zoom,
// pan, recentre and hover. The view state lives for the whole run.
#pragma once
#include <cstdint>

#include "graphics/graphics.h"
#include "universe/records.h"

extern double view_radius;  // metres from the view centre to the top edge
extern double pan_x;        // pixels x view_radius, so a pan stays put in the system
extern double pan_y;
extern double view_mpp;     // metres per pixel of the last view_draw
extern int32_t view_cx;     // screen position of the primary star in the last view_draw
extern int32_t view_cy;
extern cbtyp* sel_body;     // the body under the mouse, or nullptr
extern bool toggle_o;
extern bool toggle_p;
extern int32_t drag_x;      // mouse position at the previous motion event
extern int32_t drag_y;

constexpr double view_radius_start = 2991957413820.0;  // 20 AU
// Zoom stays within these bounds: below a metre nothing is left to see and
// the scale would reach zero; beyond 1e18 m (about 100 light-years) every
// system is a dot and the way back would be endless.
constexpr double view_radius_min = 1.0;
constexpr double view_radius_max = 1e18;

void view_reset();  // the start values

// Draws the system into the area (x0, y0, w, h). `boxes` false leaves out the
// fact boxes of the hovered body (pictures made without a mouse).
void view_draw(typspr* s, sysrec* sys, int32_t x0, int32_t y0, int32_t w, int32_t h,
               bool boxes = true);
// The path of body round centre (200 points) and the body itself.
void orbit_draw(typspr* s, int32_t cx, int32_t cy, uint32_t colour, const objtype& body,
                const objtype& centre, double mpp);
// A fact box (mode 1 or 2) of body at (x, y); mode 2 ends with the distance.
void info_panel(typspr* s, const sysrec* sys, const cbtyp* body, int32_t mode, int32_t x,
                int32_t y, double dist);
// The view's keys and mouse; always false, so the caller goes on with the event.
bool view_input(sysrec* sys, int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags);
