// Maps: the galaxy's arms where the density model puts them, one dot per
// system of a sector at its pixel, the SVG of the same map (parsed and drawn
// by rsvg-convert) with its dots where the PNG has them, labels that overlap
// no other text and stay inside their frame, zeros that differ from O, and
// the file rules (format by extension, whole or nothing, an existing file kept).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "galaxy/lookup.h"
#include "base/files.h"
#include "galaxy/starfield.h"
#include "graphics/font.h"
#include "graphics/primitives.h"
#include "images/imglib.h"
#include "maps/map_galaxy.h"
#include "maps/map_near.h"
#include "maps/map_sector.h"
#include "universe/records.h"

namespace {

namespace fs = std::filesystem;

class Map : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kesh_map_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

int32_t brightness(uint32_t c) { return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255); }

uint32_t pixel(const typspr& s, int32_t x, int32_t y) {
  return s.pixels[static_cast<size_t>(y) * s.width + x];
}

// The sector map of a node with every system's habitable flag.
void draw_sector(map_canvas& c, map_format fmt, const qtrnode& node) {
  std::vector<bool> habitable(node.syscnt);
  for (int32_t i = 0; i < node.syscnt; ++i) habitable[i] = map_habitable(node.sys[i].sys);
  mc_begin(c, fmt, 800, 800, map_background);
  map_sector(c, node, habitable);
}

// True when a later dot of the list covers (x, y).
bool covered_later(const qtrnode& node, const map_view& v, int32_t i, int32_t x, int32_t y) {
  for (int32_t j = i + 1; j < node.syscnt; ++j) {
    const sysrec& t = *node.sys[j].sys;
    const int32_t dx = map_px(v, t.pos.x) - x, dy = map_py(v, t.pos.y) - y;
    const int32_t r = map_dot_radius(t.star.nstars) + 4;  // dot and ring
    if (dx * dx + dy * dy <= r * r) return true;
  }
  return false;
}

// The galaxy map with the default and reference systems marked, as kesh-cli draws it.
void draw_galaxy(map_canvas& c, map_format fmt, univ_rec& univ, int32_t size) {
  std::vector<map_mark> marks = {{startup_find(univ, default_code), default_code + " (default)"}};
  for (const std::string& code : ref_codes) marks.push_back({startup_find(univ, code), code});
  mc_begin(c, fmt, size, size, map_background);
  map_galaxy(c, *univ.curgal, marks);
}

bool inside(const map_box& b, const map_box& frame) {
  return b.x1 >= frame.x1 && b.y1 >= frame.y1 && b.x2 <= frame.x2 && b.y2 <= frame.y2;
}

// Every two texts of the map apart, every text inside the picture.
void expect_texts_apart(const map_canvas& c, const std::string& what) {
  const map_box picture = {0, 0, c.width - 1, c.height - 1};
  for (size_t i = 0; i < c.texts.size(); ++i) {
    EXPECT_TRUE(inside(c.texts[i].box, picture)) << what << ": '" << c.texts[i].text << "'";
    for (size_t j = i + 1; j < c.texts.size(); ++j)
      EXPECT_FALSE(map_overlap(c.texts[i].box, c.texts[j].box))
          << what << ": '" << c.texts[i].text << "' and '" << c.texts[j].text << "'";
  }
}

bool has_text(const map_canvas& c, const std::string& text) {
  for (const mc_text_box& t : c.texts)
    if (t.text == text) return true;
  return false;
}

bool star_coloured(uint32_t c) {
  for (uint8_t kind : map_legend_kinds())
    if ((c & 0xFFFFFFu) == (map_star_colour(kind) & 0xFFFFFFu)) return true;
  return false;
}

}  // namespace

