// text_probe TEXT WIDTH HEIGHT X Y OUT.png: draws TEXT in the default text
// colour with the built-in font at (X, Y) on black and writes a PNG. The
// viewer's end-to-end test compares screenshots with it.
#include <cstdlib>
#include <iostream>

#include "graphics/font.h"
#include "graphics/primitives.h"
#include "images/png_write.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: text_probe TEXT WIDTH HEIGHT X Y OUT.png\n";
    return 2;
  }
  const int32_t w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (w < 1 || h < 1 || w > 4096 || h > 4096) return 2;
  typspr s;
  s.owned.reset(new uint32_t[static_cast<size_t>(w) * h]);
  s.pixels = s.owned.get();
  s.width = w;
  s.height = h;
  g32_fill(&s, 0, 0, w - 1, h - 1, col_black);
  g32_text_def(&s, std::atoi(argv[4]), std::atoi(argv[5]), argv[1], &font_builtin());
  return png_write_file(argv[6], s) ? 0 : 1;
}
