// graphics/display.cpp - the window, the frame loop and input translation.
#include "graphics/display.h"

#include <SDL.h>

#include <cstdlib>

#include "base/shutdown.h"
#include "base/strval.h"
#include "base/tim.h"
#include "graphics/platform.h"

typspr screen_spr;
SDL_Surface* disp_surface = nullptr;
int32_t target_fps = 60;
bool caption_fps = false;
int32_t frame_count = 0;
int32_t fps_value = 0;
int32_t mouse_x = 0;
int32_t mouse_y = 0;
std::array<bool, 65536> key_down{};
bool mouse_left = false;
bool mouse_right = false;
bool mouse_middle = false;
bool quit_flag = false;
std::vector<dispmode> disp_modes;
fill_proc fill_hook8 = nullptr;
fill_proc fill_hook32 = nullptr;
std::array<uint32_t, 256> disp_palette{};

namespace {

std::string title;
frame_proc on_frame = nullptr;
event_proc on_event = nullptr;

// The buffer screen_spr draws into when the surface's rows are not
// width x 4 bytes apart, and an SDL view of it that disp_present blits.
bool direct = true;
std::vector<uint32_t> shadow;
SDL_Surface* shadow_surface = nullptr;
bool locked = false;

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

void release_shadow() {
  if (shadow_surface != nullptr) SDL_FreeSurface(shadow_surface);
  shadow_surface = nullptr;
  shadow.clear();
  shadow.shrink_to_fit();
}

// Fills the whole screen with r, g, b: the SDL surface, and the buffer when
// drawing goes through one.
void clear_screen(uint8_t r, uint8_t g, uint8_t b) {
  SDL_FillRect(disp_surface, nullptr, SDL_MapRGB(disp_surface->format, r, g, b));
  if (!direct) std::fill(shadow.begin(), shadow.end(), argb(r, g, b, 255));
}

void send(int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags) {
  if (on_event != nullptr) on_event(kind, x, y, key, flags);
}

void translate(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      send(ev_quit, 0, 0, 0, 0);
      quit_flag = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const auto sym = static_cast<uint16_t>(ev.key.keysym.sym & 0xFFFF);
      key_down[sym] = ev.type == SDL_KEYDOWN;
      send(ev.type == SDL_KEYDOWN ? ev_keydown : ev_keyup, 0, 0, sym, disp_flags());
      break;
    }
    case SDL_MOUSEMOTION:
      mouse_x = ev.motion.x;
      mouse_y = ev.motion.y;
      send(ev_move, ev.motion.x, ev.motion.y, 0, disp_flags());
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      const uint8_t button = ev.button.button;
      bool* state = button == SDL_BUTTON_LEFT     ? &mouse_left
                    : button == SDL_BUTTON_RIGHT  ? &mouse_right
                    : button == SDL_BUTTON_MIDDLE ? &mouse_middle
                                                  : nullptr;
      if (state != nullptr) {
        *state = down;
        send(down ? ev_btndown : ev_btnup, ev.button.x, ev.button.y, 0, disp_flags());
      } else if (!down && (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN)) {
        // One wheel step, told on the release, at the last motion position.
        const uint16_t wheel = button == SDL_BUTTON_WHEELUP ? kf_wheelup : kf_wheeldown;
        send(ev_btndown, mouse_x, mouse_y, 0, static_cast<uint16_t>(disp_flags() | wheel));
      }
      break;
    }
    default:
      break;  // activation, focus and the rest change nothing
  }
}

}  // namespace

void disp_init() {
  target_fps = 60;
  scr_bpp = 8;
  fill_hook8 = nullptr;
  fill_hook32 = nullptr;
  for (int32_t i = 0; i < 256; ++i)
    disp_palette[i] = argb(palette_table[3 * i], palette_table[3 * i + 1],
                           palette_table[3 * i + 2], 255);
}

void disp_done() {
  disp_modes.clear();
  title.clear();
  release_shadow();
  screen_spr.pixels = nullptr;
  screen_spr.width = 0;
  screen_spr.height = 0;
  disp_surface = nullptr;
}

uint16_t disp_flags() {
  uint16_t f = 0;
  if (key_down[SDLK_RSHIFT] || key_down[SDLK_LSHIFT]) f |= kf_shift;
  if (key_down[SDLK_RALT] || key_down[SDLK_LALT]) f |= kf_alt;
  if (key_down[SDLK_RCTRL] || key_down[SDLK_LCTRL]) f |= kf_ctrl;
  if (mouse_left) f |= kf_left;
  if (mouse_right) f |= kf_right;
  if (mouse_middle) f |= kf_middle;
  return f;
}

void disp_fit(int32_t* width, int32_t* height, int32_t area_width, int32_t area_height) {
  const int32_t w = (area_width - 50) / 4 * 4;  // toward zero, as the window's sides are
  const int32_t h = (area_height - 50) / 4 * 4;
  if (w < *width) *width = w;
  if (h < *height) *height = h;
}

void disp_bind(SDL_Surface* surface) {
  release_shadow();
  disp_surface = surface;
  scr_width = surface->w;
  scr_height = surface->h;
  screen_spr.width = surface->w;
  screen_spr.height = surface->h;
  screen_spr.centre_x = surface->w / 2;
  screen_spr.centre_y = surface->h / 2;
  const SDL_PixelFormat* f = surface->format;
  direct = f->BytesPerPixel == 4 && surface->pitch == surface->w * 4 && f->Rmask == 0x00FF0000 &&
           f->Gmask == 0x0000FF00 && f->Bmask == 0x000000FF;
  if (direct) {
    screen_spr.pixels = static_cast<uint32_t*>(surface->pixels);
    return;
  }
  shadow.assign(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h), col_black);
  shadow_surface = SDL_CreateRGBSurfaceFrom(shadow.data(), surface->w, surface->h, 32,
                                            surface->w * 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
  screen_spr.pixels = shadow.data();
}

