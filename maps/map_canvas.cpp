// maps/map_canvas.cpp - map drawing on a surface or as SVG elements, and
// the whole-or-nothing write of the finished file.
#include "maps/map_canvas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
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

// Pixel (x, y) covers [x, x + 1) x [y, y + 1): strokes run through centres.
std::string half(int32_t v) { return std::to_string(v) + ".5"; }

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

void svg_text(map_canvas& c, int32_t x, int32_t y, const std::string& text, uint32_t colour,
              bool centred) {
  // The built-in font's capitals stand on row 8 of the 11-pixel cell.
  c.svg += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + 9) + "\" fill=\"" +
           svg_colour(colour) + "\"" + (centred ? " text-anchor=\"middle\"" : "") + ">";
  svg_escape(c.svg, text);
  c.svg += "</text>\n";
}

std::string svg_document(const map_canvas& c) {
  std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(c.width) +
         "\" height=\"" + std::to_string(c.height) + "\" viewBox=\"0 0 " +
         std::to_string(c.width) + " " + std::to_string(c.height) +
         "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"10\">\n";
  doc += c.svg;
  doc += "</svg>\n";
  return doc;
}

}  // namespace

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
  c.svg += "<rect x=\"" + std::to_string(x1) + "\" y=\"" + std::to_string(y1) + "\" width=\"" +
           std::to_string(x2 - x1 + 1) + "\" height=\"" + std::to_string(y2 - y1 + 1) +
           "\" fill=\"" + svg_colour(colour) + "\"/>\n";
}

void mc_frame(map_canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (c.fmt == map_fmt_png) return g32_frame(&c.pic, x1, y1, x2, y2, colour);
  c.svg += "<rect x=\"" + half(x1) + "\" y=\"" + half(y1) + "\" width=\"" +
           std::to_string(x2 - x1) + "\" height=\"" + std::to_string(y2 - y1) +
           "\" fill=\"none\" stroke=\"" + svg_colour(colour) + "\"/>\n";
}

void mc_line(map_canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (c.fmt == map_fmt_png) return g32_line(&c.pic, x1, y1, x2, y2, colour);
  c.svg += "<line x1=\"" + half(x1) + "\" y1=\"" + half(y1) + "\" x2=\"" + half(x2) +
           "\" y2=\"" + half(y2) + "\" stroke=\"" + svg_colour(colour) + "\"/>\n";
}

void mc_circle(map_canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
  if (c.fmt == map_fmt_png) return g32_circle(&c.pic, cx, cy, r, colour);
  c.svg += "<circle cx=\"" + half(cx) + "\" cy=\"" + half(cy) + "\" r=\"" + std::to_string(r) +
           "\" fill=\"none\" stroke=\"" + svg_colour(colour) + "\"/>\n";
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
  c.svg += "<circle cx=\"" + half(cx) + "\" cy=\"" + half(cy) + "\" r=\"" + half(r) +
           "\" fill=\"" + svg_colour(colour) + "\"/>\n";
}

void mc_text(map_canvas& c, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
  if (c.fmt == map_fmt_png) return g32_text(&c.pic, x, y, text, c.font, colour);
  svg_text(c, x, y, text, colour, false);
}

void mc_text_centred(map_canvas& c, int32_t x, int32_t y, const std::string& text,
                     uint32_t colour) {
  if (c.fmt == map_fmt_png) return g32_text_centred(&c.pic, x, y, text, c.font, colour);
  svg_text(c, x, y, text, colour, true);
}

void mc_raster(map_canvas& c, int32_t x, int32_t y, int32_t w, int32_t h,
               const std::vector<uint32_t>& px, int32_t cell) {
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
  for (int32_t j = 0; j < h; j += cell) {
    const int32_t ch = std::min(cell, h - j);
    int32_t i = 0;
    while (i < w) {
      const uint32_t col = px[static_cast<size_t>(j) * w + i];
      int32_t end = i + cell;
      while (end < w && px[static_cast<size_t>(j) * w + end] == col) end += cell;
      end = std::min(end, w);
      mc_fill(c, x + i, y + j, x + end - 1, y + j + ch - 1, col);
      i = end;
    }
  }
}

std::string mc_bytes(const map_canvas& c) {
  if (c.fmt == map_fmt_svg) return svg_document(c);
  std::vector<uint8_t> bytes;
  if (!png_encode(c.pic, &bytes)) return {};
  return std::string(bytes.begin(), bytes.end());
}

map_save_result mc_save(const map_canvas& c, const std::string& path, bool force) {
  struct stat st{};
  if (!force && ::lstat(path.c_str(), &st) == 0) return map_exists;
  // One write path for every output file (base/files.h: f_write_whole).
  if (c.fmt == map_fmt_svg) {
    const std::string doc = svg_document(c);
    return f_write_whole(path, doc.data(), static_cast<int64_t>(doc.size())) == 0 ? map_saved
                                                                                   : map_unwritable;
  }
  return png_write_file(path, c.pic) ? map_saved : map_unwritable;
}

std::string mc_svg_text(const map_canvas& c) { return svg_document(c); }
