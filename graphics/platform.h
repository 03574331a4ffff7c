// graphics/platform.h - what the display needs from the desktop, in place of
// the platform calls it was written against: the X server connection held
// through the window's creation, the display modes and the work area (the
// desktop less its panels; both once SDL's video has started), short sleeps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A display mode the desktop offers.
struct dispmode {
  int32_t width;
  int32_t height;
  int32_t bpp;
  int32_t index;
};

// The fullscreen modes SDL offers, at 32, 24, 16 and 8 bits. any_size is set
// when SDL accepts every size (it lists no modes then).
std::vector<dispmode> plat_display_modes(bool* any_size);

// One connection to the X server of DISPLAY, held from before SDL's video
// start until the window exists: a server that resets when its last client
// leaves would otherwise reset between SDL's probe (which connects and
// leaves) and SDL's own connection, and refuse the latter. "" when held (or
// when the build has no X11); otherwise why not ("DISPLAY is not set", the
// server refused).
std::string plat_x_hold();
void plat_x_release();  // closes the held connection, if any

// The desktop's work area: the X11 _NET_WORKAREA of the current desktop (read
// over the held connection) when the window system publishes one, else the
// desktop size SDL reports before a mode is set. False when neither is known.
bool plat_work_area(int32_t* width, int32_t* height);

void plat_sleep_ms(int32_t ms);
