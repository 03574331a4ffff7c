// graphics/graphics.cpp - display geometry, font list and the message hook.
#include "graphics/graphics.h"

int32_t scr_width = 0;
int32_t scr_height = 0;
int32_t scr_bpp = 0;
int32_t scr_bytes = 0;

std::vector<std::unique_ptr<typspr>> font_list;

void msg_none(const std::string&, const std::string&, int32_t) {}

msg_hook_fn msg_hook = msg_none;

void grph_init() { msg_hook = msg_none; }

void grph_done() { font_list.clear(); }
