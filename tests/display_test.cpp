// The display over SDL's dummy video driver (no window system needed): event
// translation, the frame loop's pacing and caption, fitting to a work area,
// and drawing through a surface whose rows are not width x 4 bytes apart.
#include "graphics/display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "graphics/primitives.h"

namespace {

struct event_call {
  int32_t kind, x, y;
  uint16_t key, flags;
  bool operator==(const event_call&) const = default;
};

std::vector<event_call> events;
std::vector<double> frame_args;
std::vector<double> total_args;
int32_t quit_after = 0;  // frames before the frame handler pushes a quit event
int32_t user_marker = 0;  // the handlers' context of the suite's display
int32_t foreign_calls = 0;  // handler calls that did not carry that context

void on_event(disprec& d, int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags) {
  if (d.user != &user_marker) ++foreign_calls;
  events.push_back({kind, x, y, key, flags});
}

void push_quit() {
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
}

void on_frame(disprec& d, double total, double frame) {
  if (d.user != &user_marker) ++foreign_calls;
  total_args.push_back(total);
  frame_args.push_back(frame);
  ++d.frame_count;
  if (static_cast<int32_t>(frame_args.size()) == quit_after) push_quit();
}

void push_key(bool down, SDLKey sym) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.sym = sym;
  SDL_PushEvent(&ev);
}

void push_button(bool down, uint8_t button, uint16_t x, uint16_t y) {
  SDL_Event ev{};
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.button = button;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.x = x;
  ev.button.y = y;
  SDL_PushEvent(&ev);
}

void push_motion(uint16_t x, uint16_t y) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = x;
  ev.motion.y = y;
  SDL_PushEvent(&ev);
}

class Display : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    saved_driver.reset();
    if (const char* d = std::getenv("SDL_VIDEODRIVER")) saved_driver = d;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    disp = std::make_unique<disprec>();
    disp_init(*disp);
    disp->user = &user_marker;
    disp_create(*disp, 64, 48, 32, false, "Wanderel", on_frame, on_event);
  }
  // The window closes and the driver choice goes back: no display is left
  // open for the tests after these.
  static void TearDownTestSuite() {
    disp_done(*disp);
    disp.reset();
    restore_driver(saved_driver);
  }
  static void restore_driver(const std::optional<std::string>& driver) {
    if (driver) {
      setenv("SDL_VIDEODRIVER", driver->c_str(), 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
  }
  static inline std::optional<std::string> saved_driver;
  static inline std::unique_ptr<disprec> disp;  // the suite's display
  void TearDown() override { EXPECT_EQ(foreign_calls, 0) << "a handler without its display's context"; }
  void SetUp() override {
    disp_bind(*disp, SDL_GetVideoSurface());  // a test may have bound a surface of its own
    events.clear();
    frame_args.clear();
    total_args.clear();
    quit_after = 0;
    foreign_calls = 0;
    disp->quit_flag = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
    }
  }
};

}  // namespace

TEST(DisplayFit, WindowFitsTheWorkAreaLessFiftyInStepsOfFour) {
  struct { int32_t area_w, area_h, want_w, want_h; } cases[] = {
      {1280, 984, 800, 800},  // 1280 x 1024 less a 40-pixel task bar: kept
      {1024, 738, 800, 688},  // 1024 x 768 less 30: 688, already a multiple of 4
      {853, 853, 800, 800},   // never enlarged
      {701, 699, 648, 648},   // 651 and 649 cut down to multiples of 4
      {1920, 1050, 800, 800},
  };
  for (const auto& c : cases) {
    int32_t w = 800, h = 800;
    disp_fit(&w, &h, c.area_w, c.area_h);
    EXPECT_EQ(w, c.want_w) << c.area_w;
    EXPECT_EQ(h, c.want_h) << c.area_h;
  }
}