bool disp_direct() { return direct; }

void disp_present() {
  if (direct || shadow_surface == nullptr || disp_surface == nullptr) return;
  SDL_BlitSurface(shadow_surface, nullptr, disp_surface, nullptr);
}

void disp_create(int32_t width, int32_t height, int32_t bpp, bool fullscreen,
                 const std::string& caption, frame_proc frame, event_proc event) {
  scr_width = width;
  scr_height = height;
  scr_bpp = bpp;
  title = caption;
  on_frame = frame;
  on_event = event;
  quit_flag = false;
  frame_count = 0;
  fps_value = 0;
  disp_surface = nullptr;

  static bool quit_registered = false;
  if (!quit_registered) std::atexit(SDL_Quit);
  quit_registered = true;

  // Video starts first here: the modes and the desktop size come from SDL.
  if (SDL_Init(SDL_INIT_VIDEO) < 0) prog_end(exit_nothing);

  bool any_size = false;
  disp_modes = plat_display_modes(&any_size);
  bool full = fullscreen && any_size;
  for (const dispmode& m : disp_modes)
    if (m.width == scr_width && m.height == scr_height) full = fullscreen;

  int32_t area_w = 0;
  int32_t area_h = 0;
  const bool have_area = !full && plat_work_area(&area_w, &area_h);
  if (have_area) disp_fit(&scr_width, &scr_height, area_w, area_h);

  // At the top edge, centred on the work area's width (left edge when unknown).
  if (fullscreen) {
    setenv("SDL_VIDEO_CENTERED", "1", 1);
  } else {
    const int32_t x = have_area ? area_w / 2 - scr_width / 2 : 0;
    const std::string pos = int_str(x) + ",0";
    setenv("SDL_VIDEO_WINDOW_POS", pos.c_str(), 1);
    unsetenv("SDL_VIDEO_CENTERED");
  }
  SDL_EnableUNICODE(1);

  Uint32 flags = SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF;
  if (full) flags |= SDL_FULLSCREEN;
  SDL_Surface* surface = SDL_SetVideoMode(scr_width, scr_height, scr_bpp, flags);
  if (surface == nullptr) prog_end(exit_nothing);
  disp_bind(surface);
  scr_bytes = (scr_bpp >= 8) + (scr_bpp >= 16) + (scr_bpp >= 24) + (scr_bpp >= 32);

  clear_screen(1, 1, 1);
  SDL_Color colours[256];
  for (int32_t i = 0; i < 256; ++i)
    colours[i] = {palette_table[3 * i], palette_table[3 * i + 1], palette_table[3 * i + 2], 0};
  SDL_SetColors(surface, colours, 0, 256);
  disp_set_caption(title);

  const bool must_lock = direct && SDL_MUSTLOCK(surface);
  if (must_lock && SDL_LockSurface(surface) < 0) return;
  clear_screen(0, 0, 0);
  if (must_lock) SDL_UnlockSurface(surface);
  disp_present();
  SDL_Flip(surface);
  if (direct) screen_spr.pixels = static_cast<uint32_t*>(surface->pixels);
}

void disp_run() {
  static int32_t slot = -1;  // one slot for every run of the loop
  if (slot < 0) slot = tim_alloc();
  tim_start(slot);
  const int64_t t0 = tim_us(slot);
  int64_t prev = 0;
  int64_t last_rate = 0;
  int64_t last_caption = 0;
  int64_t last_call = -1000000000;
  while (!quit_flag) {
    const int64_t period = 1000000 / (target_fps > 0 ? target_fps : 1);
    int64_t now = tim_us(slot);
    while (now - prev < period) {
      plat_sleep_ms(1);
      now = tim_us(slot);
    }
    const int64_t frame_us = now - prev;
    prev = now;
    now = tim_us(slot);
    if (now - last_rate >= 1000000) {
      fps_value = frame_count;
      frame_count = 0;
      last_rate = now;
    }
    now = tim_us(slot);
    if (now - last_caption >= 100000) {
      if (caption_fps)
        disp_set_caption(title + " FPS=" + int_str(fps_value) +
                         " MDT=" + real_str(real_str_auto, static_cast<double>(frame_us) / 1e6));
      last_caption = now;
    }
    disp_poll_events();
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
    if (on_frame != nullptr) on_frame(total, frame);
  }
}

void disp_poll_events() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) translate(ev);
  disp_flip();
}

void disp_flip() {
  if (disp_surface == nullptr) return;
  disp_present();
  SDL_Flip(disp_surface);
  if (direct) screen_spr.pixels = static_cast<uint32_t*>(disp_surface->pixels);
}

bool disp_lock() {
  if (disp_surface == nullptr) return false;
  // Through the buffer, drawing touches no SDL memory: nothing to lock.
  if (!direct || !SDL_MUSTLOCK(disp_surface)) return true;
  locked = SDL_LockSurface(disp_surface) == 0;
  if (locked) screen_spr.pixels = static_cast<uint32_t*>(disp_surface->pixels);
  return locked;
}

void disp_unlock() {
  if (disp_surface != nullptr && locked) SDL_UnlockSurface(disp_surface);
  locked = false;
}

void disp_show_cursor(int32_t toggle) { SDL_ShowCursor(toggle); }

void disp_set_caption(const std::string& text) { SDL_WM_SetCaption(text.c_str(), nullptr); }
