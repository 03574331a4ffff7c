#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "base/maths.h"
#include "graphics/font.h"
#include "graphics/display.h"
#include "view/system_view.h"

namespace {

// A primary star and planets on circular orbits in the plane, at the given
// distances (metres) on the +x axis.
struct test_system {
  sysrec sys;
  explicit test_system(std::initializer_list<double> dists) {
    sys.name = "2Abcqc3BOx42";
    auto star = std::make_unique<cbtyp>();
    star->obj.kind = ok_star;
    star->obj.mass = 1.989e30;
    star->obj.rad = 7e8;
    sys.objs.push_back(std::move(star));
    for (double d : dists) {
      auto p = std::make_unique<cbtyp>();
      p->obj.kind = ok_planet;
      p->obj.mass = 6e24;
      p->obj.rad = 6.4e6;
      p->obj.pos = {d, 0, 0};
      p->obj.vel = {0, std::sqrt(grav_const * 1.989e30 / d), 0};
      p->obj.parent = sys.objs[0].get();
      sys.objs.push_back(std::move(p));
    }
    sys.objcnt = static_cast<int32_t>(sys.objs.size());
  }
};

struct canvas {
  std::unique_ptr<uint32_t[]> px;
  typspr s;
  canvas(int32_t w, int32_t h) : px(new uint32_t[static_cast<size_t>(w) * h]()) {
    s.pixels = px.get();
    s.width = w;
    s.height = h;
    s.centre_x = w / 2;
    s.centre_y = h / 2;
  }
  uint32_t at(int32_t x, int32_t y) const { return px[static_cast<size_t>(y) * s.width + x]; }
  grctx g() { return commongr_init(&s, &font_builtin()); }  // drawing on it
};

class SystemView : public ::testing::Test {
 protected:
  view_state v;
};

}  // namespace

TEST_F(SystemView, StartScaleDrawsOneAuTwentyPixelsRight) {
  test_system t({astro_unit});
  canvas c(800, 800);
  view_draw(c.g(), v, &t.sys, 0, 0, 800, 800);
  EXPECT_NEAR(v.view_mpp, 7479893534.55, 0.01);
  EXPECT_EQ(v.view_cx, 400);
  EXPECT_EQ(v.view_cy, 400);
  // The planet is a circle of the minimum radius 2 round (420, 400).
  EXPECT_EQ(c.at(422, 400), col_green);
  EXPECT_EQ(c.at(418, 400), col_green);
  EXPECT_EQ(c.at(420, 398), col_green);
  // Its orbit passes through the top of the circle round the star.
  EXPECT_EQ(c.at(400, 380), col_yellow);
  // The system's name is drawn at the top centre.
  bool name_drawn = false;
  for (int32_t x = 330; x < 470; ++x)
    for (int32_t y = 2; y < 13; ++y) name_drawn |= c.at(x, y) != 0;
  EXPECT_TRUE(name_drawn);
}

TEST_F(SystemView, DragPansAndThePanScalesWithZoom) {
  test_system t({astro_unit});
  canvas c(800, 800);
  view_input(v, &t.sys, ev_move, 100, 100, 0, 0);
  view_input(v, &t.sys, ev_move, 110, 100, 0, kf_left);
  view_draw(c.g(), v, &t.sys, 0, 0, 800, 800);
  EXPECT_EQ(v.view_cx, 410);
  view_input(v, &t.sys, ev_keydown, 0, 0, 'z', 0);
  view_draw(c.g(), v, &t.sys, 0, 0, 800, 800);
  EXPECT_EQ(v.view_cx, 420);
  EXPECT_EQ(v.view_cy, 400);
  // A move without a button does not pan.
  view_input(v, &t.sys, ev_move, 300, 300, 0, 0);
  view_draw(c.g(), v, &t.sys, 0, 0, 800, 800);
  EXPECT_EQ(v.view_cx, 420);
}

TEST_F(SystemView, RecentreDependsOnTheSwitches) {
  test_system t({astro_unit});
  view_input(v, &t.sys, ev_move, 0, 0, 0, 0);
  view_input(v, &t.sys, ev_move, 50, 50, 0, kf_right);
  view_input(v, &t.sys, ev_keydown, 0, 0, 'c', 0);
  EXPECT_EQ(v.pan_x, 0);
  EXPECT_EQ(v.pan_y, 0);
  EXPECT_EQ(v.view_radius, 1000);

  view_reset(v);
  view_input(v, &t.sys, ev_keydown, 0, 0, 'o', 0);
  view_input(v, &t.sys, ev_keydown, 0, 0, 'c', 0);
  EXPECT_EQ(v.view_radius, view_radius_start);
}

// The box round every yellow pixel: x_lo, y_lo, x_hi, y_hi.
std::array<int32_t, 4> yellow_box(const canvas& c) {
  std::array<int32_t, 4> b{c.s.width, c.s.height, -1, -1};
  for (int32_t y = 0; y < c.s.height; ++y)
    for (int32_t x = 0; x < c.s.width; ++x)
      if (c.at(x, y) == col_yellow) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
  return b;
}

