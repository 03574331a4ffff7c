// maps/map_draw.cpp - projection, star colours, scale bar and labels of the maps.
#include "maps/map_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "generation/star_names.h"
#include "graphics/font.h"
#include "universe/records.h"

namespace {

// A legend class name and its colour; map_star_colour finds an entry by comparing the names
// exactly.
struct class_colour {
  const char* name;
  uint32_t colour;
};

// The usual star colours, hot to cool; exotic kinds by their own names.
constexpr class_colour class_colours[] = {
    {"O", 0xFF4F6BFFu},          {"B", 0xFF8AA8FFu},        {"A", 0xFFD4E0FFu},
    {"F", 0xFFFFF6C8u},          {"G", 0xFFFFE640u},        {"K", 0xFFFFA040u},
    {"M", 0xFFFF4A3Au},          {"Nebula", 0xFFFF70D0u},   {"Pulsar", 0xFF40FFFFu},
    {"Black hole", 0xFFA050FFu}, {"Quasar", 0xFFB8FF40u},   {"Ion storms", 0xFF30C0A0u},
    {"Space Rift", 0xFFB0B0B0u},
};
// The colour of any name missing from class_colours, "other" among them.
constexpr uint32_t other_colour = 0xFF808080u;

// The height of a label's box in map_label.
constexpr int32_t text_height = 11;  // the font's cell

}  // namespace

long double map_ly_per_unit() { return static_cast<long double>(dist_unit) / light_year; }

// The result is rounded to the nearest pixel. For example, with cx = 10, scale = 2 and ox = 400, x
// = 13 lands on pixel 406.
int32_t map_px(const map_view& v, long double x) {
  return v.ox + static_cast<int32_t>(std::llround((x - v.cx) * v.scale));
}

// Subtracting turns galaxy y upward into rows downward: with cy = 10, scale = 2 and oy = 300, y =
// 13 lands on row 294.
int32_t map_py(const map_view& v, long double y) {
  return v.oy - static_cast<int32_t>(std::llround((y - v.cy) * v.scale));
}

std::string map_star_class(uint8_t kind) {
  // A kind outside kind_names' bounds, or with an empty name, is reported as "other".
  if (kind < kind_names.lo || kind > kind_names.hi || !kind_names[kind][0]) return "other";
  return kind_names[kind];
}

uint32_t map_star_colour(uint8_t kind) {
  const std::string name = map_star_class(kind);
  for (const class_colour& c : class_colours)
    if (name == c.name) return c.colour;
  return other_colour;
}

const std::vector<uint8_t>& map_legend_kinds() {
  // One kind of each class (O B A F G K M), then the exotic primaries.
  static const std::vector<uint8_t> kinds = {13, 11, 1, 3, 5, 6, 7, 15, 16, 17, 18, 19, 22};
  return kinds;
}

// The radius is 3, 4 or 5. A count of 0 or less draws like 1, and a count above 3 draws like 3.
int32_t map_dot_radius(int32_t nstars) { return 2 + std::clamp(nstars, 1, 3); }

void map_dot(map_canvas& c, int32_t x, int32_t y, int32_t nstars, uint8_t primary, bool habitable) {
  const int32_t r = map_dot_radius(nstars);
  mc_disc(c, x, y, r, map_star_colour(primary));
  // The ring sits 3 pixels outside the disc: a three-star system has a disc of radius 5 and a ring
  // of radius 8.
  if (habitable) mc_circle(c, x, y, r + 3, map_ring);
}

int32_t map_legend(map_canvas& c, int32_t x, int32_t y, const std::vector<uint8_t>& shown) {
  mc_text(c, x, y, "primary star", map_ink);
  y += 18;
  for (uint8_t kind : map_legend_kinds()) {
    // Rows follow map_legend_kinds' order, whatever order `shown` is in. A kind that is not in
    // that list is never shown.
    if (std::find(shown.begin(), shown.end(), kind) == shown.end()) continue;
    mc_disc(c, x + 5, y + 5, 4, map_star_colour(kind));
    mc_text(c, x + 16, y, map_star_class(kind), map_ink);
    y += 16;
  }
  y += 8;
  mc_text(c, x, y, "stars", map_ink);
  y += 18;
  for (int32_t n = 1; n <= 3; ++n) {
    // Every star-count row is drawn in map_dim, so only the size of the dot tells the rows apart.
    mc_disc(c, x + 5, y + 5, map_dot_radius(n), map_dim);
    mc_text(c, x + 16, y, std::to_string(n), map_ink);
    y += 16;
  }
  y += 8;
  mc_disc(c, x + 5, y + 5, map_dot_radius(1), map_dim);
  mc_circle(c, x + 5, y + 5, map_dot_radius(1) + 3, map_ring);
  mc_text(c, x + 16, y, "habitable", map_ink);
  mc_text(c, x + 16, y + 12, "world", map_ink);
  // The second text line ends at y + 22, so the returned y leaves a gap of 7 pixels.
  return y + 30;
}

