// graphics/display.h - the program's window over SDL 1.2, its state in one record
// the program owns: opening and fitting it to the desktop, the screen surface,
// the frame loop with its pacing and caption statistics, and the translation
// of SDL input events.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/events.h"
#include "graphics/graphics.h"
#include "graphics/platform.h"

struct SDL_Surface;
struct disprec;

// Frame handler: (the display, seconds since disp_run began, seconds since
// the previous frame began).
using frame_proc = void (*)(disprec& d, double total, double frame);
// Event handler: (the display, kind, x, y, key symbol, flags).
using event_proc = void (*)(disprec& d, int32_t kind, int32_t x, int32_t y, uint16_t key,
                            uint16_t flags);
// Fill hooks: (surface, x, y, w, h, colour, alpha).
using fill_proc = void (*)(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour,
                           float alpha);

// Everything of one window: the program owns it and passes it to every call
// here, and the display passes it to the handlers.
struct disprec {
  // Display geometry, filled by disp_create; zero until then.
  int32_t scr_width = 0;
  int32_t scr_height = 0;
  int32_t scr_bpp = 8;    // bits per pixel
  int32_t scr_bytes = 0;  // bytes per pixel: thresholds 8, 16, 24, 32 reached
  typspr screen_spr;                  // the screen surface; no pixels before disp_create
  SDL_Surface* disp_surface = nullptr;  // the SDL display surface; nullptr before creation
  int32_t target_fps = 60;
  bool caption_fps = false;  // caption shows " FPS=" and " MDT="
  int32_t frame_count = 0;   // frames drawn since the last rate sample
  int32_t fps_value = 0;     // frame_count at the last rate sample
  int32_t mouse_x = 0;       // position of the last mouse-motion event
  int32_t mouse_y = 0;
  std::array<bool, 65536> key_down{};  // by SDL key symbol (low 16 bits)
  bool mouse_left = false;             // SDL button 1
  bool mouse_right = false;            // SDL button 3
  bool mouse_middle = false;           // SDL button 2
  bool quit_flag = false;              // ends disp_run
  std::vector<dispmode> disp_modes;    // gathered by disp_create
  fill_proc fill_hook8 = nullptr;      // installed by the program; never called here
  fill_proc fill_hook32 = nullptr;
  std::array<uint32_t, 256> disp_palette{};  // for 8-bit screens only; built by disp_init
  void* user = nullptr;  // the handlers' context (the program's record); the display never reads it

  // The display's own: the caption, the handlers, the buffer screen_spr
  // draws into when the surface's rows are not width x 4 bytes apart (and an
  // SDL view of it that disp_present blits), the lock, why disp_create failed.
  std::string title;
  frame_proc on_frame = nullptr;
  event_proc on_event = nullptr;
  bool direct = true;
  std::vector<uint32_t> shadow;
  SDL_Surface* shadow_surface = nullptr;
  bool locked = false;
  std::string failure;
  int32_t tim_slot = -1;  // the frame loop's timer slot, taken by the first disp_run
};

// Start: every field at its start value (target_fps 60, scr_bpp 8, hooks
// empty, no window), the palette built; user is left as it is.
void disp_init(disprec& d);
// End: the window closed, mode list, title and screen surface released,
// every field back at its start (as after disp_init).
void disp_done(disprec& d);

// Opens the window. False when SDL's video cannot start or no video mode can
// be set; disp_error() then tells why, and the program ends with code 1.
// Without SDL_VIDEODRIVER the terminal drivers (text art) are never chosen.
// d.user is left as the caller set it.
bool disp_create(disprec& d, int32_t width, int32_t height, int32_t bpp, bool fullscreen,
                 const std::string& title, frame_proc frame, event_proc event);
const std::string& disp_error(const disprec& d);  // SDL's reason for the last failed disp_create
void disp_run(disprec& d);          // the frame loop; returns once quit_flag is set
void disp_poll_events(disprec& d);  // drains SDL's queue into the event handler, then disp_flip
void disp_flip(disprec& d);         // presents the frame; screen_spr.pixels re-read
bool disp_lock(disprec& d);         // false when the surface needs a lock and locking fails
void disp_unlock(disprec& d);
void disp_show_cursor(int32_t toggle);  // 1 show, 0 hide
void disp_set_caption(const std::string& text);

uint16_t disp_flags(const disprec& d);  // the flags of key_down and the three buttons now

// Makes `surface` the display surface and points screen_spr at its pixels.
// Where its rows are not width x 4 bytes apart (or its pixels not 32-bit
// packed colours), screen_spr gets a buffer of its own that disp_present
// copies into the surface, so drawing never writes into the wrong memory.
void disp_bind(disprec& d, SDL_Surface* surface);
bool disp_direct(const disprec& d);  // true when screen_spr draws straight into the surface
void disp_present(disprec& d);       // copies the buffer into the surface (nothing when direct)

// The window fitted into a work area: each side at most the area's side
// minus 50, cut to a multiple of 4; the window is never enlarged.
void disp_fit(int32_t* width, int32_t* height, int32_t area_width, int32_t area_height);