TEST_F(SystemView, FitShowsEveryOrbitWholeAndCentred) {
  // Planets at 1 AU and 40 AU, the outer one on an eccentric orbit (half the
  // circular speed at 40 AU: periapsis 40/7 AU on the other side), so its
  // path lies off the start view and off-centre.
  test_system t({astro_unit, 40 * astro_unit});
  t.sys.objs[2]->obj.vel.y *= 0.5;
  canvas c(800, 600);
  view_draw(c.g(), v, &t.sys, 0, 0, 800, 600);
  view_input(v, &t.sys, ev_keydown, 0, 0, 'f', 0);
  canvas d(800, 600);
  view_draw(d.g(), v, &t.sys, 0, 0, 800, 600);
  // The path spans 40 + 40/7 AU across: the width binds, filled to 0.9.
  const auto b = yellow_box(d);
  EXPECT_NEAR(b[0], 400 - 360, 2);
  EXPECT_NEAR(b[2], 400 + 360, 2);
  EXPECT_NEAR((b[1] + b[3]) / 2.0, 300, 2);
  EXPECT_GT(b[1], 30);
  // The primary star sits 40/7 AU right of the left end of the path.
  EXPECT_NEAR(v.view_cx, 40 + 720 * (40.0 / 7) / (40 + 40.0 / 7), 3);

  // Only the inner orbit: a small view; pressing f again changes nothing.
  test_system inner({astro_unit});
  view_input(v, &inner.sys, ev_keydown, 0, 0, 'f', 0);
  const double fitted = v.view_radius;
  EXPECT_NEAR(fitted, (astro_unit + 6.4e6) / 0.9, astro_unit * 1e-3);
  view_input(v, &inner.sys, ev_keydown, 0, 0, 'f', 0);
  EXPECT_EQ(v.view_radius, fitted);
  view_draw(d.g(), v, &inner.sys, 0, 0, 800, 600);
  EXPECT_EQ(v.view_cx, 400);
  EXPECT_EQ(v.view_cy, 300);
}

TEST_F(SystemView, ZoomStaysWithinItsBounds) {
  test_system t({astro_unit});
  for (int i = 0; i < 2000; ++i) view_input(v, &t.sys, ev_keydown, 0, 0, 'z', 0);
  EXPECT_EQ(v.view_radius, view_radius_min);
  view_input(v, &t.sys, ev_keydown, 0, 0, 'x', 0);
  EXPECT_EQ(v.view_radius, 2 * view_radius_min);
  for (int i = 0; i < 2000; ++i) view_input(v, &t.sys, ev_btndown, 0, 0, 0, kf_wheeldown);
  EXPECT_EQ(v.view_radius, view_radius_max);
  view_input(v, &t.sys, ev_btndown, 0, 0, 0, kf_wheelup);
  EXPECT_EQ(v.view_radius, static_cast<double>(view_radius_max / 1.1L));
  // Drawing at either bound stays finite and in range.
  canvas c(100, 100);
  view_draw(c.g(), v, &t.sys, 0, 0, 100, 100);
  EXPECT_TRUE(std::isfinite(v.view_mpp));
}

TEST_F(SystemView, HoverPicksTheLaterOfTwoCloseBodies) {
  // 1 AU and 1 AU + 3 pixels: both within 5 pixels of the mouse at 421.
  test_system t({astro_unit, astro_unit + 3 * 7479893534.55});
  canvas c(800, 800);
  view_draw(c.g(), v, &t.sys, 0, 0, 800, 800);
  view_input(v, &t.sys, ev_move, 421, 400, 0, 0);
  EXPECT_EQ(v.sel_body, t.sys.objs[2].get());
  view_input(v, &t.sys, ev_move, 415, 400, 0, 0);
  EXPECT_EQ(v.sel_body, t.sys.objs[1].get());
  view_input(v, &t.sys, ev_move, 600, 600, 0, 0);
  EXPECT_EQ(v.sel_body, nullptr);
}

TEST_F(SystemView, HoveredStarShowsEmptyBoxesAndItsDistance) {
  test_system t({astro_unit});
  t.sys.objs[1]->obj.kind = ok_star;  // a companion: no report lines
  canvas c(800, 800);
  view_draw(c.g(), v, &t.sys, 0, 0, 800, 800);
  view_input(v, &t.sys, ev_move, 420, 400, 0, 0);
  ASSERT_EQ(v.sel_body, t.sys.objs[1].get());
  view_draw(c.g(), v, &t.sys, 0, 0, 800, 800);
  // Two boxes 200 wide and 22 high with white frames.
  EXPECT_EQ(c.at(10, 10), col_white);
  EXPECT_EQ(c.at(209, 31), col_white);
  EXPECT_EQ(c.at(210, 10), col_white);
  EXPECT_EQ(c.at(10, 32), 0u);
  // Only the second box has a red line (its distance).
  bool red1 = false, red2 = false;
  for (int32_t y = 12; y < 23; ++y)
    for (int32_t x = 12; x < 200; ++x) {
      red1 |= c.at(x, y) == col_red;
      red2 |= c.at(x + 200, y) == col_red;
    }
  EXPECT_FALSE(red1);
  EXPECT_TRUE(red2);
}
