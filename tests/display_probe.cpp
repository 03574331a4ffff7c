// A small window program for tests/display_test.sh and tools/screenshot.sh:
// opens the display as the viewer does ("Wanderel", 800 x 800, 20 frames a
// second, caption statistics), prints every event and every frame to
// standard output, and draws a test picture with the primitives and the font.
//   display_probe [--seconds N]   ends after N seconds (default 10), or on Esc
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/shutdown.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/primitives.h"
#include "graphics/display.h"

namespace {

double run_seconds = 10;
const auto started = std::chrono::steady_clock::now();

int64_t elapsed_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               started)
      .count();
}

void on_event(disprec& /*d*/, int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags) {
  std::printf("event %d %d %d %u %04x\n", kind, x, y, key, flags);
  std::fflush(stdout);
  if (kind == ev_quit || (kind == ev_keydown && key == 27)) prog_end(0);
}

void draw_picture(disprec& d, double total) {
  typspr* s = &d.screen_spr;
  grctx g = commongr_init(s, &font_builtin());
  const int32_t w = s->width, h = s->height;
  const int32_t cx = w / 2, cy = h / 2 + 40;
  g32_fill(s, 0, 0, w - 1, h - 1, col_black);
  // A small system: orbits, bodies, a moving planet with a moon.
  static const uint32_t orbit = argb(60, 70, 110, 255);
  for (int32_t r : {60, 110, 170, 250, 330}) g32_circle(s, cx, cy, r, orbit);
  g32_circle(s, cx, cy, 14, col_yellow);
  g32_circle(s, cx, cy, 9, col_orange);
  g32_fill(s, cx - 3, cy - 3, cx + 3, cy + 3, col_yellow);
  const int32_t px = cx + 170, py = cy;
  g32_circle(s, px, py, 6, col_green);
  g32_circle(s, px, py, 22, argb(40, 110, 40, 255));
  g32_fill(s, px + 21, py - 2, px + 24, py + 1, col_white);
  gr_text_centred(g, px, py + 10, "2Abcqc3BOx42 2", col_green);
  g32_circle(s, cx - 250, cy, 4, argb(110, 255, 110, 255));
  gr_text_centred(g, cx - 250, cy + 8, "2Abcqc3BOx42 4", argb(110, 255, 110, 255));
  // Lines: a fan of Bresenham lines and a cross hair at the mouse.
  for (int32_t i = 0; i <= 12; ++i)
    g32_line(s, 20, h - 60, 20 + i * 15, h - 60 - (12 - i) * 15, argb(255, 128, 0, 255));
  g32_circle(s, d.mouse_x, d.mouse_y, 8, col_white);
  // A box of facts over the picture, blended.
  fill_blend(s, w - 330, 40, 310, 150, argb(20, 40, 90, 255), 0.75f);
  g32_frame_wh(s, w - 330, 40, 310, 150, col_white);
  const char* facts[] = {
      "Planet 2Abcqc3BOx42 2",  "Type: Terran, Size: 12756 km", "Density: 5.5 E. d.",
      "Gravity: 1g, Mass: 1 E.m.", "P:1 atm | O:0.21 atm | ML:3", "W:70% I:3% C:50% A:0.3",
      "!@#$%&*()-=+\\/;:<>?.,",   "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!  \xA8\xB8 \xC9\xE9",
  };
  int32_t y = 48;
  for (const char* line : facts) {
    gr_text(g, w - 320, y, line, col_white);
    y += 17;
  }
  // The whole sheet's characters in rows, and the title.
  g32_text(s, 20, 20, "1234567890 qwertyuiop asdfghjklz xcvbnm", g.font, col_yellow);
  g32_text(s, 20, 36, "QWERTYUIOP ASDFGHJKL ZXCVBNM", g.font, col_yellow);
  g32_text(s, 20, 52,
           "\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xFA \xF4\xFB\xE2\xE0\xEF\xF0\xEE\xEB"
           "\xE4\xE6\xFD \xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE\xB8",
           g.font, col_yellow);
  g32_text(s, 20, 68,
           "\xC9\xD6\xD3\xCA\xC5\xCD\xC3\xD8\xD9\xC7\xD5\xDA \xD4\xDB\xC2\xC0\xCF\xD0\xCE\xCB"
           "\xC4\xC6\xDD \xDF\xD7\xD1\xCC\xC8\xD2\xDC\xC1\xDE\xA8",
           g.font, col_yellow);
  g.gr_text_colour = col_red;
  gr_text_centred_def(g, cx, 100, "Wanderel");
  g32_frame(s, 0, 0, w - 1, h - 1, argb(128, 128, 128, 255));
  char status[64];
  std::snprintf(status, sizeof status, "T=%.1fs (T/R changes)", total);
  g32_text_def(s, 10, h - 40, status, g.font);
}

void on_frame(disprec& d, double total, double frame) {
  std::printf("frame %lld %.6f %.6f\n", static_cast<long long>(elapsed_us()), total, frame);
  std::fflush(stdout);
  if (total >= run_seconds) prog_end(0);
  if (!disp_lock(d)) return;
  disp_show_cursor(1);
  ++d.frame_count;
  draw_picture(d, total);
  disp_unlock(d);
  disp_flip(d);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--seconds") == 0) run_seconds = std::atof(argv[i + 1]);
  font_builtin();
  static disprec disp;  // lives through prog_end
  disp_init(disp);
  if (!disp_create(disp, 800, 800, 32, false, "Wanderel", on_frame, on_event)) {
    std::fprintf(stderr, "display_probe: %s\n", disp_error(disp).c_str());
    prog_end(1);
  }
  disp.fill_hook32 = fill_blend;
  disp.caption_fps = true;
  disp.target_fps = 20;
  std::printf("window %d %d\n", disp.scr_width, disp.scr_height);
  std::fflush(stdout);
  disp_run(disp);
  prog_end(0);
}
