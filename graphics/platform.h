// graphics/platform.h - what the display needs from the desktop, in place of
// the platform calls it was written against: the display modes, the work
// area (the desktop less its panels), and short sleeps. Call after SDL's
// video has started.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/display.h"

// The fullscreen modes SDL offers, at 32, 24, 16 and 8 bits. any_size is set
// when SDL accepts every size (it lists no modes then).
std::vector<dispmode> plat_display_modes(bool* any_size);

// The desktop's work area: the X11 _NET_WORKAREA of the current desktop when
// the window system publishes one, else the desktop size SDL reports before a
// mode is set. False when neither is known.
bool plat_work_area(int32_t* width, int32_t* height);

void plat_sleep_ms(int32_t ms);