TEST_F(Display, CreatesTheScreenSurfaceAndGeometry) {
  EXPECT_EQ(disp->scr_width, 64);
  EXPECT_EQ(disp->scr_height, 48);
  EXPECT_EQ(disp->scr_bpp, 32);
  EXPECT_EQ(disp->scr_bytes, 4);
  EXPECT_EQ(disp->screen_spr.width, 64);
  EXPECT_EQ(disp->screen_spr.height, 48);
  ASSERT_NE(disp->screen_spr.pixels, nullptr);
  EXPECT_TRUE(disp_direct(*disp));
  EXPECT_EQ(disp->screen_spr.pixels, static_cast<uint32_t*>(disp->disp_surface->pixels));
  EXPECT_EQ(disp->screen_spr.pixels[0] & 0x00FFFFFFu, 0u);  // cleared to black
  char* caption = nullptr;
  SDL_WM_GetCaption(&caption, nullptr);
  // The caption starts with the title (the suite's frame-loop tests may have
  // appended the statistics already, whatever order the tests run in).
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(std::string(caption).rfind("Wanderel", 0), 0u) << caption;
  EXPECT_TRUE(disp_lock(*disp));
  disp_unlock(*disp);
}

TEST_F(Display, KeysCarryTheirSymbolAndTheModifierFlagsOfKeyDown) {
  push_key(true, SDLK_r);
  push_key(false, SDLK_r);
  push_key(true, SDLK_LALT);
  push_key(true, SDLK_s);
  push_key(false, SDLK_s);
  push_key(false, SDLK_LALT);
  push_key(true, SDLK_RSHIFT);
  push_key(true, SDLK_LCTRL);
  push_key(false, SDLK_RSHIFT);
  push_key(false, SDLK_LCTRL);
  push_key(true, SDLK_ESCAPE);
  disp_poll_events(*disp);
  const std::vector<event_call> want = {
      {ev_keydown, 0, 0, 114, 0},      {ev_keyup, 0, 0, 114, 0},
      {ev_keydown, 0, 0, 308, kf_alt}, {ev_keydown, 0, 0, 115, kf_alt},
      {ev_keyup, 0, 0, 115, kf_alt},   {ev_keyup, 0, 0, 308, 0},
      {ev_keydown, 0, 0, 303, kf_shift}, {ev_keydown, 0, 0, 306, kf_shift | kf_ctrl},
      {ev_keyup, 0, 0, 303, kf_ctrl},  {ev_keyup, 0, 0, 306, 0},
      {ev_keydown, 0, 0, 27, 0},
  };
  EXPECT_EQ(events, want);
  EXPECT_TRUE(disp->key_down[27]);
  push_key(false, SDLK_ESCAPE);
  disp_poll_events(*disp);
}

TEST_F(Display, ButtonsMotionAndWheelSteps) {
  push_button(true, SDL_BUTTON_LEFT, 10, 20);
  push_button(false, SDL_BUTTON_LEFT, 10, 20);
  push_motion(300, 400);
  push_button(true, SDL_BUTTON_WHEELUP, 1, 2);   // nothing on the press
  push_button(false, SDL_BUTTON_WHEELUP, 1, 2);  // one step at the last motion
  push_button(true, SDL_BUTTON_RIGHT, 5, 6);
  push_button(true, SDL_BUTTON_MIDDLE, 7, 8);
  push_motion(9, 9);
  push_button(false, SDL_BUTTON_WHEELDOWN, 1, 2);
  push_button(false, SDL_BUTTON_RIGHT, 5, 6);
  push_button(false, SDL_BUTTON_MIDDLE, 7, 8);
  push_button(false, 6, 1, 1);  // other buttons are ignored
  disp_poll_events(*disp);
  const std::vector<event_call> want = {
      {ev_btndown, 10, 20, 0, kf_left},
      {ev_btnup, 10, 20, 0, 0},
      {ev_move, 300, 400, 0, 0},
      {ev_btndown, 300, 400, 0, kf_wheelup},
      {ev_btndown, 5, 6, 0, kf_right},
      {ev_btndown, 7, 8, 0, kf_right | kf_middle},
      {ev_move, 9, 9, 0, kf_right | kf_middle},
      {ev_btndown, 9, 9, 0, kf_right | kf_middle | kf_wheeldown},
      {ev_btnup, 5, 6, 0, kf_middle},
      {ev_btnup, 7, 8, 0, 0},
  };
  EXPECT_EQ(events, want);
  EXPECT_EQ(disp->mouse_x, 9);
  EXPECT_EQ(disp->mouse_y, 9);
}

