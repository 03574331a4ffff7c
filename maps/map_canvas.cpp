// maps/map_canvas.cpp - map drawing on a surface or as SVG elements, and
// the whole-or-nothing write of the finished file.
#include "maps/map_canvas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/files.h"
#include "graphics/font.h"
#include "graphics/primitives.h"
#include "images/png_write.h"

namespace {

std::string svg_colour(uint32_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", c & 0xFFFFFFu);
  return buf;
}

constexpr double svg_font_size = 10;
constexpr double mono_advance = 0.61;  // of the size, with a little to spare

std::string num(int32_t v) { return std::to_string(v); }

// Pixel (x, y) covers [x, x + 1) x [y, y + 1): strokes and discs run through
// centres, so their groups are moved by half a pixel and take whole numbers.
std::string fill_style(uint32_t colour) { return "fill=\"" + svg_colour(colour) + "\""; }
std::string disc_style(uint32_t colour) {
  return fill_style(colour) + " transform=\"translate(.5 .5)\"";
}
std::string stroke_style(uint32_t colour) {
  return "fill=\"none\" stroke=\"" + svg_colour(colour) + "\" transform=\"translate(.5 .5)\"";
}

void svg_flush_path(map_canvas& c) {
  if (c.svg_path.empty()) return;
  c.svg_items += "<path d=\"" + c.svg_path + "\"/>\n";
  ++c.svg_item_count;
  c.svg_path.clear();
}

// The shapes of one style: a group that gives the style once, or the one
// shape with the style of its own.
std::string svg_group_text(const std::string& attrs, const std::string& items, int32_t count) {
  if (attrs.empty() || count == 0) return items;
  if (count == 1) {
    const size_t tag_end = items.find(' ');
    return items.substr(0, tag_end) + " " + attrs + items.substr(tag_end);
  }
  return "<g " + attrs + ">\n" + items + "</g>\n";
}

// The group of the next shape: the open one when its style is the same;
// none for empty attributes.
void svg_style(map_canvas& c, const std::string& attrs) {
  svg_flush_path(c);
  if (c.svg_group == attrs) return;
  c.svg += svg_group_text(c.svg_group, c.svg_items, c.svg_item_count);
  c.svg_items.clear();
  c.svg_item_count = 0;
  c.svg_group = attrs;
}

void svg_escape(std::string& out, const std::string& text) {
  for (unsigned char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (ch < 32) out += ' ';                       // no control characters in XML 1.0
        else if (ch < 128) out += static_cast<char>(ch);
        else out += "&#" + std::to_string(ch) + ";";  // the maps' texts are ASCII; keep XML valid
    }
  }
}

// The built-in font's "0" is as round as its "O": a slash through its hole
// (the glyph's inner columns 2 to 4, rows 3 to 6) tells them apart.
void slash_zeros(map_canvas& c, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  for (unsigned char ch : text) {
    if (ch == '0') g32_line(&c.pic, x + 2, y + 6, x + 4, y + 3, colour);
    x += ch == ' ' ? 4 : glyph_width(ch);
  }
}

void draw_text(map_canvas& c, const map_box& box, const std::string& text, uint32_t colour,
               bool centred) {
  c.texts.push_back({box, text});
  if (c.fmt == map_fmt_png) {
    if (box.x1 < 0 || box.y1 < 0 || box.y1 >= c.height - 10) return;  // as g32_text refuses
    g32_text(&c.pic, box.x1, box.y1, text, c.font, colour);
    slash_zeros(c, box.x1, box.y1, text, colour);
    return;
  }
  svg_style(c, fill_style(colour));
  // The built-in font's capitals stand on row 8 of the 11-pixel cell; the
  // SVG's typeface is narrower, so a centred text is anchored at its middle.
  const int32_t x = centred ? (box.x1 + box.x2 + 1) / 2 : box.x1;
  ++c.svg_item_count;
  c.svg_items += "<text x=\"" + num(x) + "\" y=\"" + num(box.y1 + 9) + "\"" +
           (centred ? " text-anchor=\"middle\"" : "");
  // Monospaced glyphs advance 0.6 of the size: a text of many narrow
  // characters gets a smaller size, so that it stays within its box.
  const double fit = (box.x2 - box.x1 + 1) / (mono_advance * static_cast<double>(text.size()));
  if (fit < svg_font_size) {
    char size[16];
    std::snprintf(size, sizeof size, "%.1f", std::floor(fit * 10) / 10);
    c.svg_items += std::string(" font-size=\"") + size + "\"";
  }
  c.svg_items += ">";
  svg_escape(c.svg_items, text);
  c.svg_items += "</text>\n";
}

