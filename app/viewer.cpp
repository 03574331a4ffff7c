// app/viewer.cpp - frame handler, event handler and message sink of kesh.
#include "app/viewer.h"

#include <cstdio>
#include <iostream>

#include "app/keys.h"
#include "base/fpu.h"
#include "base/log.h"
#include "base/shutdown.h"
#include "base/strval.h"
#include "graphics/primitives.h"
#include "graphics/display.h"
#include "view/motion.h"
#include "view/system_view.h"

namespace {
// The one viewer reached by msg_sink and the display start and end procedures, which take no
// context; it is null until viewer_attach runs, and every use here checks it first.
viewer_rec* attached = nullptr;
}  // namespace

void viewer_attach(viewer_rec* viewer) { attached = viewer; }
viewer_rec* viewer_attached() { return attached; }

void viewer_display_init() {
  if (attached && attached->disp) disp_init(*attached->disp);
}

void viewer_display_done() {
  if (attached && attached->disp) disp_done(*attached->disp);
}

void maintim(disprec& d, double /*total*/, double frame) {
  auto* viewer = static_cast<viewer_rec*>(d.user);
  // Without a viewer or the screen lock the frame is skipped whole: nothing is drawn, unlocked or
  // flipped.
  if (!viewer || !disp_lock(d)) return;
  viewer_rec& v = *viewer;
  disp_show_cursor(1);
  ++d.frame_count;
  // Every floating-point fault of the frame (motion, orbit paths, reports)
  // ends the program through the fatal line.
  bool ok = false;
  try {
    ok = fpu_guard([&] {
      advance_time(v.univ, v.clock, frame);
      typspr& scr = d.screen_spr;
      const grctx g = commongr_init(&scr, &font_builtin());
      g32_fill(&scr, 0, 0, scr.width - 1, scr.height - 1, col_black);
      viewer_draw(v, g, true);
      if (v.show_keys) keys_draw(v, g);
      // The cursor is drawn last, as a circle of radius 100 around the mouse position, so it lies
      // on top of the picture and the key help.
      g32_circle(&scr, d.mouse_x, d.mouse_y, 100, argb(110, 255, 110, 255));
    });
  } catch (...) {
    ok = false;  // any other failure of the frame ends the program the same way
  }
  if (!ok) log_msg("WNDR", "Error in maintim", true);
  // Unlock and flip run after a failed frame too, so the lock is always given back.
  disp_unlock(d);
  disp_flip(d);
}

void mainkey(disprec& d, int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags) {
  auto* v = static_cast<viewer_rec*>(d.user);
  // The view gets each event first, and one it takes goes no further, a quit event included.
  if (v && view_input(v->view, v->univ.cursys, kind, x, y, key, flags)) return;
  if (kind == ev_quit) prog_end(exit_done);
  // The keys below act on release only.
  if (kind != ev_keyup) return;
  switch (key) {
    case 27: prog_end(exit_done);
    case 'r': if (v) viewer_scale_time(v->clock, false); break;
    case 't': if (v) viewer_scale_time(v->clock, true); break;
    case 'h': if (v) v->show_keys = !v->show_keys; break;
    case 's':
      // 's' ends the program only together with the alt flag.
      if (flags & kf_alt) prog_end(exit_done);
      break;
    default: break;
  }
}

void msg_sink(const std::string& text, const std::string& /*source*/, int32_t /*level*/) {
  std::cout << text << std::endl;
  disprec* d = attached ? attached->disp : nullptr;
  if (attached) {
    // Each message is drawn 10 pixels below the one before: with msg_line 3 it goes at y 35.
    if (d) g32_text_def(&d->screen_spr, 10, attached->msg_line * 10 + 5, text, &font_builtin());
    // The line count advances whenever a viewer is attached, even when there is no display to draw
    // on.
    ++attached->msg_line;
  }
  if (d) disp_flip(*d);
  log_msg("msg", text, false);
}
