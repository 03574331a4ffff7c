// app/picture.cpp - the view and the status line of one frame.
#include "app/picture.h"

#include "base/strval.h"
#include "graphics/graphics.h"
#include "graphics/primitives.h"
#include "view/motion.h"
#include "view/system_view.h"

univ_rec univ;

std::string viewer_status() { return "T=" + real_str(real_str_auto, time_scale) + "X (T/R changes)"; }

void viewer_draw(typspr* s, bool boxes) {
  view_draw(s, univ.cursys, 0, 0, scr_width, scr_height, boxes);
  g32_text_def(s, 10, scr_height - 40, viewer_status(), 0);
}

void viewer_scale_time(bool faster) {
  // A relative slack keeps the bounds reachable by whole presses from 1.
  const long double next = faster ? time_scale * 10.0L : time_scale / 10.0L;
  if (next > time_scale_max * (1 + 1e-9) || next < time_scale_min * (1 - 1e-9)) return;
  time_scale = static_cast<double>(next);
}
