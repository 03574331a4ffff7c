// graphics/platform.cpp - display modes, work area and sleeps for the display.
#include "graphics/platform.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef KESH_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

std::vector<dispmode> plat_display_modes(bool* any_size) {
  std::vector<dispmode> modes;
  *any_size = false;
  for (int32_t bpp : {32, 24, 16, 8}) {
    SDL_PixelFormat format{};
    format.BitsPerPixel = static_cast<Uint8>(bpp);
    format.BytesPerPixel = static_cast<Uint8>((bpp + 7) / 8);
    SDL_Rect** list = SDL_ListModes(&format, SDL_FULLSCREEN | SDL_HWSURFACE);
    if (list == reinterpret_cast<SDL_Rect**>(-1)) {
      *any_size = true;
      continue;
    }
    if (list == nullptr) continue;
    for (int32_t i = 0; list[i] != nullptr; ++i)
      modes.push_back({list[i]->w, list[i]->h, bpp, static_cast<int32_t>(modes.size())});
  }
  return modes;
}

namespace {

#ifdef KESH_HAVE_X11
Display* held = nullptr;  // the connection plat_x_hold keeps open

// _NET_WORKAREA holds x, y, width, height for each desktop.
bool x11_work_area(Display* dpy, int32_t* width, int32_t* height) {
  bool found = false;
  const Window root = DefaultRootWindow(dpy);
  auto read_longs = [&](const char* name, unsigned long* count) -> long* {
    const Atom atom = XInternAtom(dpy, name, True);
    if (atom == None) return nullptr;
    Atom type = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, root, atom, 0, 1024, False, XA_CARDINAL, &type, &format, count,
                           &after, &data) != Success || data == nullptr)
      return nullptr;
    if (type != XA_CARDINAL || format != 32) {
      XFree(data);
      return nullptr;
    }
    return reinterpret_cast<long*>(data);  // 32-bit items arrive as longs
  };
  unsigned long n_area = 0;
  long* area = read_longs("_NET_WORKAREA", &n_area);
  if (area != nullptr) {
    unsigned long desk = 0;
    unsigned long n_desk = 0;
    if (long* current = read_longs("_NET_CURRENT_DESKTOP", &n_desk)) {
      if (n_desk >= 1) desk = static_cast<unsigned long>(current[0]);
      XFree(current);
    }
    if (desk * 4 + 3 >= n_area) desk = 0;
    if (n_area >= 4 && area[desk * 4 + 2] > 0 && area[desk * 4 + 3] > 0) {
      *width = static_cast<int32_t>(area[desk * 4 + 2]);
      *height = static_cast<int32_t>(area[desk * 4 + 3]);
      found = true;
    }
    XFree(area);
  }
  return found;
}
#endif

}  // namespace

std::string plat_x_hold() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return "DISPLAY is not set";
#ifdef KESH_HAVE_X11
  if (held != nullptr) return "";
  // A server that is resetting (its last client has just left) refuses
  // connections for a moment, longer on a busy machine; tries spaced out
  // over about two seconds ride that out.
  int32_t pause_ms = 25;
  for (int32_t attempt = 0; attempt < 10 && held == nullptr; ++attempt) {
    if (attempt > 0) {
      plat_sleep_ms(pause_ms);
      pause_ms = pause_ms < 400 ? pause_ms * 2 : 400;
    }
    held = XOpenDisplay(nullptr);
  }
  if (held == nullptr) return std::string("cannot connect to the X server ") + name;
#endif
  return "";
}

void plat_x_release() {
#ifdef KESH_HAVE_X11
  if (held != nullptr) XCloseDisplay(held);
  held = nullptr;
#endif
}

bool plat_work_area(int32_t* width, int32_t* height) {
#ifdef KESH_HAVE_X11
  char driver[32] = {};
  const bool x11 = SDL_VideoDriverName(driver, sizeof driver) != nullptr &&
                   std::strcmp(driver, "x11") == 0;
  if (x11 && held != nullptr && x11_work_area(held, width, height)) return true;
#endif
  // Before the first mode is set SDL reports the desktop's own size.
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  if (info == nullptr || info->current_w <= 0 || info->current_h <= 0) return false;
  *width = info->current_w;
  *height = info->current_h;
  return true;
}

void plat_sleep_ms(int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
