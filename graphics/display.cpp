// graphics/display.cpp - the window, the frame loop and input translation.
#include "graphics/display.h"

#include <SDL.h>

#include <cstdlib>

#include "base/shutdown.h"
#include "base/strval.h"
#include "base/tim.h"
#include "graphics/platform.h"

namespace {

// The 8-bit palette: 3 bits of red, 3 of green, 2 of blue.
constexpr std::array<uint8_t, 768> make_palette_table() {
  std::array<uint8_t, 768> t{};
  for (int32_t i = 0; i < 256; ++i) {
    t[3 * i] = static_cast<uint8_t>((i >> 5) * 255 / 7);
    t[3 * i + 1] = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
    t[3 * i + 2] = static_cast<uint8_t>((i & 3) * 255 / 3);
  }
  return t;
}
constexpr std::array<uint8_t, 768> palette_table = make_palette_table();

void release_shadow(disprec& d) {
  if (d.shadow_surface != nullptr) SDL_FreeSurface(d.shadow_surface);
  d.shadow_surface = nullptr;
  d.shadow.clear();
  d.shadow.shrink_to_fit();
}

// Fills the whole screen with r, g, b: the SDL surface, and the buffer when
// drawing goes through one.
void clear_screen(disprec& d, uint8_t r, uint8_t g, uint8_t b) {
  SDL_FillRect(d.disp_surface, nullptr, SDL_MapRGB(d.disp_surface->format, r, g, b));
  if (!d.direct) std::fill(d.shadow.begin(), d.shadow.end(), argb(r, g, b, 255));
}

void send(disprec& d, int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags) {
  if (d.on_event != nullptr) d.on_event(d, kind, x, y, key, flags);
}

void translate(disprec& d, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      send(d, ev_quit, 0, 0, 0, 0);
      d.quit_flag = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const auto sym = static_cast<uint16_t>(ev.key.keysym.sym & 0xFFFF);
      d.key_down[sym] = ev.type == SDL_KEYDOWN;
      send(d, ev.type == SDL_KEYDOWN ? ev_keydown : ev_keyup, 0, 0, sym, disp_flags(d));
      break;
    }
    case SDL_MOUSEMOTION:
      d.mouse_x = ev.motion.x;
      d.mouse_y = ev.motion.y;
      send(d, ev_move, ev.motion.x, ev.motion.y, 0, disp_flags(d));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      const uint8_t button = ev.button.button;
      bool* state = button == SDL_BUTTON_LEFT     ? &d.mouse_left
                    : button == SDL_BUTTON_RIGHT  ? &d.mouse_right
                    : button == SDL_BUTTON_MIDDLE ? &d.mouse_middle
                                                  : nullptr;
      if (state != nullptr) {
        *state = down;
        send(d, down ? ev_btndown : ev_btnup, ev.button.x, ev.button.y, 0, disp_flags(d));
      } else if (!down && (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN)) {
        // One wheel step, told on the release, at the last motion position.
        const uint16_t wheel = button == SDL_BUTTON_WHEELUP ? kf_wheelup : kf_wheeldown;
        send(d, ev_btndown, d.mouse_x, d.mouse_y, 0, static_cast<uint16_t>(disp_flags(d) | wheel));
      }
      break;
    }
    default:
      break;  // activation, focus and the rest change nothing
  }
}

// SDL's video start. A driver the user names in SDL_VIDEODRIVER is the only
// one tried; otherwise SDL's drivers in SDL's order but the terminal ones
// (caca, aalib), which would draw the window as text art over the console
// report and hold the terminal. False, with the reason in d.failure, when
// none starts.
bool video_start(disprec& d, const std::string& x_reason) {
  static constexpr const char* drivers[] = {"x11", "dga", "fbcon", "directfb", "svgalib", "ggi"};
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  bool started = false;
  if (asked != nullptr && *asked != '\0') {
    started = SDL_Init(SDL_INIT_VIDEO) >= 0;
  } else {
    for (const char* driver : drivers) {
      setenv("SDL_VIDEODRIVER", driver, 1);
      started = SDL_Init(SDL_INIT_VIDEO) >= 0;
      if (started) break;
    }
    unsetenv("SDL_VIDEODRIVER");
  }
  if (started) return true;
  d.failure = SDL_GetError();
  if (!x_reason.empty()) d.failure += " (" + x_reason + ")";
  return false;
}

