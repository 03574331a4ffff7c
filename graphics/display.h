// graphics/display.h - the program's one window over SDL 1.2: opening and
// fitting it to the desktop, the screen surface, the frame loop with its
// pacing and caption statistics, and the translation of SDL input events.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/events.h"
#include "graphics/graphics.h"
#include "graphics/platform.h"

struct SDL_Surface;

// Frame handler: (seconds since disp_run began, seconds since the previous frame began).
using frame_proc = void (*)(double total, double frame);
// Event handler: (kind, x, y, key symbol, flags).
using event_proc = void (*)(int32_t kind, int32_t x, int32_t y, uint16_t key, uint16_t flags);
// Fill hooks: (surface, x, y, w, h, colour, alpha).
using fill_proc = void (*)(typspr* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour,
                           float alpha);

extern typspr screen_spr;          // the screen surface; no pixels before disp_create
extern SDL_Surface* disp_surface;  // the SDL display surface; nullptr before creation
extern int32_t target_fps;         // 60 at module start
extern bool caption_fps;           // caption shows " FPS=" and " MDT="
extern int32_t frame_count;        // frames drawn since the last rate sample
extern int32_t fps_value;          // frame_count at the last rate sample
extern int32_t mouse_x;            // position of the last mouse-motion event
extern int32_t mouse_y;
extern std::array<bool, 65536> key_down;  // by SDL key symbol (low 16 bits)
extern bool mouse_left;                   // SDL button 1
extern bool mouse_right;                  // SDL button 3
extern bool mouse_middle;                 // SDL button 2
extern bool quit_flag;                    // ends disp_run
extern std::vector<dispmode> disp_modes;  // gathered by disp_create
extern fill_proc fill_hook8;              // installed by the program; never called here
extern fill_proc fill_hook32;
extern std::array<uint32_t, 256> disp_palette;  // for 8-bit screens only

void disp_init();  // module start: target_fps 60, scr_bpp 8, hooks empty, palette built
// Module end: the window closed, mode list, title and screen surface
// released, every field back at its start (as after disp_init).
void disp_done();

// Opens the window. False when SDL's video cannot start or no video mode can
// be set; disp_error() then tells why, and the program ends with code 1.
// Without SDL_VIDEODRIVER the terminal drivers (text art) are never chosen.
bool disp_create(int32_t width, int32_t height, int32_t bpp, bool fullscreen,
                 const std::string& title, frame_proc frame, event_proc event);
const std::string& disp_error();  // SDL's reason for the last failed disp_create
void disp_run();          // the frame loop; returns once quit_flag is set
void disp_poll_events();  // drains SDL's queue into the event handler, then disp_flip
void disp_flip();         // presents the frame; screen_spr.pixels re-read
bool disp_lock();         // false when the surface needs a lock and locking fails
void disp_unlock();
void disp_show_cursor(int32_t toggle);  // 1 show, 0 hide
void disp_set_caption(const std::string& text);

uint16_t disp_flags();  // the flags of key_down and the three buttons now

// Makes `surface` the display surface and points screen_spr at its pixels.
// Where its rows are not width x 4 bytes apart (or its pixels not 32-bit
// packed colours), screen_spr gets a buffer of its own that disp_present
// copies into the surface, so drawing never writes into the wrong memory.
void disp_bind(SDL_Surface* surface);
bool disp_direct();   // true when screen_spr draws straight into the surface
void disp_present();  // copies the buffer into the surface (nothing when direct)

// The window fitted into a work area: each side at most the area's side
// minus 50, cut to a multiple of 4; the window is never enlarged.
void disp_fit(int32_t* width, int32_t* height, int32_t area_width, int32_t area_height);