std::string base64(const std::vector<uint8_t>& data) {
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
    const uint32_t n = (uint32_t{data[i]} << 16) |
                       (i + 1 < data.size() ? uint32_t{data[i + 1]} << 8 : 0) |
                       (i + 2 < data.size() ? uint32_t{data[i + 2]} : 0);
    out += digits[(n >> 18) & 63];
    out += digits[(n >> 12) & 63];
    out += i + 1 < data.size() ? digits[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? digits[n & 63] : '=';
  }
  return out;
}

}  // namespace

bool map_overlap(const map_box& a, const map_box& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

std::string mc_svg_document(const map_canvas& c) {
  std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // A typeface whose zero is slashed or dotted, unlike its letter O.
  doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
         num(c.width) + "\" height=\"" + num(c.height) + "\" viewBox=\"0 0 " + num(c.width) + " " +
         num(c.height) +
         "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" + num(static_cast<int32_t>(svg_font_size)) + "\" "
         "style=\"font-variant-numeric: slashed-zero\">\n";
  doc += c.svg;
  std::string items = c.svg_items;
  int32_t count = c.svg_item_count;
  if (!c.svg_path.empty()) {
    items += "<path d=\"" + c.svg_path + "\"/>\n";
    ++count;
  }
  doc += svg_group_text(c.svg_group, items, count);
  doc += "</svg>\n";
  return doc;
}

map_format map_format_of(const std::string& path) {
  if (path.size() < 5) return map_fmt_none;  // a name before the extension
  std::string ext = path.substr(path.size() - 4);
  for (char& ch : ext)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (path[path.size() - 5] == '/') return map_fmt_none;
  if (ext == ".png") return map_fmt_png;
  if (ext == ".svg") return map_fmt_svg;
  return map_fmt_none;
}

void mc_begin(map_canvas& c, map_format fmt, int32_t w, int32_t h, uint32_t background) {
  c.fmt = fmt;
  c.width = w;
  c.height = h;
  c.svg.clear();
  c.svg_group.clear();
  c.svg_items.clear();
  c.svg_item_count = 0;
  c.svg_path.clear();
  c.texts.clear();
  c.pic = typspr{};
  c.font = &font_builtin();
  if (fmt == map_fmt_png) {
    c.pic.owned.reset(new uint32_t[static_cast<size_t>(w) * h]);
    c.pic.pixels = c.pic.owned.get();
    c.pic.width = w;
    c.pic.height = h;
    c.pic.centre_x = w / 2;
    c.pic.centre_y = h / 2;
  }
  mc_fill(c, 0, 0, w - 1, h - 1, background);
}

void mc_fill(map_canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (c.fmt == map_fmt_png) return g32_fill(&c.pic, x1, y1, x2, y2, colour);
  if (x2 < x1 || y2 < y1) return;
  svg_style(c, fill_style(colour));
  ++c.svg_item_count;
  c.svg_items += "<rect x=\"" + num(x1) + "\" y=\"" + num(y1) + "\" width=\"" + num(x2 - x1 + 1) +
           "\" height=\"" + num(y2 - y1 + 1) + "\"/>\n";
}

void mc_frame(map_canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (c.fmt == map_fmt_png) return g32_frame(&c.pic, x1, y1, x2, y2, colour);
  svg_style(c, stroke_style(colour));
  ++c.svg_item_count;
  c.svg_items += "<rect x=\"" + num(x1) + "\" y=\"" + num(y1) + "\" width=\"" + num(x2 - x1) +
           "\" height=\"" + num(y2 - y1) + "\"/>\n";
}

void mc_line(map_canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (c.fmt == map_fmt_png) return g32_line(&c.pic, x1, y1, x2, y2, colour);
  if (c.svg_path.empty() || c.path_colour != colour) {
    svg_style(c, stroke_style(colour));
    c.path_colour = colour;
  }
  // A line that starts where the last one ended continues its polyline.
  if (c.svg_path.empty() || c.path_x != x1 || c.path_y != y1) {
    c.svg_path += 'M';
    c.svg_path += num(x1);
    c.svg_path += ' ';
    c.svg_path += num(y1);
  }
  c.svg_path += ' ';
  c.svg_path += num(x2);
  c.svg_path += ' ';
  c.svg_path += num(y2);
  c.path_x = x2;
  c.path_y = y2;
}

void mc_circle(map_canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
  if (c.fmt == map_fmt_png) return g32_circle(&c.pic, cx, cy, r, colour);
  svg_style(c, stroke_style(colour));
  ++c.svg_item_count;
  c.svg_items += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\"/>\n";
}

void mc_disc(map_canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
  if (c.fmt == map_fmt_png) {
    // One span a row: the pixels whose centres lie within r + 1/2 of the centre.
    for (int32_t dy = -r; dy <= r; ++dy) {
      int32_t dx = 0;
      while ((dx + 1) * (dx + 1) + dy * dy <= r * r + r) ++dx;
      g32_fill(&c.pic, cx - dx, cy + dy, cx + dx, cy + dy, colour);
    }
    return;
  }
  svg_style(c, disc_style(colour));
  ++c.svg_item_count;
  c.svg_items += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + ".5\"/>\n";
}

map_box mc_text_box_at(int32_t x, int32_t y, const std::string& text) {
  return {x, y, x + text_width(text) - 1, y + glyph_size - 1};
}

map_box mc_text_box_centred(int32_t x, int32_t y, const std::string& text) {
  return mc_text_box_at(x - text_width(text) / 2, y, text);
}

void mc_text(map_canvas& c, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  draw_text(c, mc_text_box_at(x, y, text), text, colour, false);
}

void mc_text_centred(map_canvas& c, int32_t x, int32_t y, const std::string& text,
                     uint32_t colour) {
  draw_text(c, mc_text_box_centred(x, y, text), text, colour, true);
}

void mc_raster(map_canvas& c, int32_t x, int32_t y, int32_t w, int32_t h,
               const std::vector<uint32_t>& px) {
  if (c.fmt == map_fmt_png) {
    for (int32_t j = 0; j < h; ++j) {
      if (y + j < 0 || y + j >= c.height) continue;
      for (int32_t i = 0; i < w; ++i)
        if (x + i >= 0 && x + i < c.width)
          c.pic.pixels[static_cast<size_t>(y + j) * c.width + x + i] =
              px[static_cast<size_t>(j) * w + i];
    }
    return;
  }
  typspr block;
  block.owned.reset(new uint32_t[static_cast<size_t>(w) * h]);
  block.pixels = block.owned.get();
  block.width = w;
  block.height = h;
  std::copy(px.begin(), px.begin() + static_cast<size_t>(w) * h, block.pixels);
  std::vector<uint8_t> bytes;
  if (!png_encode(block, &bytes)) return;
  svg_style(c, "");
  c.svg += "<image x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" +
           num(h) + "\" image-rendering=\"pixelated\" xlink:href=\"data:image/png;base64," +
           base64(bytes) + "\"/>\n";
}

std::string mc_bytes(const map_canvas& c) {
  if (c.fmt == map_fmt_svg) return mc_svg_document(c);
  std::vector<uint8_t> bytes;
  if (!png_encode(c.pic, &bytes, c.quick_png ? png_fast : png_small)) return {};
  return std::string(bytes.begin(), bytes.end());
}

map_save_result mc_save(const map_canvas& c, const std::string& path, bool force, int32_t* error) {
  struct stat st{};
  if (!force && ::lstat(path.c_str(), &st) == 0) return map_exists;
  // One write path for every output file (base/files.h: f_write_whole).
  int32_t why = 0;
  if (c.fmt == map_fmt_svg) {
    const std::string doc = mc_svg_document(c);
    why = f_write_whole(path, doc.data(), static_cast<int64_t>(doc.size()));
  } else if (!png_write_file(path, c.pic, &why) && why == 0) {
    why = EIO;
  }
  if (error) *error = why;
  return why == 0 ? map_saved : map_unwritable;
}

std::string mc_svg_text(const map_canvas& c) { return mc_svg_document(c); }
