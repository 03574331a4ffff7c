// app/viewer.cpp - frame handler, event handler and message sink of kesh.
#include "app/viewer.h"

#include <cstdio>
#include <iostream>

#include "base/fpu.h"
#include "base/log.h"
#include "base/shutdown.h"
#include "base/strval.h"
#include "graphics/primitives.h"
#include "graphics/display.h"
#include "view/motion.h"
#include "view/system_view.h"

namespace {
viewer_rec* attached = nullptr;
}  // namespace

void viewer_attach(viewer_rec* viewer) { attached = viewer; }
viewer_rec* viewer_attached() { return attached; }

void maintim(double /*total*/, double frame) {
  if (!attached || !disp_lock()) return;
  viewer_rec& v = *attached;
  disp_show_cursor(1);
  ++frame_count;
  // Every floating-point fault of the frame (motion, orbit paths, reports)
  // ends the program through the fatal line.
  bool ok = false;
  try {
    ok = fpu_guard([&] {
      advance_time(v.univ, v.clock, frame);
      g32_fill(&screen_spr, 0, 0, screen_spr.width - 1, screen_spr.height - 1, col_black);
      viewer_draw(v, &screen_spr, true);
      g32_circle(&screen_spr, mouse_x, mouse_y, 100, argb(110, 255, 110, 255));
    });
  } catch (...) {
    ok = false;  // any other failure of the frame ends the program the same way
  }
  if (!ok) log_msg("WNDR", "Error in maintim", true);
  disp_unlock();
  disp_flip();
}

void mainkey(int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags) {
  if (attached && view_input(attached->view, attached->univ.cursys, kind, x, y, key, flags)) return;
  if (kind == ev_quit) prog_end(exit_done);
  if (kind != ev_keyup) return;
  switch (key) {
    case 27: prog_end(exit_done);
    case 'r': if (attached) viewer_scale_time(attached->clock, false); break;
    case 't': if (attached) viewer_scale_time(attached->clock, true); break;
    case 's':
      if (flags & kf_alt) prog_end(exit_done);
      break;
    default: break;
  }
}

void msg_sink(const std::string& text, const std::string& /*source*/, int32_t /*level*/) {
  std::cout << text << std::endl;
  if (attached) {
    g32_text_def(&screen_spr, 10, attached->msg_line * 10 + 5, text, 0);
    ++attached->msg_line;
  }
  disp_flip();
  log_msg("msg", text, false);
}
