// Drawing primitives on surfaces in memory: clipping, clamping and skipping
// at the edges, the exact pixels of lines and circles, blending, text.
#include "graphics/primitives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "graphics/drawing.h"
#include "graphics/font.h"

namespace {

// Every surface starts filled with paper, and inked() counts any pixel that differs from it, so
// anything drawn in the paper colour cannot be seen by these tests.
constexpr uint32_t paper = 0xFF000000u;
constexpr uint32_t ink = 0xFF123456u;

// Owns its pixel buffer through spr.owned, with spr.pixels pointing into it; the buffer is sized
// with size_t, but the paper fill loop multiplies w * h as int32_t.
struct surface {
  typspr spr;
  surface(int32_t w, int32_t h) {
    spr.owned = std::make_unique<uint32_t[]>(static_cast<size_t>(w) * h);
    spr.pixels = spr.owned.get();
    spr.width = w;
    spr.height = h;
    for (int32_t i = 0; i < w * h; ++i) spr.pixels[i] = paper;
  }
  // Overloading unary & lets a test write &s wherever a primitive expects typspr*; the surface's
  // own address would need std::addressof.
  typspr* operator&() { return &spr; }
  // Row-major with no bounds check: callers keep x in [0, width) and y in [0, height).
  uint32_t at(int32_t x, int32_t y) const { return spr.pixels[y * spr.width + x]; }
  // Returns coordinates as ordered (x, y) pairs, so comparing with box() or a reference set does
  // not depend on the order of drawing.
  std::set<std::pair<int32_t, int32_t>> inked() const {
    std::set<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < spr.height; ++y)
      for (int32_t x = 0; x < spr.width; ++x)
        if (at(x, y) != paper) out.insert({x, y});
    return out;
  }
  // Needs o to hold at least as many pixels as this surface; the tests only compare surfaces of
  // equal size.
  bool same(const surface& o) const {
    for (int32_t i = 0; i < spr.width * spr.height; ++i)
      if (spr.pixels[i] != o.spr.pixels[i]) return false;
    return true;
  }
};

using pixels = std::set<std::pair<int32_t, int32_t>>;

// Corners are inclusive; if x2 < x1 or y2 < y1 the set is empty, which stands for "nothing drawn".
pixels box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  pixels out;
  for (int32_t y = y1; y <= y2; ++y)
    for (int32_t x = x1; x <= x2; ++x) out.insert({x, y});
  return out;
}

// The line and circle algorithms step by step, every pixel tested, for comparison.
pixels reference_line(int32_t w, int32_t h, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  pixels out;
  auto plot = [&](int64_t x, int64_t y) {
    if (x >= 0 && x < w && y >= 0 && y < h) out.insert({int32_t(x), int32_t(y)});
  };
  const int64_t dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
  // Each is the sign of the difference: -1, 0 or 1.
  const int64_t sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
  if (dx == 0 && dy == 0) {
    plot(x1, y1);
    return out;
  }
  // Steep only when dy strictly exceeds dx, so a 45-degree line steps along x.
  const bool steep = dx < dy;
  const int64_t major = steep ? dy : dx, minor = steep ? dx : dy;
  // Trace for (0,0) to (5,2): major 5, minor 2, err -1. The plots are (0,0), (1,0), (2,1), (3,1),
  // (4,2), and err goes 3, -3, 1, -5, -1 as the minor coordinate steps twice. The final plot adds
  // (5,2).
  int64_t err = 2 * minor - major, x = x1, y = y1;
  for (int64_t i = 0; i < major; ++i) {
    plot(x, y);
    while (err >= 0) {
      if (steep) x += sx; else y += sy;
      err -= 2 * major;
    }
    if (steep) y += sy; else x += sx;
    err += 2 * minor;
  }
  // After major steps the walk sits on (x2, y2), so both ends are included.
  plot(x, y);
  return out;
}

// Unlike reference_line, this plot wants px > 0 and py > 0, so row 0 and column 0 never get a
// point. A negative r makes x <= y false at once, so nothing is drawn. For r = 0 the loop runs
// once, puts all eight points on the centre, then y becomes -1 and the loop ends.
pixels reference_circle(int32_t w, int32_t h, int32_t cx, int32_t cy, int32_t r) {
  pixels out;
  auto plot = [&](int32_t px, int32_t py) {
    if (px > 0 && px < w && py > 0 && py < h) out.insert({px, py});
  };
  int32_t x = 0, y = r, d = 3 - 2 * r;
  while (x <= y) {
    plot(cx + x, cy + y); plot(cx - x, cy + y); plot(cx + x, cy - y); plot(cx - x, cy - y);
    plot(cx + y, cy + x); plot(cx - y, cy + x); plot(cx + y, cy - x); plot(cx - y, cy - x);
    // The decision value keeps y while d < 0; otherwise y steps inward.
    if (d < 0) d += 4 * x + 6; else { d += 4 * (x - y) + 10; --y; }
    ++x;
  }
  return out;
}