TEST_F(Map, GalaxyIsBrightestWhereTheModelsArmsCrossACircle) {
  univ_rec univ;
  startup_universe(univ);
  const galaxyrec& g = *univ.curgal;
  map_canvas c;
  mc_begin(c, map_fmt_png, 800, 800, map_background);
  map_galaxy(c, g, {});
  const map_view v = map_galaxy_view(800, g.radius);

  // Around a circle at half the radius: the model's density and the map's
  // brightness at the same angles.
  const long double e = g.radius / 2;
  const int32_t steps = 720;
  std::vector<double> model(steps);
  std::vector<int32_t> bright(steps);
  for (int32_t k = 0; k < steps; ++k) {
    const long double t = 2 * std::numbers::pi_v<long double> * k / steps;
    const long double x = e * std::cos(t), y = e * std::sin(t);
    model[k] = gal_density(vectyp{static_cast<double>(x), static_cast<double>(y), 0}, g.radius);
    bright[k] = brightness(pixel(c.pic, map_px(v, x), map_py(v, y)));
  }
  // The arms: the angles where the model peaks (two of them, half a turn apart).
  std::vector<int32_t> peaks;
  for (int32_t k = 0; k < steps; ++k)
    if (model[k] > model[(k + steps - 1) % steps] && model[k] >= model[(k + 1) % steps] &&
        model[k] > 0.2)
      peaks.push_back(k);
  ASSERT_EQ(peaks.size(), 2u);
  for (int32_t p : peaks) {
    // Brightest within a few degrees of the arm, darker a quarter turn away.
    int32_t best = p;
    for (int32_t d = -30; d <= 30; ++d)
      if (bright[(p + d + steps) % steps] > bright[best]) best = (p + d + steps) % steps;
    const int32_t off = std::abs(best - p);
    EXPECT_LE(std::min(off, steps - off), 4) << "arm at step " << p;
    const int32_t between = bright[(p + steps / 4) % steps];
    EXPECT_GT(bright[p], between + 150) << "arm at step " << p;
  }
}

TEST_F(Map, SectorHasOneDotPerSystemAtItsPixel) {
  univ_rec univ;
  startup_universe(univ);
  for (const char* name : {"2Abcqc3BO", "B0"}) {
    const qtrnode* node = qtr_find_text(univ, name);
    ASSERT_NE(node, nullptr);
    map_canvas c;
    draw_sector(c, map_fmt_png, *node);
    const map_view v = map_sector_view(800, *node);
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int32_t i = 0; i < node->syscnt; ++i) {
      const sysrec& s = *node->sys[i].sys;
      const int32_t x = map_px(v, s.pos.x), y = map_py(v, s.pos.y);
      at.push_back({x, y});
      if (covered_later(*node, v, i, x, y)) continue;
      EXPECT_EQ(pixel(c.pic, x, y), map_star_colour(s.star.kind[1])) << name << " system " << i;
    }
    // No dot where there is no system: every star-coloured pixel of the plot
    // lies on some system's dot.
    int32_t stray = 0;
    for (int32_t y = 40; y < 690; ++y)
      for (int32_t x = 10; x < 660; ++x) {
        if (!star_coloured(pixel(c.pic, x, y))) continue;
        bool near = false;
        for (auto [sx, sy] : at) near = near || (x - sx) * (x - sx) + (y - sy) * (y - sy) <= 36;
        stray += !near;
      }
    EXPECT_EQ(stray, 0) << name;
  }
}

TEST_F(Map, SvgParsesAndRendersWithTheDotsWhereThePngHasThem) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert is not installed";
  univ_rec univ;
  startup_universe(univ);
  const qtrnode* node = qtr_find_text(univ, "2Abcqc3BO");
  ASSERT_NE(node, nullptr);
  map_canvas svg, png;
  draw_sector(svg, map_fmt_svg, *node);
  draw_sector(png, map_fmt_png, *node);
  const std::string svg_path = (dir / "sector.svg").string();
  const std::string out_path = (dir / "sector_svg.png").string();
  ASSERT_EQ(mc_save(svg, svg_path, false), map_saved);
  // rsvg-convert refuses a document that is not well-formed XML.
  ASSERT_EQ(std::system(("rsvg-convert -o '" + out_path + "' '" + svg_path + "'").c_str()), 0);
  std::vector<uint8_t> data;
  ASSERT_TRUE(f_read_file(f_name_of(out_path), &data));
  int32_t w = 0, h = 0;
  imgpixels px;
  ASSERT_NE(img_load_mem(data.data(), static_cast<int32_t>(data.size()), &w, &h, &px, 0), nullptr);
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 800);
  const map_view v = map_sector_view(800, *node);
  for (int32_t i = 0; i < node->syscnt; ++i) {
    const sysrec& s = *node->sys[i].sys;
    const int32_t x = map_px(v, s.pos.x), y = map_py(v, s.pos.y);
    const uint32_t want = pixel(png.pic, x, y), got = px[static_cast<size_t>(y) * w + x];
    for (int32_t shift : {0, 8, 16})
      EXPECT_NEAR(int32_t((got >> shift) & 255), int32_t((want >> shift) & 255), 24)
          << "system " << i << " at " << x << "," << y;
  }
}