int32_t map_scale_bar(map_canvas& c, const map_view& v, int32_t x, int32_t y, int32_t max_px) {
  const long double px_per_ly = v.scale / map_ly_per_unit();
  long double len = 1;
  while (len * 10 * px_per_ly <= max_px) len *= 10;
  while (len * px_per_ly > max_px && len > 1e-6L) len /= 10;
  // 5 is tried before 2, so the longest of the two multiples that fits is taken.
  for (int32_t m : {5, 2})
    if (len * m * px_per_ly <= max_px) {
      len *= m;
      break;
    }
  const int32_t w = static_cast<int32_t>(std::llround(len * px_per_ly));
  mc_line(c, x, y, x + w, y, map_ink);
  mc_line(c, x, y - 4, x, y + 4, map_ink);
  mc_line(c, x + w, y - 4, x + w, y + 4, map_ink);
  char buf[40];
  // %Lg drops trailing zeros, giving "500 ly" or "0.5 ly".
  std::snprintf(buf, sizeof buf, "%.6Lg ly", len);
  mc_text_centred(c, x + w / 2, y - 16, buf, map_ink);
  return w;
}

void map_labels_begin(map_labels& l, int32_t width, int32_t height) {
  l.width = width;
  l.height = height;
  // Every pixel is set to 0 (free); call this before any take or label.
  l.taken.assign(static_cast<size_t>(width) * height, 0);
}

bool map_free(const map_labels& l, const map_box& b, uint8_t level) {
  // A box that is even partly off the mask counts as not free, so a label is never clipped at the
  // edge.
  if (b.x1 < 0 || b.y1 < 0 || b.x2 >= l.width || b.y2 >= l.height) return false;
  for (int32_t y = b.y1; y <= b.y2; ++y)
    for (int32_t x = b.x1; x <= b.x2; ++x)
      if (l.taken[static_cast<size_t>(y) * l.width + x] >= level) return false;
  return true;
}

void map_take(map_labels& l, map_box b, uint8_t what) {
  // The box is clipped to the mask. Each pixel keeps the higher of its old and new value, so
  // taking a dot never lowers a text pixel from 2 to 1.
  b.x1 = std::max(b.x1, 0);
  b.y1 = std::max(b.y1, 0);
  b.x2 = std::min(b.x2, l.width - 1);
  b.y2 = std::min(b.y2, l.height - 1);
  for (int32_t y = b.y1; y <= b.y2; ++y)
    for (int32_t x = b.x1; x <= b.x2; ++x) {
      uint8_t& t = l.taken[static_cast<size_t>(y) * l.width + x];
      t = std::max(t, what);
    }
}

void map_take_texts(map_labels& l, const map_canvas& c) {
  for (const mc_text_box& t : c.texts) map_take(l, t.box, 2);
}

namespace {

// Dot pixels and text pixels both count here.
int32_t taken_count(const map_labels& l, const map_box& b) {
  int32_t n = 0;
  for (int32_t y = b.y1; y <= b.y2; ++y)
    for (int32_t x = b.x1; x <= b.x2; ++x) n += l.taken[static_cast<size_t>(y) * l.width + x] != 0;
  return n;
}

// The pixels of a leader line between its ends: all free, or taken.
template <typename Visit>
bool line_each(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
  // Steps are counted along the longer axis, and both end pixels are skipped. For example, (0,0)
  // to (3,1) visits (1,0) and (2,1), while a line one step long visits nothing.
  const int32_t steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int32_t i = 1; i < steps; ++i) {
    const double f = static_cast<double>(i) / steps;
    if (!visit(x1 + static_cast<int32_t>(std::lround((x2 - x1) * f)),
               y1 + static_cast<int32_t>(std::lround((y2 - y1) * f))))
      return false;
  }
  return true;
}

// True when the line crosses no text, no dot and no other leader line.
bool line_free(const map_labels& l, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return line_each(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
    // A pixel off the mask counts as taken.
    return x >= 0 && y >= 0 && x < l.width && y < l.height &&
           l.taken[static_cast<size_t>(y) * l.width + x] == 0;
  });
}

