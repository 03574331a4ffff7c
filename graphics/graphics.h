// graphics/graphics.h - common ground of the graphics layer: the message
// hook. Surfaces and colours are images/surface.h; the display's geometry is
// a field of its record (graphics/display.h), fonts are graphics/font.h.
#pragma once
#include <cstdint>
#include <string>

#include "images/surface.h"

// The message hook: (text, source, level). The default does nothing; a
// program sets it at start-up, before any thread starts.
using msg_hook_fn = void (*)(const std::string& text, const std::string& source, int32_t level);
extern msg_hook_fn msg_hook;
void msg_none(const std::string& text, const std::string& source, int32_t level);

void grph_init();  // module start-up: msg_hook back to its empty default