TEST_F(Map, NearMapShowsEveryNeighbourAndItsJumps) {
  univ_rec univ;
  startup_universe(univ);
  sysrec* from = startup_find(univ, default_code);
  ASSERT_NE(from, nullptr);
  // Two systems a little more than a jump apart, a third within one of the first.
  near_item a = near_describe(*from, 1), b = near_describe(*from, 3);
  a.pos.x += static_cast<double>(1 / map_ly_per_unit());  // 1 ly east
  b.pos.y += static_cast<double>(3 / map_ly_per_unit());  // 3 ly north
  a.code = "A";
  b.code = "B";
  a.habitable = true;
  std::vector<near_item> systems = {near_describe(*from, 0), a, b};
  map_canvas c;
  mc_begin(c, map_fmt_png, 800, 800, map_background);
  map_near(c, systems, 5, 2);
  const map_view v = map_near_view(800, from->pos, 5);
  const int32_t x0 = map_px(v, from->pos.x), y0 = map_py(v, from->pos.y);
  const int32_t xa = map_px(v, a.pos.x), yb = map_py(v, b.pos.y);
  // A jump line halfway to A; none halfway to B.
  EXPECT_NE(pixel(c.pic, (x0 + xa) / 2, y0), map_background);
  EXPECT_EQ(pixel(c.pic, x0, (y0 + yb) / 2), map_background);
  EXPECT_EQ(pixel(c.pic, xa, y0), map_star_colour(a.primary));
  EXPECT_EQ(pixel(c.pic, xa + map_dot_radius(a.nstars) + 3, y0), map_ring);
}