// The modes, the work area, the window's size and place, and the video mode:
// the display surface, or nullptr when no mode can be set.
SDL_Surface* open_window(disprec& d, bool fullscreen) {
  bool any_size = false;
  d.disp_modes = plat_display_modes(&any_size);
  bool full = fullscreen && any_size;
  for (const dispmode& m : d.disp_modes)
    if (m.width == d.scr_width && m.height == d.scr_height) full = fullscreen;

  int32_t area_w = 0;
  int32_t area_h = 0;
  const bool have_area = !full && plat_work_area(&area_w, &area_h);
  if (have_area) disp_fit(&d.scr_width, &d.scr_height, area_w, area_h);

  // At the top edge, centred on the work area's width (left edge when unknown).
  if (fullscreen) {
    setenv("SDL_VIDEO_CENTERED", "1", 1);
  } else {
    const int32_t x = have_area ? area_w / 2 - d.scr_width / 2 : 0;
    const std::string pos = int_str(x) + ",0";
    setenv("SDL_VIDEO_WINDOW_POS", pos.c_str(), 1);
    unsetenv("SDL_VIDEO_CENTERED");
  }
  SDL_EnableUNICODE(1);

  Uint32 flags = SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF;
  if (full) flags |= SDL_FULLSCREEN;
  return SDL_SetVideoMode(d.scr_width, d.scr_height, d.scr_bpp, flags);
}

}  // namespace

void disp_init(disprec& d) {
  // The caller's context stays, and so does the timer slot (slots are never
  // given back: a record keeps the one it took).
  void* user = d.user;
  const int32_t slot = d.tim_slot;
  d = disprec{};
  d.user = user;
  d.tim_slot = slot;
  for (int32_t i = 0; i < 256; ++i)
    d.disp_palette[i] = argb(palette_table[3 * i], palette_table[3 * i + 1],
                             palette_table[3 * i + 2], 255);
}

void disp_done(disprec& d) {
  release_shadow(d);
  // The window closes here, and every field of the display is back at its
  // start, so a later disp_create (a test's) finds nothing of this one.
  if (d.disp_surface != nullptr) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  disp_init(d);
}

uint16_t disp_flags(const disprec& d) {
  uint16_t f = 0;
  if (d.key_down[SDLK_RSHIFT] || d.key_down[SDLK_LSHIFT]) f |= kf_shift;
  if (d.key_down[SDLK_RALT] || d.key_down[SDLK_LALT]) f |= kf_alt;
  if (d.key_down[SDLK_RCTRL] || d.key_down[SDLK_LCTRL]) f |= kf_ctrl;
  if (d.mouse_left) f |= kf_left;
  if (d.mouse_right) f |= kf_right;
  if (d.mouse_middle) f |= kf_middle;
  return f;
}

void disp_fit(int32_t* width, int32_t* height, int32_t area_width, int32_t area_height) {
  const int32_t w = (area_width - 50) / 4 * 4;  // toward zero, as the window's sides are
  const int32_t h = (area_height - 50) / 4 * 4;
  if (w < *width) *width = w;
  if (h < *height) *height = h;
}

void disp_bind(disprec& d, SDL_Surface* surface) {
  release_shadow(d);
  d.disp_surface = surface;
  d.scr_width = surface->w;
  d.scr_height = surface->h;
  typspr& scr = d.screen_spr;
  scr.width = surface->w;
  scr.height = surface->h;
  scr.centre_x = surface->w / 2;
  scr.centre_y = surface->h / 2;
  const SDL_PixelFormat* f = surface->format;
  d.direct = f->BytesPerPixel == 4 && surface->pitch == surface->w * 4 &&
             f->Rmask == 0x00FF0000 && f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF;
  if (d.direct) {
    scr.pixels = static_cast<uint32_t*>(surface->pixels);
    return;
  }
  d.shadow.assign(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h), col_black);
  d.shadow_surface = SDL_CreateRGBSurfaceFrom(d.shadow.data(), surface->w, surface->h, 32,
                                              surface->w * 4, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                              0);
  scr.pixels = d.shadow.data();
}

bool disp_direct(const disprec& d) { return d.direct; }

void disp_present(disprec& d) {
  if (d.direct || d.shadow_surface == nullptr || d.disp_surface == nullptr) return;
  SDL_BlitSurface(d.shadow_surface, nullptr, d.disp_surface, nullptr);
}

