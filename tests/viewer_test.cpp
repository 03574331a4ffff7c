#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/keys.h"
#include "app/viewer.h"
#include "graphics/font.h"
#include "graphics/display.h"
#include "view/motion.h"
#include "scoped_log.h"

namespace {

// A viewer record with a display record of its own (no window), the
// handlers' context, attached for the message sink for one test.
struct attached_viewer {
  viewer_rec v;
  disprec d;
  attached_viewer() {
    disp_init(d);
    v.disp = &d;
    d.user = &v;
    viewer_attach(&v);
  }
  ~attached_viewer() { viewer_attach(nullptr); }
};

}  // namespace

TEST(Viewer, TimeKeysActOnRelease) {
  attached_viewer a;
  mainkey(a.d, ev_keydown, 0, 0, 'r', 0);
  EXPECT_EQ(a.v.clock.time_scale, 1);
  mainkey(a.d, ev_keyup, 0, 0, 'r', 0);
  mainkey(a.d, ev_keyup, 0, 0, 'r', 0);
  EXPECT_EQ(viewer_status(a.v.clock), "T=0.01X (T/R changes)");
  mainkey(a.d, ev_keyup, 0, 0, 't', 0);
  EXPECT_EQ(viewer_status(a.v.clock), "T=0.1X (T/R changes)");
  mainkey(a.d, ev_keyup, 0, 0, 's', 0);  // s without Alt does nothing
  mainkey(a.d, ev_keydown, 0, 0, 27, 0);  // Esc acts on release only
}

TEST(Viewer, TimeScaleStaysWithinItsBounds) {
  sim_clock c;
  for (int i = 0; i < 40; ++i) viewer_scale_time(c, true);
  EXPECT_EQ(c.time_scale, 1e12);
  viewer_scale_time(c, false);
  EXPECT_EQ(c.time_scale, 1e11);
  c.time_scale = 1;
  for (int i = 0; i < 40; ++i) viewer_scale_time(c, false);
  EXPECT_NEAR(c.time_scale, 1e-12, 1e-24);
  viewer_scale_time(c, true);
  EXPECT_NEAR(c.time_scale, 1e-11, 1e-23);
}

TEST(ViewerDeathTest, EscAndAltSEndOnRelease) {
  attached_viewer a;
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
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Starting\nError: No initial star\n");
  int32_t first = top_changed(blank);
  EXPECT_GE(first, 5);
  EXPECT_LT(first, 16);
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
    typspr s{px.data(), 800, 600, 400, 300, {}, nullptr};
    keys_draw(a.v, commongr_init(&s, &font_builtin()));
  };
  std::vector<uint32_t> on(800 * 600, 0), off(800 * 600, 0);
  draw(on);
  EXPECT_EQ(on[30 * 800 + 789], col_white);  // the right edge, 10 pixels in
  EXPECT_EQ(on[30 * 800 + 790], 0u);
  EXPECT_EQ(on[5 * 800 + 700], 0u);          // the system's name stays clear
  a.v.view.toggle_o = false;
  draw(off);
  EXPECT_NE(on, off);
  mainkey(a.d, ev_keyup, 0, 0, 'h', 0);
  EXPECT_FALSE(a.v.show_keys);
  const std::string text = keys_text();
  for (const char* key : {"t / r", "f", "c", "o", "p", "h", "Esc, Alt+s"})
    EXPECT_NE(text.find(std::string("  ") + key + " "), std::string::npos) << key;
}