void line_take(map_labels& l, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  line_each(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
    map_take(l, {x, y, x, y}, 2);  // as a text: no label goes over it
    return true;
  });
}

bool inside(const map_box& b, const map_box& area) {
  return b.x1 >= area.x1 && b.y1 >= area.y1 && b.x2 <= area.x2 && b.y2 <= area.y2;
}

}  // namespace

bool map_label(map_canvas& c, map_labels& l, const map_box& area, int32_t x, int32_t y,
               int32_t r, const std::string& text, uint32_t colour, bool must) {
  const int32_t w = text_width(text);
  const int32_t h = text_height;
  // Right, left, above, below, then the four corners, at a gap g from the
  // square of side 2r + 1 round the dot (the corners diagonally off it).
  auto place = [&](int32_t k, int32_t g) -> map_box {
    // For example, r = 4 and g = 3 give d = 5. The corner boxes then start 5 pixels across from
    // the dot and end 6 rows above it or start 5 rows below it.
    const int32_t d = r + g - 2;
    switch (k) {
      // The side boxes span rows y - 5 to y + 5, which is 11 rows centred on the dot.
      case 0: return {x + r + g, y - 5, x + r + g + w - 1, y + 5};
      case 1: return {x - r - g - w, y - 5, x - r - g - 1, y + 5};
      case 2: return {x - w / 2, y - r - g - h + 1, x - w / 2 + w - 1, y - r - g};
      case 3: return {x - w / 2, y + r + g, x - w / 2 + w - 1, y + r + g + h - 1};
      case 4: return {x + d, y - d - h, x + d + w - 1, y - d - 1};
      case 5: return {x + d, y + d, x + d + w - 1, y + d + h - 1};
      case 6: return {x - d - w, y - d - h, x - d - 1, y - d - 1};
      default: return {x - d - w, y + d, x - d - 1, y + d + h - 1};
    }
  };
  auto draw = [&](const map_box& b) {
    // The taken area is 4 pixels wider on each side and 1 row taller, so a later label keeps that
    // much distance.
    map_take(l, {b.x1 - 4, b.y1 - 1, b.x2 + 4, b.y2 + 1}, 2);  // a margin: labels never run together
    mc_text(c, b.x1, b.y1, text, colour);
    return true;
  };
  for (int32_t k = 0; k < 8; ++k) {
    const map_box b = place(k, 3);
    // This first pass needs a box free of both dots and texts (level 1).
    if (inside(b, area) && map_free(l, b)) return draw(b);
  }
  if (!must) return false;
  // Farther out, joined to the dot by a line from its rim.
  for (int32_t g : {14, 26, 40})
    for (int32_t k = 0; k < 8; ++k) {
      const map_box b = place(k, g);
      if (!inside(b, area) || !map_free(l, b)) continue;
      // (tx, ty) is the box's nearest point to the dot, and the line starts r + 1 from the centre,
      // just past the disc. A gap of at least 14 keeps the box off the dot, so len is not zero.
      const int32_t tx = std::clamp(x, b.x1, b.x2), ty = std::clamp(y, b.y1, b.y2);
      const double len = std::hypot(tx - x, ty - y);
      const int32_t sx = x + static_cast<int32_t>(std::lround((tx - x) * (r + 1) / len));
      const int32_t sy = y + static_cast<int32_t>(std::lround((ty - y) * (r + 1) / len));
      // The leader must cross no taken pixel at all, neither a dot nor a text nor another leader.
      if (!line_free(l, sx, sy, tx, ty)) continue;
      mc_line(c, sx, sy, tx, ty, colour);
      line_take(l, sx, sy, tx, ty);
      return draw(b);
    }
  // Beside the dot after all, over what hides least, on a patch of background.
  const map_box* best = nullptr;
  int32_t best_count = 0;
  map_box boxes[8];
  for (int32_t k = 0; k < 8; ++k) {
    boxes[k] = place(k, 3);
    // Level 2 lets the box cover dots but never text. The box hiding the fewest taken pixels wins,
    // and on a tie the earlier place in the order wins.
    if (!inside(boxes[k], area) || !map_free(l, boxes[k], 2)) continue;
    const int32_t n = taken_count(l, boxes[k]);
    if (!best || n < best_count) {
      best = &boxes[k];
      best_count = n;
    }
  }
  if (!best) return false;
  // The background patch keeps a covered dot from showing through the text.
  mc_fill(c, best->x1, best->y1, best->x2, best->y2, map_background);
  return draw(*best);
}