bool disp_create(disprec& d, int32_t width, int32_t height, int32_t bpp, bool fullscreen,
                 const std::string& caption, frame_proc frame, event_proc event) {
  d.scr_width = width;
  d.scr_height = height;
  d.scr_bpp = bpp;
  d.title = caption;
  d.on_frame = frame;
  d.on_event = event;
  d.quit_flag = false;
  d.frame_count = 0;
  d.fps_value = 0;
  d.disp_surface = nullptr;
  d.failure.clear();

  // SDL's own end runs once at exit, whichever display registers it first.
  [[maybe_unused]] static const bool quit_registered = std::atexit(SDL_Quit) == 0;

  // The X connection is held until the window exists (see plat_x_hold).
  const std::string x_reason = plat_x_hold();
  SDL_Surface* surface = nullptr;
  if (video_start(d, x_reason)) {
    surface = open_window(d, fullscreen);
    if (surface == nullptr) d.failure = SDL_GetError();
  }
  plat_x_release();
  if (surface == nullptr) return false;
  disp_bind(d, surface);
  d.scr_bytes = (d.scr_bpp >= 8) + (d.scr_bpp >= 16) + (d.scr_bpp >= 24) + (d.scr_bpp >= 32);

  clear_screen(d, 1, 1, 1);
  SDL_Color colours[256];
  for (int32_t i = 0; i < 256; ++i)
    colours[i] = {palette_table[3 * i], palette_table[3 * i + 1], palette_table[3 * i + 2], 0};
  SDL_SetColors(surface, colours, 0, 256);
  disp_set_caption(d.title);

  const bool must_lock = d.direct && SDL_MUSTLOCK(surface);
  if (must_lock && SDL_LockSurface(surface) < 0) return true;
  clear_screen(d, 0, 0, 0);
  if (must_lock) SDL_UnlockSurface(surface);
  disp_present(d);
  SDL_Flip(surface);
  if (d.direct) d.screen_spr.pixels = static_cast<uint32_t*>(surface->pixels);
  return true;
}

const std::string& disp_error(const disprec& d) { return d.failure; }

void disp_run(disprec& d) {
  if (d.tim_slot < 0) d.tim_slot = tim_alloc();  // one slot for every run of the loop
  const int32_t slot = d.tim_slot;
  tim_start(slot);
  const int64_t t0 = tim_us(slot);
  int64_t prev = 0;
  int64_t last_rate = 0;
  int64_t last_caption = 0;
  int64_t last_call = -1000000000;
  while (!d.quit_flag) {
    const int64_t period = 1000000 / (d.target_fps > 0 ? d.target_fps : 1);
    int64_t now = tim_us(slot);
    while (now - prev < period) {
      plat_sleep_ms(1);
      now = tim_us(slot);
    }
    const int64_t frame_us = now - prev;
    prev = now;
    now = tim_us(slot);
    if (now - last_rate >= 1000000) {
      d.fps_value = d.frame_count;
      d.frame_count = 0;
      last_rate = now;
    }
    now = tim_us(slot);
    if (now - last_caption >= 100000) {
      if (d.caption_fps)
        disp_set_caption(d.title + " FPS=" + int_str(d.fps_value) +
                         " MDT=" + real_str(real_str_auto, static_cast<double>(frame_us) / 1e6));
      last_caption = now;
    }
    disp_poll_events(d);
    // Event translation and the flip take varying time; the handler's calls
    // keep the frame period between them all the same.
    now = tim_us(slot);
    while (now - last_call < period) {
      plat_sleep_ms(1);
      now = tim_us(slot);
    }
    last_call = now;
    const double total = static_cast<double>(now - t0) / 1e6;
    double frame = static_cast<double>(frame_us) / 1e6;
    if (frame < 0.001) frame = 0.001;
    if (d.on_frame != nullptr) d.on_frame(d, total, frame);
  }
}

void disp_poll_events(disprec& d) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) translate(d, ev);
  disp_flip(d);
}

void disp_flip(disprec& d) {
  if (d.disp_surface == nullptr) return;
  disp_present(d);
  SDL_Flip(d.disp_surface);
  if (d.direct) d.screen_spr.pixels = static_cast<uint32_t*>(d.disp_surface->pixels);
}

bool disp_lock(disprec& d) {
  if (d.disp_surface == nullptr) return false;
  // Through the buffer, drawing touches no SDL memory: nothing to lock.
  if (!d.direct || !SDL_MUSTLOCK(d.disp_surface)) return true;
  d.locked = SDL_LockSurface(d.disp_surface) == 0;
  if (d.locked) d.screen_spr.pixels = static_cast<uint32_t*>(d.disp_surface->pixels);
  return d.locked;
}

void disp_unlock(disprec& d) {
  if (d.disp_surface != nullptr && d.locked) SDL_UnlockSurface(d.disp_surface);
  d.locked = false;
}

void disp_show_cursor(int32_t toggle) { SDL_ShowCursor(toggle); }

void disp_set_caption(const std::string& text) { SDL_WM_SetCaption(text.c_str(), nullptr); }