// Each test in this group uses the built-in font.
class Fonts : public ::testing::Test {
 protected:
  const fontrec* font = &font_builtin();
};

}  // namespace

// Corners are inclusive and clipped to the surface; for example (-5,-5) to (2,1) becomes columns
// 0..2 of rows 0..1.
TEST(Fill, ClipsToTheSurfaceAndDrawsNothingForReversedCorners) {
  struct { int32_t x1, y1, x2, y2; pixels want; } cases[] = {
      {-5, -5, 2, 1, box(0, 0, 2, 1)},
      {10, 10, 5, 20, {}},                   // x2 < x1
      {3, 4, 3, 4, box(3, 4, 3, 4)},
      {-100, -100, 100, 100, box(0, 0, 15, 11)},
      {16, 0, 30, 5, {}},                    // wholly right of the surface
      {5, 12, 9, 40, {}},                    // wholly below
  };
  for (const auto& c : cases) {
    surface s(16, 12);
    g32_fill(&s, c.x1, c.y1, c.x2, c.y2, ink);
    EXPECT_EQ(s.inked(), c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
  surface s(16, 12);
  // Takes a width and a height: (2, 3, 4, 2) covers x 2..5 and y 3..4.
  g32_fill_wh(&s, 2, 3, 4, 2, ink);
  EXPECT_EQ(s.inked(), box(2, 3, 5, 4));
  g32_fill_wh(&s, 1, 1, INT32_MAX, 1, ink);  // far corner past the 32-bit range
  // Whatever the overflow in the far corner, the row must still reach the last column.
  EXPECT_EQ(s.at(15, 1), ink);
}

TEST(Fill, WritesTheColourUnchangedAlphaIncluded) {
  surface s(4, 4);
  // No blending: the alpha byte 0x12 is stored exactly as given.
  g32_fill(&s, 0, 0, 3, 3, 0x12345678u);
  EXPECT_EQ(s.at(3, 3), 0x12345678u);
}

TEST(Fill, VeryWideSurfaceIsFilledWhole) {
  constexpr int32_t wide = 100010;  // wider than any fixed scratch row would be
  surface s(wide, 3);
  g32_fill(&s, 0, 0, wide - 1, 2, ink);
  // Checking the first and last column of each row shows that every row was written out to the
  // end.
  for (int32_t y = 0; y < 3; ++y) {
    EXPECT_EQ(s.at(0, y), ink) << y;
    EXPECT_EQ(s.at(wide - 1, y), ink) << y;
  }
}

// Sizes are set but no pixel buffer is assigned; every primitive, and g32_fill with a null
// surface, must return without writing. The test passes if nothing crashes.
TEST(Primitives, SurfaceWithoutPixelsIsLeftAlone) {
  typspr empty;
  empty.width = 10;
  empty.height = 10;
  g32_fill(&empty, 0, 0, 5, 5, ink);
  fill_blend(&empty, 0, 0, 2, 2, ink, 0.5f);
  g32_frame(&empty, 0, 0, 5, 5, ink);
  g32_line(&empty, 0, 0, 5, 5, ink);
  g32_circle(&empty, 5, 5, 3, ink);
  g32_text(&empty, 0, 0, "abc", &font_builtin(), ink);
  g32_text_centred(&empty, 5, 5, "abc", &font_builtin(), ink);
  g32_fill(nullptr, 0, 0, 5, 5, ink);
  SUCCEED();
}

// Each channel is mixed as old plus alpha times (colour minus old), rounded half to even and
// clamped to 0..255, and the result is opaque.
TEST(Blend, MixesEachChannelWithTiesToEvenAndOpaqueAlpha) {
  struct { uint32_t old, colour; float alpha; uint32_t want; } cases[] = {
      {0xFFFFFFFFu, 0xFF000000u, 0.5f, 0xFF808080u},  // 127.5 rounds to 128
      {0x00010305u, 0x00000000u, 0.5f, 0xFF000202u},  // 0.5, 1.5, 2.5: to even
      {0xFF000000u, 0x00FF8040u, 1.0f, 0xFFFF8040u},  // the colour's alpha is ignored
      {0xFF102030u, 0xFFFFFFFFu, 0.0f, 0xFF102030u},
      {0xFF808080u, 0xFFFFFFFFu, 2.0f, 0xFFFFFFFFu},  // saturates, never wraps
      {0xFF808080u, 0xFFFFFFFFu, 1e30f, 0xFFFFFFFFu},
      {0xFF808080u, 0xFFFFFFFFu, -1e30f, 0xFF000000u},
  };
  for (const auto& c : cases) {
    surface s(3, 3);
    for (int32_t i = 0; i < 9; ++i) s.spr.pixels[i] = c.old;
    fill_blend(&s, 0, 0, 2, 2, c.colour, c.alpha);
    EXPECT_EQ(s.at(1, 1), c.want) << std::hex << c.old << " " << c.colour;
    EXPECT_EQ(s.at(2, 2), c.old);
  }
}

// fill_blend draws nothing when the rectangle is not wholly inside, where g32_fill would clip. The
// cases are width 5 on a 4-wide surface, negative x, negative y, 3 + 2 past 4, and an INT32_MAX
// width that must not wrap around.
TEST(Blend, RefusesRectanglesNotWhollyInside) {
  struct { int32_t x, y, w, h; } cases[] = {
      {0, 0, 5, 4}, {-1, 0, 2, 2}, {0, -1, 2, 2}, {3, 3, 2, 2}, {1, 1, INT32_MAX, 1}};
  for (const auto& c : cases) {
    surface s(4, 4);
    fill_blend(&s, c.x, c.y, c.w, c.h, 0xFFFFFFFFu, 0.5f);
    EXPECT_TRUE(s.inked().empty()) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

TEST(Frame, SortsCornersThenClampsEdgesOntoTheBorder) {
  surface a(20, 40), b(20, 40);
  g32_frame(&a, 10, 10, 5, 5, ink);
  g32_frame(&b, 5, 5, 10, 10, ink);
  // Corners given in either order draw the same outline; the interior 6..9 stays paper.
  EXPECT_TRUE(a.same(b));
  pixels outline = box(5, 5, 10, 10);
  for (const auto& p : box(6, 6, 9, 9)) outline.erase(p);
  EXPECT_EQ(b.inked(), outline);

  surface c(20, 40);
  // Both x edges clamp onto column 0, so what is left is a single column from row 10 to row 30.
  g32_frame(&c, -20, 10, -10, 30, ink);
  EXPECT_EQ(c.inked(), box(0, 10, 0, 30));

  surface d(20, 40);
  g32_frame_wh(&d, 15, 35, 100, 100, ink);  // right and bottom edges clamped
  EXPECT_EQ(d.at(19, 39), ink);
  EXPECT_EQ(d.at(15, 39), ink);
  EXPECT_EQ(d.at(19, 35), ink);
  EXPECT_EQ(d.at(14, 35), paper);
}

// The expected pixels are those of the reference_line trace.
TEST(Line, BresenhamPixelsExactly) {
  surface s(20, 20);
  g32_line(&s, 0, 0, 5, 2, ink);
  EXPECT_EQ(s.inked(), (pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));

  surface one(20, 20);
  g32_line(&one, 3, 3, 3, 3, ink);
  EXPECT_EQ(one.inked(), (pixels{{3, 3}}));

  surface across(20, 20);
  g32_line(&across, -10, 5, 10, 5, ink);
  // Only the visible part, columns 0..10, is drawn.
  EXPECT_EQ(across.inked(), box(0, 5, 10, 5));

  surface diag(20, 20);  // 45 degrees is not steep; both ends included
  g32_line(&diag, 4, 4, 0, 0, ink);
  EXPECT_EQ(diag.inked(), (pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
}

TEST(Line, SameAsTheStepByStepWalkFromAnywhere) {
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int32_t> near(-20, 80), far(-3000, 3000);
  // Odd iterations keep the ends near the 64x48 surface, even ones throw them up to 3000 away;
  // ASSERT stops at the first mismatch.
  for (int32_t i = 0; i < 3000; ++i) {
    auto& dist = i % 2 ? near : far;
    const int32_t x1 = dist(gen), y1 = dist(gen), x2 = dist(gen), y2 = dist(gen);
    surface s(64, 48);
    g32_line(&s, x1, y1, x2, y2, ink);
    ASSERT_EQ(s.inked(), reference_line(64, 48, x1, y1, x2, y2))
        << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
}

TEST(Line, EndsFarOutsideCostNoMoreThanTheVisiblePart) {
  surface s(64, 48);
  // The slope is 1/2 and the midpoint is (0,0), so the origin must be inked.
  g32_line(&s, -2000000000, -1000000000, 2000000000, 1000000000, ink);
  EXPECT_EQ(s.at(0, 0), ink);  // the line passes through the origin
  // Only checks that a line between the extreme int32_t corners returns.
  g32_line(&s, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, ink);
  SUCCEED();
}

TEST(Circle, MidpointPointsStrictlyInside) {
  surface zero(10, 10);
  g32_circle(&zero, 4, 4, 0, ink);
  EXPECT_EQ(zero.inked(), (pixels{{4, 4}}));

  surface edge(20, 20);
  // Radius 5 at x = 5 reaches column 0, yet column 0 stays paper while column 1 is inked.
  g32_circle(&edge, 5, 10, 5, ink);  // touches column 0
  EXPECT_EQ(edge.inked(), reference_circle(20, 20, 5, 10, 5));
  for (int32_t y = 0; y < 20; ++y) EXPECT_EQ(edge.at(0, y), paper) << y;
  bool column1 = false;
  for (int32_t y = 0; y < 20; ++y) column1 = column1 || edge.at(1, y) == ink;
  EXPECT_TRUE(column1);

  surface corner(20, 20);
  g32_circle(&corner, 0, 0, 6, ink);  // row 0 and column 0 never drawn
  EXPECT_EQ(corner.inked(), reference_circle(20, 20, 0, 0, 6));

  surface negative(10, 10);
  g32_circle(&negative, 5, 5, -3, ink);
  EXPECT_TRUE(negative.inked().empty());

  std::mt19937 gen(777);
  std::uniform_int_distribution<int32_t> c(-30, 70), r(0, 60);
  for (int32_t i = 0; i < 500; ++i) {
    const int32_t cx = c(gen), cy = c(gen), rr = r(gen);
    surface s(40, 30);
    g32_circle(&s, cx, cy, rr, ink);
    ASSERT_EQ(s.inked(), reference_circle(40, 30, cx, cy, rr)) << cx << "," << cy << " r" << rr;
  }
}

TEST_F(Fonts, TextStopsBeforeTheBottomAndRightEdges) {
  surface low(60, 30);
  // A glyph drawn at y is refused when y + 10 >= height: 20 + 10 reaches 30 and is refused, while
  // 19 + 10 is drawn.
  g32_text(&low, 0, 30 - 10, "1", font, ink);
  EXPECT_TRUE(low.inked().empty());
  g32_text(&low, 0, 30 - 11, "1", font, ink);
  EXPECT_FALSE(low.inked().empty());

  surface neg(60, 30);
  // A negative x or y draws nothing.
  g32_text(&neg, -1, 0, "1", font, ink);
  g32_text(&neg, 0, -1, "1", font, ink);
  EXPECT_TRUE(neg.inked().empty());

  // "WWW" advances 11 each: at x = 5 the glyphs start at 5, 16, 27; in a surface
  // 38 wide the third would reach column 37 (27 + 10 >= 38 is false: drawn), in
  // one 37 wide it is not drawn at all.
  surface wide(38, 20), narrow(37, 20), two(37, 20);
  g32_text(&wide, 5, 0, "WWW", font, ink);
  g32_text(&narrow, 5, 0, "WWW", font, ink);
  g32_text(&two, 5, 0, "WW", font, ink);
  // The glyph that does not fit is skipped whole, not clipped, so "WWW" on the narrow surface
  // equals "WW".
  EXPECT_TRUE(narrow.same(two));
  EXPECT_FALSE(wide.inked().empty());
  bool third = false;
  for (const auto& p : wide.inked()) third = third || p.first >= 27;
  EXPECT_TRUE(third);
}

TEST_F(Fonts, SpaceAndCharactersWithoutGlyphAdvanceWithoutDrawing) {
  surface a(80, 20), b(80, 20);
  g32_text(&a, 2, 2, "~1", font, ink);  // no glyph: the blank cell, advance 12
  g32_text(&b, 14, 2, "1", font, ink);
  EXPECT_TRUE(a.same(b));

  surface c(80, 20), d(80, 20);
  // The "1" glyph advances 4 and the space advances 4, so the second "1" starts at 2 + 4 + 4.
  g32_text(&c, 2, 2, "1 1", font, ink);
  g32_text(&d, 2, 2, "1", font, ink);
  g32_text(&d, 2 + 4 + 4, 2, "1", font, ink);
  EXPECT_TRUE(c.same(d));
}

TEST_F(Fonts, GlyphShapesOnlyTheCallersColourIsWritten) {
  surface s(80, 20);
  // "A" and the byte 0xC6 are drawn with an alpha-0 colour, which must be written as given.
  g32_text(&s, 0, 0, "A\xC6", font, 0x00ABCDEFu);
  ASSERT_FALSE(s.inked().empty());
  for (const auto& p : s.inked()) EXPECT_EQ(s.at(p.first, p.second), 0x00ABCDEFu);

  surface r(80, 20);
  // g32_text_def draws in col_red.
  g32_text_def(&r, 0, 0, "A", font);
  for (const auto& p : r.inked()) EXPECT_EQ(r.at(p.first, p.second), col_red);

  surface none(80, 20);
  const fontrec blank;  // a font without a sheet
  g32_text(&none, 0, 0, "A", &blank, ink);
  EXPECT_TRUE(none.inked().empty());
}

TEST_F(Fonts, NothingIsDrawnWithoutAFont) {
  surface s(80, 20);
  g32_text(&s, 0, 0, "A", nullptr, ink);
  g32_text_centred(&s, 40, 2, "A", nullptr, ink);
  g32_text_def(&s, 0, 0, "A", nullptr);
  EXPECT_TRUE(s.inked().empty());
}

// With width 17 and half 8, centring at x = 40 draws from x = 32. From the cases below, text is
// drawn only when left > 0, y > 0, y < height - 12 and left < width - half - 11; (68, 7) gives
// left 60, which passes.
TEST_F(Fonts, CentredTextSitsAtHalfItsWidthOrNotAtAll) {
  const std::string text = "Ab";  // width 17, half 8
  surface a(80, 20), b(80, 20);
  g32_text_centred(&a, 40, 3, text, font, ink);
  g32_text(&b, 32, 3, text, font, ink);
  EXPECT_FALSE(a.inked().empty());
  EXPECT_TRUE(a.same(b));

  struct { int32_t x, y; } refused[] = {
      {8, 3},        // left = 0
      {3, 3},        // left < 0
      {40, 0},       // y = 0
      {40, 8},       // y = height - 12
      {69, 3},       // left = width - half - 11
  };
  for (const auto& c : refused) {
    surface s(80, 20);
    g32_text_centred(&s, c.x, c.y, text, font, ink);
    EXPECT_TRUE(s.inked().empty()) << c.x << "," << c.y;
  }
  surface ok(80, 20);
  g32_text_centred(&ok, 68, 7, text, font, ink);
  EXPECT_FALSE(ok.inked().empty());
}

TEST_F(Fonts, DrawingLayerForwardsWithItsContext) {
  surface a(80, 40), b(80, 40);
  // A context made from a surface and a font; the gr_ calls forward to the g32_ calls, with
  // gr_fill and gr_frame taking width and height like the _wh forms.
  grctx g = commongr_init(&a, font);
  EXPECT_EQ(g.gr_text_colour, col_red);
  gr_fill(g, 1, 2, 3, 4, ink);
  g32_fill_wh(&b, 1, 2, 3, 4, ink);
  gr_frame(g, 10, 10, 5, 6, ink);
  g32_frame_wh(&b, 10, 10, 5, 6, ink);
  gr_line(g, 0, 39, 79, 20, ink);
  g32_line(&b, 0, 39, 79, 20, ink);
  gr_circle(g, 40, 20, 9, ink);
  g32_circle(&b, 40, 20, 9, ink);
  gr_text(g, 30, 2, "xy", ink);
  g32_text(&b, 30, 2, "xy", font, ink);
  gr_text_centred(g, 40, 25, "Q", col_green);
  g32_text_centred(&b, 40, 25, "Q", font, col_green);
  EXPECT_TRUE(a.same(b));

  // The default text colour is the context's own: another context keeps red.
  surface c(80, 40), d(80, 40), e(80, 40), f(80, 40);
  grctx yellow = commongr_init(&c, font);
  yellow.gr_text_colour = col_yellow;
  const grctx red = commongr_init(&e, font);
  // gr_text_centred_def draws in the context's gr_text_colour, so changing yellow's colour does
  // not affect red.
  gr_text_centred_def(yellow, 40, 5, "Wanderel");
  gr_text_centred_def(red, 40, 5, "Wanderel");
  g32_text_centred(&d, 40, 5, "Wanderel", font, col_yellow);
  g32_text_centred(&f, 40, 5, "Wanderel", font, col_red);
  EXPECT_TRUE(c.same(d));
  EXPECT_TRUE(e.same(f));
}