TEST_F(Map, FilesFollowTheExtensionAndAreWrittenWholeOrNotAtAll) {
  struct {
    const char* name;
    map_format want;
  } names[] = {
      {"a.png", map_fmt_png}, {"a.PNG", map_fmt_png}, {"dir/a.svg", map_fmt_svg},
      {"a.Svg", map_fmt_svg}, {"a.jpg", map_fmt_none}, {"a", map_fmt_none},
      {".png", map_fmt_none}, {"dir/.svg", map_fmt_none}, {"a.png.txt", map_fmt_none},
  };
  for (auto n : names) EXPECT_EQ(map_format_of(n.name), n.want) << n.name;

  map_canvas c;
  mc_begin(c, map_fmt_svg, 300, 300, map_background);
  mc_text(c, 10, 10, "a <b> & \"c\"", map_ink);
  const std::string path = (dir / "m.svg").string();
  ASSERT_EQ(mc_save(c, path, false), map_saved);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("a &lt;b&gt; &amp; &quot;c&quot;"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");

  // An existing file is kept unless forced; no temporary file stays behind.
  { std::ofstream(path) << "mine"; }
  EXPECT_EQ(mc_save(c, path, false), map_exists);
  EXPECT_EQ(fs::file_size(path), 4u);
  EXPECT_EQ(mc_save(c, path, true), map_saved);
  EXPECT_GT(fs::file_size(path), 4u);
  EXPECT_EQ(mc_save(c, (dir / "no" / "m.svg").string(), true), map_unwritable);
  int32_t files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(Map, LabelsOverlapNoTextAndStayInsideTheirFrame) {
  univ_rec univ;
  startup_universe(univ);
  for (int32_t size : {480, 800, 1200}) {
    map_canvas c;
    draw_galaxy(c, map_fmt_png, univ, size);
    expect_texts_apart(c, "galaxy " + std::to_string(size));
    if (size < 800) continue;
    for (const std::string& code : ref_codes)  // every marked system labelled
      EXPECT_TRUE(has_text(c, code)) << size << " " << code;
  }
  for (const char* name : {"2Abcqc3BO", "B0", "2Abcqc3"}) {
    const qtrnode* node = qtr_find_text(univ, name);
    ASSERT_NE(node, nullptr);
    map_canvas c;
    draw_sector(c, map_fmt_png, *node);
    expect_texts_apart(c, name);
    // The systems' numbers lie within the cube's frame, off its lines.
    const map_view v = map_sector_view(800, *node);
    const long double h = node->size / 2;
    const map_box frame = {map_px(v, node->centre.x - h) + 1, map_py(v, node->centre.y + h) + 1,
                           map_px(v, node->centre.x + h) - 1, map_py(v, node->centre.y - h) - 1};
    int32_t numbers = 0;
    for (const mc_text_box& t : c.texts) {
      if (t.text.find_first_not_of("0123456789") != std::string::npos) continue;
      if (t.box.x1 > frame.x2) continue;  // the legend's star counts, right of the plot
      ++numbers;
      EXPECT_TRUE(inside(t.box, frame)) << name << ": label " << t.text;
    }
    // A sparse node has room for every number; a crowded one for some.
    if (std::string(name) == "2Abcqc3BO") {
      EXPECT_EQ(numbers, node->syscnt);
    }
    EXPECT_GT(numbers, 0) << name;
  }
  sysrec* from = startup_find(univ, default_code);
  ASSERT_NE(from, nullptr);
  for (double radius : {5.0, 10.0, 25.0}) {
    const std::vector<near_item> systems = map_near_systems(univ.curgal, from, radius);
    map_canvas c;
    mc_begin(c, map_fmt_png, 800, 800, map_background);
    map_near(c, systems, radius, 2);
    const std::string what = "near " + std::to_string(radius);
    expect_texts_apart(c, what);
    // The centre and its three nearest neighbours are labelled whatever the crowd.
    EXPECT_TRUE(has_text(c, default_code)) << what;
    for (size_t i = 1; i <= 3; ++i)
      EXPECT_TRUE(has_text(c, systems[i].code + " " +
                                  (std::ostringstream() << std::fixed << std::setprecision(2)
                                                        << systems[i].dist << " ly").str()))
          << what << " " << systems[i].code;
  }
}

TEST_F(Map, ZerosAreSlashedSoThatTheyDifferFromTheLetterO) {
  // "0" and "O" in the built-in font differ in width only; on a map the
  // zero's hole is crossed.
  auto ink = [](const std::string& text) {
    map_canvas c;
    mc_begin(c, map_fmt_png, 480, 480, col_black);
    mc_text(c, 10, 10, text, col_white);
    std::vector<std::pair<int32_t, int32_t>> on;
    for (int32_t y = 10; y < 21; ++y)
      for (int32_t x = 10; x < 10 + text_width(text); ++x)
        if (pixel(c.pic, x, y) == col_white) on.push_back({x - 10, y - 10});
    return on;
  };
  typspr plain;  // the font's own "0"
  plain.owned.reset(new uint32_t[20 * 20]());
  plain.pixels = plain.owned.get();
  plain.width = plain.height = 20;
  g32_text(&plain, 0, 0, "0", &font_builtin(), col_white);
  int32_t font_ink = 0;
  for (int32_t i = 0; i < 400; ++i) font_ink += plain.pixels[i] == col_white;
  const auto zero = ink("0");
  EXPECT_GT(static_cast<int32_t>(zero.size()), font_ink);  // the font's zero and a slash
  for (auto [x, y] : zero)  // the font's own pixels, and the slash in its hole
    EXPECT_TRUE(plain.pixels[y * 20 + x] == col_white || (x >= 2 && x <= 4 && y >= 3 && y <= 6))
        << x << "," << y;
  // In the hole's middle row: ink in a zero, none in an O.
  auto middle = [](const std::vector<std::pair<int32_t, int32_t>>& on, int32_t x0, int32_t x1) {
    int32_t n = 0;
    for (auto [x, y] : on) n += y >= 4 && y <= 5 && x >= x0 && x <= x1;
    return n;
  };
  EXPECT_GT(middle(zero, 2, 4), 0);
  EXPECT_EQ(middle(ink("O"), 2, 5), 0);
  // The same text slashes every zero, wherever it stands.
  const auto code = ink("x40B0");
  const int32_t at = text_width("x4"), at2 = text_width("x40B");
  EXPECT_GT(middle(code, at + 2, at + 4), 0);
  EXPECT_GT(middle(code, at2 + 2, at2 + 4), 0);
  // The SVG names typefaces whose zero is not an O.
  map_canvas svg;
  mc_begin(svg, map_fmt_svg, 480, 480, map_background);
  EXPECT_NE(mc_svg_document(svg).find("font-family=\"DejaVu Sans Mono"), std::string::npos);
}

TEST_F(Map, GalaxyDiscIsTheModelPixelForPixelInPngAndSvg) {
  // Every pixel of the disc is the colour of the model's density at its
  // centre: the straight edge where the outer arm ends at +y and the arms'
  // starts in the bulge are the model's own, not the drawing's.
  univ_rec univ;
  startup_universe(univ);
  const galaxyrec& g = *univ.curgal;
  map_canvas png, svg;
  mc_begin(png, map_fmt_png, 800, 800, map_background);
  map_galaxy(png, g, {});
  mc_begin(svg, map_fmt_svg, 800, 800, map_background);
  map_galaxy(svg, g, {});
  const map_view v = map_galaxy_view(800, g.radius);
  auto model = [&](int32_t x, int32_t y) {
    const long double gx = v.cx + (x - v.ox) / v.scale, gy = v.cy - (y - v.oy) / v.scale;
    return map_density_colour(
        gal_density(vectyp{static_cast<double>(gx), static_cast<double>(gy), 0}, g.radius));
  };
  const int32_t top = map_py(v, 0.96L * g.radius), bulge = map_py(v, 0.1L * g.radius);
  for (int32_t y : {top, top + 3, bulge, v.oy})
    for (int32_t x = v.ox - 40; x <= v.ox + 40; ++x)
      ASSERT_EQ(pixel(png.pic, x, y), model(x, y)) << x << "," << y;
  // The model's edge at the top is sharp: dark left of +y, an arm right of it.
  EXPECT_EQ(pixel(png.pic, v.ox - 2, top), map_density_colour(0));
  EXPECT_GT(brightness(pixel(png.pic, v.ox + 2, top)), brightness(map_density_colour(0)) + 60);

  // The SVG embeds the same pixels as one PNG picture.
  const std::string doc = mc_svg_document(svg);
  const std::string key = "base64,";
  const size_t at = doc.find(key);
  ASSERT_NE(at, std::string::npos);
  const std::string b64 = doc.substr(at + key.size(), doc.find('"', at) - at - key.size());
  std::vector<uint8_t> bytes;
  uint32_t acc = 0;
  int32_t bits = 0;
  for (char ch : b64) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(digits, ch);
    if (ch == '=' || !p) break;
    acc = (acc << 6) | static_cast<uint32_t>(p - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  int32_t w = 0, h = 0;
  imgpixels px;
  ASSERT_NE(img_load_mem(bytes.data(), static_cast<int32_t>(bytes.size()), &w, &h, &px, 0), nullptr);
  const size_t xat = doc.rfind("<image x=\"", at);
  ASSERT_NE(xat, std::string::npos);
  int32_t x0 = 0, y0 = 0;
  ASSERT_EQ(std::sscanf(doc.c_str() + xat, "<image x=\"%d\" y=\"%d\"", &x0, &y0), 2);
  for (int32_t y : {top, bulge})
    for (int32_t x = v.ox - 40; x <= v.ox + 40; ++x)
      ASSERT_EQ(px[static_cast<size_t>(y - y0) * w + (x - x0)] & 0xFFFFFFu,
                pixel(png.pic, x, y) & 0xFFFFFFu) << x << "," << y;
}

TEST_F(Map, SvgGivesEachStyleOnceForARunOfShapes) {
  // Shapes in a group carry no style of their own; a lone shape does; no
  // two runs in a row share a style; the jump lines of a colour are one path.
  univ_rec univ;
  startup_universe(univ);
  sysrec* from = startup_find(univ, default_code);
  ASSERT_NE(from, nullptr);
  const std::vector<near_item> systems = map_near_systems(univ.curgal, from, 10);
  map_canvas c;
  mc_begin(c, map_fmt_svg, 800, 800, map_background);
  map_near(c, systems, 10, 2);
  const std::string doc = mc_svg_document(c);
  auto style_of = [](const std::string& line) {
    const size_t at = line.find(line.find("fill=") != std::string::npos ? "fill=" : "stroke=");
    if (at == std::string::npos) return std::string();
    const size_t end = line.find("\" ", line.find("=\"", at) + 2);
    const size_t last = line.find("transform=") != std::string::npos ? line.find(")\"", at) + 2 : end + 1;
    return line.substr(at, last - at);
  };
  std::istringstream in(doc);
  std::string group, last_style;
  int32_t in_group = 0, shapes = 0, paths = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("<g ", 0) == 0) {
      group = style_of(line);
      EXPECT_NE(group, last_style) << line;
      last_style = group;
      in_group = 0;
      continue;
    }
    if (line == "</g>") {
      EXPECT_GE(in_group, 2) << group;
      group.clear();
      continue;
    }
    bool shape = false;
    for (const char* tag : {"<circle", "<rect", "<path", "<text"}) shape = shape || line.rfind(tag, 0) == 0;
    if (!shape) continue;
    ++shapes;
    paths += line.rfind("<path", 0) == 0;
    if (!group.empty()) {
      ++in_group;
      EXPECT_EQ(style_of(line), "") << line;
    } else {
      EXPECT_NE(style_of(line), "") << line;
      EXPECT_NE(style_of(line), last_style) << line;
      last_style = style_of(line);
    }
  }
  EXPECT_GT(shapes, static_cast<int32_t>(systems.size()));
  EXPECT_LE(paths, 12);
  EXPECT_LT(doc.size(), 120 * systems.size() + 20000);
}
