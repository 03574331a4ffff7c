// graphics/graphics.cpp - the message hook.
#include "graphics/graphics.h"

void msg_none(const std::string&, const std::string&, int32_t) {}

msg_hook_fn msg_hook = msg_none;

void grph_init() { msg_hook = msg_none; }
