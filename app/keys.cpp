// app/keys.cpp - the key list: as text for --help, as an overlay in the window.
#include "app/keys.h"

#include <algorithm>

#include "app/picture.h"
#include "graphics/drawing.h"
#include "graphics/font.h"

namespace {

// The line of a key, with the state of the switches o, p, l and b.
std::string key_what(const key_help& k, const viewer_rec* viewer) {
  std::string what = k.what;
  if (viewer == nullptr || std::string(k.keys).size() != 1) return what;
  const view_state& v = viewer->view;
  switch (k.keys[0]) {
    case 'o': return what + (v.toggle_o ? " (now on)" : " (now off)");
    case 'p': return what + (v.toggle_p ? " (now on)" : " (now off)");
    case 'l': return what + (v.show_labels ? " (now shown)" : " (now hidden)");
    case 'b': return what + (v.show_bar ? " (now shown)" : " (now hidden)");
    default: return what;
  }
}

}  // namespace

std::string keys_text() {
  size_t column = 0;
  for (const key_help& k : viewer_keys) column = std::max(column, std::string(k.keys).size());
  std::string text;
  for (const key_help& k : viewer_keys) {
    const std::string keys = k.keys;
    text += "  " + keys + std::string(column - keys.size() + 2, ' ') + key_what(k, nullptr) + "\n";
  }
  return text;
}

void keys_draw(const viewer_rec& viewer, const grctx& g) {
  constexpr int32_t line = 10;  // as in the fact boxes
  constexpr int32_t gap = 8;
  int32_t keys_w = 0;
  int32_t what_w = 0;
  for (const key_help& k : viewer_keys) {
    keys_w = std::max(keys_w, text_width(k.keys));
    what_w = std::max(what_w, text_width(key_what(k, &viewer)));
  }
  constexpr int32_t rows = static_cast<int32_t>(std::size(viewer_keys));
  const int32_t w = 2 + keys_w + gap + what_w + 8;  // a margin after the longest line
  const int32_t h = (rows + 1) * line + 6;
  const int32_t x = std::max(g.s->width - w - 10, 0);
  const int32_t y = 20;  // below the system's name
  gr_fill(g, x, y, w, h, col_black);
  gr_frame(g, x, y, w, h, col_white);
  gr_text(g, x + 2, y + 2, "Keys (h hides this list)", col_white);
  int32_t row = 1;
  for (const key_help& k : viewer_keys) {
    gr_text(g, x + 2, y + 2 + row * line, k.keys, col_yellow);
    gr_text(g, x + 2 + keys_w + gap, y + 2 + row * line, key_what(k, &viewer), col_white);
    ++row;
  }
}
