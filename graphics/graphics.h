// graphics/graphics.h - common ground of the graphics layer: the display
// geometry, the font list and the message hook. Surfaces and colours are
// images/surface.h.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "images/surface.h"

// Display geometry, filled by disp_create; zero until then.
extern int32_t scr_width;
extern int32_t scr_height;
extern int32_t scr_bpp;    // bits per pixel; 8 from the display's start-up
extern int32_t scr_bytes;  // bytes per pixel: thresholds 8, 16, 24, 32 reached

// Loaded fonts by font number; font 0 is the built-in sheet.
extern std::vector<std::unique_ptr<typspr>> font_list;

// The message hook: (text, source, level). The default does nothing.
using msg_hook_fn = void (*)(const std::string& text, const std::string& source, int32_t level);
extern msg_hook_fn msg_hook;
void msg_none(const std::string& text, const std::string& source, int32_t level);

void grph_init();  // module start-up: msg_hook back to its empty default
void grph_done();  // module end: releases the font list
