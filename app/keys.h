// app/keys.h - the viewer's keys and mouse as people read them: one table
// for the key overlay of the window (key h) and for kesh --help.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/drawing.h"

struct viewer_rec;

struct key_help {
  const char* keys;
  const char* what;
};

inline constexpr key_help viewer_keys[] = {
    {"t / r", "time runs 10 times faster / slower"},
    {"z / x, wheel", "zoom in / out"},
    {"drag", "pan"},
    {"f", "fit every orbit in the window"},
    {"c", "recentre; zooms to 1000 m while o is on and p off"},
    {"o", "switch: when on, c also zooms to 1000 m"},
    {"p", "switch: when on, c only recentres"},
    {"mouse on a body", "two boxes of its facts"},
    {"l", "show / hide the planets' and moons' names"},
    {"b", "show / hide a scale bar"},
    {"h", "show / hide this list"},
    {"Esc, Alt+s", "end"},
};

// The key list as text, one key a line, the keys in a column of their own.
std::string keys_text();
// The overlay of the key list at the top right of the context's surface, with the
// switches o, p, l and b as they stand.
void keys_draw(const viewer_rec& viewer, const grctx& g);
