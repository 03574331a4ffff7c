// app/picture.cpp - the view and the status line of one frame.
#include "app/picture.h"

#include "base/strval.h"
#include "graphics/primitives.h"

std::string viewer_status(const sim_clock& clock) {
  return "T=" + real_str(real_str_auto, clock.time_scale) + "X (T/R changes)";
}

void viewer_draw(viewer_rec& viewer, const grctx& g, bool boxes) {
  view_draw(g, viewer.view, viewer.univ.cursys, 0, 0, g.s->width, g.s->height, boxes);
  g32_text_def(g.s, 10, g.s->height - 40, viewer_status(viewer.clock), g.font);
}

void viewer_scale_time(sim_clock& clock, bool faster) {
  // A relative slack keeps the bounds reachable by whole presses from 1.
  const long double next = faster ? clock.time_scale * 10.0L : clock.time_scale / 10.0L;
  if (next > time_scale_max * (1 + 1e-9) || next < time_scale_min * (1 - 1e-9)) return;
  clock.time_scale = static_cast<double>(next);
}
