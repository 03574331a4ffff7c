/*
 * Tests the viewer's key handling, time scaling, message sink, key overlay, and the names and
 * scale bar added to a rendered frame. Most tests build an attached_viewer, whose viewer and
 * display records point at each other and which stays attached so mainkey and msg_sink reach it
 * until its destructor detaches it. Program keys act on key-up, so these tests send ev_keyup to
 * trigger an action. The frame test starts a whole universe, then locks, builds and moves the
 * default system before drawing, and unlocks it at the end. Exit paths are checked only in death
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/keys.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "base/digest.h"
#include "base/fpu.h"
#include "base/maths.h"
#include "galaxy/locking.h"
#include "graphics/font.h"
#include "graphics/display.h"
#include "graphics/primitives.h"
#include "view/motion.h"
#include "view/objects.h"
#include "view/view_marks.h"
#include "scoped_log.h"

namespace {

// A viewer record with a display record of its own (no window), the
// handlers' context, attached for the message sink for one test.
struct attached_viewer {
  viewer_rec v;
  disprec d;
  attached_viewer() {
    // disp_init runs before the records are linked, and attaching last lets handlers reach a fully
    // set-up viewer.
    disp_init(d);
    v.disp = &d;
    d.user = &v;
    viewer_attach(&v);
  }
  // Detaching keeps later tests from reaching this destroyed record through the sink.
  ~attached_viewer() { viewer_attach(nullptr); }
};

}  // namespace

TEST(Viewer, TimeKeysActOnRelease) {
  attached_viewer a;
  mainkey(a.d, ev_keydown, 0, 0, 'r', 0);
  EXPECT_EQ(a.v.clock.time_scale, 1);
  mainkey(a.d, ev_keyup, 0, 0, 'r', 0);
  // Each release of r divides the time scale by ten: 1, then 0.1, then 0.01.
  mainkey(a.d, ev_keyup, 0, 0, 'r', 0);
  EXPECT_EQ(viewer_status(a.v.clock), "T=0.01X (T/R changes)");
  mainkey(a.d, ev_keyup, 0, 0, 't', 0);
  EXPECT_EQ(viewer_status(a.v.clock), "T=0.1X (T/R changes)");
  mainkey(a.d, ev_keyup, 0, 0, 's', 0);  // s without Alt does nothing
  mainkey(a.d, ev_keydown, 0, 0, 27, 0);  // Esc acts on release only
}

TEST(Viewer, TimeScaleStaysWithinItsBounds) {
  sim_clock c;
  // Forty tenfold steps from 1 would pass 1e12, so the scale stops there.
  for (int i = 0; i < 40; ++i) viewer_scale_time(c, true);
  EXPECT_EQ(c.time_scale, 1e12);
  viewer_scale_time(c, false);
  EXPECT_EQ(c.time_scale, 1e11);
  c.time_scale = 1;
  for (int i = 0; i < 40; ++i) viewer_scale_time(c, false);
  // NEAR, because repeated division by ten is inexact in floating point.
  EXPECT_NEAR(c.time_scale, 1e-12, 1e-24);
  viewer_scale_time(c, true);
  EXPECT_NEAR(c.time_scale, 1e-11, 1e-23);
}

TEST(ViewerDeathTest, EscAndAltSEndOnRelease) {
  attached_viewer a;
  // Each EXPECT_EXIT runs in a child process, so the exit does not end the test run.
  EXPECT_EXIT(mainkey(a.d, ev_keyup, 0, 0, 27, 0), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(mainkey(a.d, ev_keyup, 0, 0, 's', kf_alt), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(mainkey(a.d, ev_quit, 0, 0, 0, 0), ::testing::ExitedWithCode(0), "");
}

TEST(Viewer, MessagesGoToLinesTenPixelsApart) {
  attached_viewer a;
  scoped_log log("viewer_test_messages.log");  // the sink logs every message
  std::unique_ptr<uint32_t[]> px(new uint32_t[200 * 100]());
  a.d.screen_spr.pixels = px.get();
  a.d.screen_spr.width = 200;
  a.d.screen_spr.height = 100;
  // The top row a message changed.
  auto top_changed = [&](const std::vector<uint32_t>& before) {
    for (int32_t i = 0; i < 200 * 100; ++i)
      if (px[i] != before[i]) return i / 200;
    return -1;
  };
  testing::internal::CaptureStdout();
  std::vector<uint32_t> blank(px.get(), px.get() + 200 * 100);
  msg_sink("Starting", "Wanderel", 0);
  std::vector<uint32_t> after_first(px.get(), px.get() + 200 * 100);
  msg_sink("Error: No initial star", "Wanderel", 0);
  // The sink also prints each message to standard output with a newline.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Starting\nError: No initial star\n");
  int32_t first = top_changed(blank);
  EXPECT_GE(first, 5);
  EXPECT_LT(first, 16);
  // Against the screen after the first message, the second message starts ten rows lower, at 15 to
  // 25 instead of 5 to 15.
  int32_t second = top_changed(after_first);
  EXPECT_GE(second, 15);
  EXPECT_LT(second, 26);
  EXPECT_EQ(a.v.msg_line, 2);
}

TEST(Viewer, KeyHShowsAndHidesTheKeyOverlayWithTheSwitches) {
  attached_viewer a;
  mainkey(a.d, ev_keydown, 0, 0, 'h', 0);
  EXPECT_FALSE(a.v.show_keys);  // on release, as the other keys of the program
  mainkey(a.d, ev_keyup, 0, 0, 'h', 0);
  EXPECT_TRUE(a.v.show_keys);
  // The overlay sits at the top right, framed in white, and tells the switches.
  auto draw = [&](std::vector<uint32_t>& px) {
    // An 800 by 600 sprite centred at (400, 300), drawn into the caller's vector.
    typspr s{px.data(), 800, 600, 400, 300, {}, nullptr};
    keys_draw(a.v, commongr_init(&s, &font_builtin()));
  };
  std::vector<uint32_t> on(800 * 600, 0), off(800 * 600, 0);
  draw(on);
  EXPECT_EQ(on[30 * 800 + 789], col_white);  // the right edge, 10 pixels in
  EXPECT_EQ(on[30 * 800 + 790], 0u);
  EXPECT_EQ(on[5 * 800 + 700], 0u);          // the system's name stays clear
  // Changing switch o changes the overlay's text, so the two frames must differ.
  a.v.view.toggle_o = false;
  draw(off);
  EXPECT_NE(on, off);
  mainkey(a.d, ev_keyup, 0, 0, 'h', 0);
  EXPECT_FALSE(a.v.show_keys);
  const std::string text = keys_text();
  // Each key must appear after two spaces and before a space, as a line of the key list.
  for (const char* key : {"t / r", "f", "c", "o", "p", "l", "b", "h", "Esc, Alt+s"})
    EXPECT_NE(text.find(std::string("  ") + key + " "), std::string::npos) << key;
}

TEST(Viewer, KeysLAndBAddNamesAndAScaleBarToTheFrame) {
  viewer_rec v;
  startup_universe(v.univ);
  sysrec* sys = startup_find(v.univ, default_code);
  ASSERT_NE(sys, nullptr);
  v.univ.cursys = sys;
  // The system is locked before its display objects are built and moved, and it is unlocked at the
  // end of the test.
  sys_lock(sys);
  view_build(sys, sim_start_time);
  ASSERT_TRUE(fpu_guard([&] { move_system(sys, sim_start_time); }));
  // The frame kesh-cli render draws: view and status line, no mouse.
  auto frame = [&] {
    std::vector<uint32_t> px(800 * 800);
    typspr s{px.data(), 800, 800, 400, 400, {}, nullptr};
    g32_fill(&s, 0, 0, 799, 799, col_black);
    EXPECT_TRUE(fpu_guard([&] { viewer_draw(v, commongr_init(&s, &font_builtin()), false); }));
    return px;
  };
  auto rgb_digest = [](const std::vector<uint32_t>& px) {
    std::string rgb;
    // Only the red, green and blue bytes are hashed; the top byte of each pixel is dropped.
    for (uint32_t c : px) rgb += {char(c >> 16), char(c >> 8), char(c)};
    return dig_sha256(rgb);
  };
  // Keys go straight to view_input as key-down events, not through mainkey.
  auto key = [&](uint16_t k) { view_input(v.view, sys, ev_keydown, 0, 0, k, 0); };
  const std::vector<uint32_t> off = frame();
  // Switched off, the frame is the viewer's own, pixel for pixel.
  EXPECT_EQ(rgb_digest(off), "c685a0012d4a0506031aea695ae04136d7d27c118de1a0060b21076592b23ce3");

  key('l');
  const std::vector<uint32_t> named = frame();
  // Each key toggles its switch, so a second press must bring the frame back exactly to off.
  key('l');
  key('b');
  const std::vector<uint32_t> barred = frame();
  key('b');
  EXPECT_EQ(frame(), off);
  // Names add only their grey text; the first planet's name stands right of it.
  int32_t grey = 0;
  for (size_t i = 0; i < off.size(); ++i)
    if (named[i] != off[i]) {
      EXPECT_EQ(named[i], view_label_colour) << i % 800 << "," << i / 800;
      ++grey;
    }
  EXPECT_GT(grey, 40);
  const objtype* planet = nullptr;
  for (int32_t i = 1; i < sys->objcnt && !planet; ++i)
    if (sys->objs[i]->obj.kind == ok_planet) planet = &sys->objs[i]->obj;
  ASSERT_NE(planet, nullptr);
  // Screen position is metres divided by metres per pixel plus the view centre, and the radius has
  // a minimum of 2 pixels.
  const int32_t bx = static_cast<int32_t>(std::lround(planet->pos.x / v.view.view_mpp)) + v.view.view_cx;
  const int32_t by = static_cast<int32_t>(std::lround(planet->pos.y / v.view.view_mpp)) + v.view.view_cy;
  const int32_t r = std::max(static_cast<int32_t>(std::lround(planet->rad / v.view.view_mpp)), 2);
  std::vector<uint32_t> want = off;
  typspr w{want.data(), 800, 800, 400, 400, {}, nullptr};
  // The expected label is drawn r + 3 pixels right of the centre and 5 pixels up, over a copy of
  // the plain frame.
  g32_text(&w, bx + r + 3, by - 5, planet->name, &font_builtin(), view_label_colour);
  for (int32_t y = by - 5; y <= by + 5; ++y)
    for (int32_t x = bx + r + 3; x < bx + r + 3 + text_width(planet->name); ++x)
      EXPECT_EQ(named[y * 800 + x], want[y * 800 + x]) << planet->name << " at " << x << "," << y;
  // The bar adds white at the bottom right only: its line, ticks and label.
  int32_t white = 0;
  for (size_t i = 0; i < off.size(); ++i)
    if (barred[i] != off[i]) {
      EXPECT_EQ(barred[i], view_bar_colour);
      // Every changed pixel lies at x 560 or more and y 740 or more, the bottom-right corner.
      EXPECT_GE(int32_t(i % 800), 560);
      EXPECT_GE(int32_t(i / 800), 740);
      ++white;
    }
  EXPECT_GT(white, 100);
  sys_unlock(sys);
}

TEST(Viewer, ScaleBarIsARoundLengthInAUkmOrM) {
  // Cases cross the unit switches. 1.5e10 m still holds 0.1 AU, but 1.4e10 m does not and falls to
  // 1e10 m, shown in km. Lengths under 1000 m are shown in m, and 0 gives an empty label.
  struct {
    double max_m;
    double metres;
    const char* label;
  } cases[] = {
      {3e11, 2 * astro_unit, "2 AU"},          {1.5e10, 0.1 * astro_unit, "0.1 AU"},
      {1.4e10, 1e10, "10000000 km"},           {7e6, 5e6, "5000 km"},
      {999.0, 500, "500 m"},                   {1000.0, 1000, "1 km"},
      {0.3, 0.2, "0.2 m"},                     {1e17, 5e5 * astro_unit, "500000 AU"},
      {astro_unit, astro_unit, "1 AU"},        {0, 0, ""},
  };
  for (auto c : cases) {
    const view_bar bar = view_bar_length(c.max_m);
    // The tolerance is relative, so it scales from 0.2 m up to 500000 AU.
    EXPECT_NEAR(bar.metres, c.metres, c.metres * 1e-12) << c.max_m;
    EXPECT_EQ(bar.label, c.label) << c.max_m;
    // The bar is never longer than the length it must fit in.
    EXPECT_LE(bar.metres, c.max_m) << c.max_m;
  }
}
