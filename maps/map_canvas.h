// maps/map_canvas.h - the drawing target of the maps: one set of calls that
// either draws with the drawing primitives and the built-in font on a surface
// (for PNG) or appends the same shapes as SVG elements, so that both formats
// show the same content from the same layout code. Coordinates are pixels,
// (0, 0) top-left, as the primitives take them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/font.h"

enum map_format : int32_t { map_fmt_none = 0, map_fmt_png = 1, map_fmt_svg = 2 };

// A box of pixels, corners inclusive.
struct map_box {
  int32_t x1, y1, x2, y2;
};
bool map_overlap(const map_box& a, const map_box& b);

// A text drawn on a map: its box in the built-in font's metrics (its cell
// rows, its pen advances), the same for PNG and SVG.
struct mc_text_box {
  map_box box;
  std::string text;
};

// Side lengths a map accepts, pixels (square maps).
constexpr int32_t map_size_min = 480;
constexpr int32_t map_size_max = 4096;
constexpr int32_t map_size_default = 800;

struct map_canvas {
  map_format fmt = map_fmt_none;
  int32_t width = 0;
  int32_t height = 0;
  typspr pic;       // the picture (PNG); no pixels for SVG
  const fontrec* font = nullptr;  // the text's font (PNG): the built-in one from mc_begin
  std::string svg;  // the document body so far (SVG)
  std::vector<mc_text_box> texts;  // every text drawn, in order
  // SVG: shapes of one style in a row share one group (a lone shape keeps
  // its style itself); lines of one colour in a row share one path.
  std::string svg_group;  // the style of the shapes held back; empty for none
  std::string svg_items;  // the shapes of that style, written when the style changes
  int32_t svg_item_count = 0;
  std::string svg_path;   // the pending path's data
  uint32_t path_colour = 0;
  int32_t path_x = 0, path_y = 0;  // where the pending path ends
  bool quick_png = false;  // mc_bytes encodes for speed over size (the same pixels)
};

// The format a file name asks for by its extension (".png" or ".svg", ASCII
// case ignored); map_fmt_none for any other.
map_format map_format_of(const std::string& path);

// A canvas of w x h pixels filled with the background colour, its text in
// the built-in font.
void mc_begin(map_canvas& c, map_format fmt, int32_t w, int32_t h, uint32_t background);

// Filled rectangle, corners inclusive as g32_fill takes them (x2 >= x1, y2 >= y1).
void mc_fill(map_canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
// One-pixel outline of the rectangle with those corners.
void mc_frame(map_canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void mc_line(map_canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
// Circle outline of radius r; filled disc of radius r (r = 0: one pixel).
void mc_circle(map_canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t colour);
void mc_disc(map_canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t colour);
// Text in the built-in font (11-pixel cells) with (x, y) its top-left corner,
// or centred on x. Every zero is drawn slashed (PNG) or in a typeface whose
// zero differs from the letter O (SVG), so that codes read unambiguously.
void mc_text(map_canvas& c, int32_t x, int32_t y, const std::string& text, uint32_t colour);
void mc_text_centred(map_canvas& c, int32_t x, int32_t y, const std::string& text,
                     uint32_t colour);
// The box mc_text and mc_text_centred give a text.
map_box mc_text_box_at(int32_t x, int32_t y, const std::string& text);
map_box mc_text_box_centred(int32_t x, int32_t y, const std::string& text);
// A w x h block of packed colours (row by row) placed at (x, y); SVG embeds
// it as a PNG image, pixel for pixel.
void mc_raster(map_canvas& c, int32_t x, int32_t y, int32_t w, int32_t h,
               const std::vector<uint32_t>& px);

// The whole SVG document of an SVG canvas.
std::string mc_svg_document(const map_canvas& c);

// The finished file: PNG bytes or the SVG document.
enum map_save_result : int32_t { map_saved = 0, map_exists = 1, map_unwritable = 2 };
// Writes the canvas to path whole or not at all: into a temporary file
// beside it, then renamed over it. An existing path is kept unless force.
map_save_result mc_save(const map_canvas& c, const std::string& path, bool force,
                        int32_t* error = nullptr);  // the C library's error number when unwritable
// The SVG document of an SVG canvas, as mc_save writes it.
std::string mc_svg_text(const map_canvas& c);
// The same file's bytes in memory; empty when the PNG encoder fails.
std::string mc_bytes(const map_canvas& c);