TEST_F(Display, FramesArePacedAndAQuitStillGetsOneMoreFrame) {
  disp->target_fps = 20;
  disp->caption_fps = true;
  quit_after = 4;
  disp_run(*disp);
  EXPECT_TRUE(disp->quit_flag);
  ASSERT_EQ(frame_args.size(), 5u);  // the quit pushed in frame 4 is seen before frame 5
  EXPECT_EQ(events, (std::vector<event_call>{{ev_quit, 0, 0, 0, 0}}));
  for (size_t i = 0; i < frame_args.size(); ++i) {
    EXPECT_GE(frame_args[i], 0.05) << i;
    if (i > 0) {
      EXPECT_GE(total_args[i] - total_args[i - 1], 0.05 - 1e-9) << i;
    }
  }
  char* caption = nullptr;
  SDL_WM_GetCaption(&caption, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(std::regex_match(caption, std::regex(R"(Wanderel FPS=0 MDT=0\.0[5-9]\d?)")))
      << caption;
  disp->target_fps = 60;
  disp->caption_fps = false;
}

TEST_F(Display, ShortFramesReportAtLeastAMillisecond) {
  disp->target_fps = 1000000;  // period 1 us: frames follow each other at once
  quit_after = 3;
  disp_run(*disp);
  ASSERT_EQ(frame_args.size(), 4u);
  for (double f : frame_args) EXPECT_GE(f, 0.001);
  disp->target_fps = 60;
}

// A surface whose rows lie further apart than width x 4 bytes: drawing goes
// into a buffer of our own that is copied row by row into the surface.
TEST_F(Display, PaddedRowsAreDrawnThroughTheirPitch) {
  constexpr int32_t w = 5, h = 3, pitch = w * 4 + 12;
  std::vector<uint8_t> memory(pitch * h, 0xAB);
  SDL_Surface* padded = SDL_CreateRGBSurfaceFrom(memory.data(), w, h, 32, pitch, 0x00FF0000,
                                                 0x0000FF00, 0x000000FF, 0);
  ASSERT_NE(padded, nullptr);
  disp_bind(*disp, padded);
  EXPECT_FALSE(disp_direct(*disp));
  EXPECT_NE(disp->screen_spr.pixels, static_cast<uint32_t*>(padded->pixels));
  EXPECT_TRUE(disp_lock(*disp));
  g32_fill(&disp->screen_spr, 0, 0, w - 1, h - 1, 0xFF000000u);
  g32_fill(&disp->screen_spr, 1, 1, 3, 1, 0xFF112233u);
  disp_unlock(*disp);
  disp_present(*disp);
  for (int32_t y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(memory.data() + y * pitch);
    for (int32_t x = 0; x < w; ++x)
      EXPECT_EQ(row[x] & 0x00FFFFFFu, (y == 1 && x >= 1 && x <= 3) ? 0x112233u : 0u)
          << x << "," << y;
    for (int32_t b = w * 4; b < pitch; ++b) EXPECT_EQ(memory[y * pitch + b], 0xAB) << "padding";
  }

  std::vector<uint32_t> plain(w * h);
  SDL_Surface* exact = SDL_CreateRGBSurfaceFrom(plain.data(), w, h, 32, w * 4, 0x00FF0000,
                                                0x0000FF00, 0x000000FF, 0);
  disp_bind(*disp, exact);
  EXPECT_TRUE(disp_direct(*disp));
  EXPECT_EQ(disp->screen_spr.pixels, plain.data());
  disp_bind(*disp, SDL_GetVideoSurface());
  SDL_FreeSurface(padded);
  SDL_FreeSurface(exact);
}

// In a child (SDL's state and the environment here stay as they are): the
// display made with the driver named (nullptr: none named) and no DISPLAY.
static void create_without_display(const char* driver) {
  if (driver != nullptr) {
    setenv("SDL_VIDEODRIVER", driver, 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
  unsetenv("DISPLAY");
  static disprec d;
  disp_init(d);
  const bool made = disp_create(d, 64, 48, 32, false, "Wanderel", nullptr, nullptr);
  std::fprintf(stderr, "%d [%s]\n", made ? 1 : 0, disp_error(d).c_str());
  std::exit(made ? 0 : 1);
}

TEST(DisplayFailure, NoVideoFailsWithSdlsReason) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* const reason = "^0 \\[No available video device \\(DISPLAY is not set\\)\\]\n$";
  EXPECT_EXIT(create_without_display("no-such-driver"), ::testing::ExitedWithCode(1), reason);
  // Unasked, SDL would fall back to drawing text art in the terminal.
  EXPECT_EXIT(create_without_display(nullptr), ::testing::ExitedWithCode(1), reason);
  GTEST_FLAG_SET(death_test_style, style);
}
