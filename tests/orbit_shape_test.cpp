#include <gtest/gtest.h>

#include <cmath>

#include "base/maths.h"
#include "universe/records.h"
#include "view/orbit_shape.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double mu = 1.32712e20;  // a sun
constexpr double d = 1.5e11;

double len(const vectyp& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
double angle_of(const vectyp& v) { return std::atan2(v.y, v.x); }

ruvaOrbitShape shape_of(const orbit_elements& el, int32_t n) {
  ruvaOrbitShape s;
  s.npoints = n;
  s.points.resize(n);
  orbit_shape_build(el, s);
  return s;
}

}  // namespace

TEST(OrbitShapes, AcosSnapsNearZeroAndPi) {
  struct { double x, want; } cases[] = {
      {1.0, 0}, {1 - 5e-6, 0}, {2.0, 0}, {-1.0, pi}, {-1 + 5e-6, pi}, {-3.0, pi},
      {0.5, std::acos(0.5)}, {0.0, pi / 2}, {1 - 2e-5, std::acos(1 - 2e-5)},
  };
  for (auto c : cases) EXPECT_DOUBLE_EQ(acos_clamp(c.x), c.want) << c.x;
  EXPECT_EQ(acos_clamp(-1.0), static_cast<double>(pi_ext));  // the stored pi
}

TEST(OrbitShapes, RotationsTurnAxesTheRightWay) {
  mattyp m;
  vectyp v;
  rot_z_mat(m, pi / 2);
  mat_mulvec(m, vectyp{1, 0, 0}, v);
  EXPECT_NEAR(v.x, 0, 1e-15);
  EXPECT_NEAR(v.y, 1, 1e-15);
  rot_x_mat(m, pi / 2);
  mat_mulvec(m, vectyp{0, 1, 0}, v);
  EXPECT_NEAR(v.y, 0, 1e-15);
  EXPECT_NEAR(v.z, 1, 1e-15);
}

TEST(OrbitShapes, CircularOrbitInThePlane) {
  objtype centre, body;
  centre.mass = mu / grav_const;
  centre.pos = vectyp{5e11, -2e11, 1e9};  // the shape is relative to the centre
  centre.vel = vectyp{1000, 2000, 3};
  body.pos = vectyp{centre.pos.x + d, centre.pos.y, centre.pos.z};
  body.vel = vectyp{centre.vel.x, centre.vel.y + std::sqrt(mu / d), centre.vel.z};

  const orbit_elements el = body_orbit_elements(centre, body);
  EXPECT_LT(el.ecc, 0.000001);
  EXPECT_EQ(el.incl, 0);
  EXPECT_EQ(el.asc_node, 0);
  EXPECT_EQ(el.peri_long, 0);
  EXPECT_NEAR(el.semi_major, d, d * 1e-12);

  ruvaOrbitShape s;
  body_orbit_shape(centre, body, s);
  ASSERT_EQ(s.npoints, 200);
  ASSERT_EQ(s.points.size(), 200u);
  for (const vectyp& p : s.points) {
    EXPECT_NEAR(len(p), d, d * 1e-12);
    EXPECT_EQ(p.z, 0);
  }
  EXPECT_NEAR(s.points.front().x, -d, d * 1e-12);
  EXPECT_NEAR(s.points.back().x, -d, d * 1e-12);
  EXPECT_NEAR(s.points.front().y, 0, d * 1e-12);
  EXPECT_NEAR(s.points.back().y, 0, d * 1e-12);
  // Evenly spaced round the circle, periapsis (x > 0) half way along.
  EXPECT_NEAR(std::fabs(angle_of(s.points[1]) - angle_of(s.points[2])), 2 * pi / 199, 1e-12);
  EXPECT_GT(s.points[100].x, 0.99 * d);
}

TEST(OrbitShapes, PeriapsisAtNegativeYGivesPeriLongAbovePi) {
  const double e = 0.2;
  const orbit_elements el = orbit_from_state(vectyp{0, -d, 0}, vectyp{std::sqrt(mu * (1 + e) / d), 0, 0}, mu);
  EXPECT_NEAR(el.ecc, e, 1e-12);
  EXPECT_NEAR(el.semi_major, d / (1 - e), d * 1e-12);
  EXPECT_EQ(el.incl, 0);
  EXPECT_EQ(el.asc_node, 0);
  EXPECT_NEAR(el.peri_long, 3 * pi / 2, 1e-12);

  // The shape puts periapsis back where the body is.
  const ruvaOrbitShape s = shape_of(el, 200);
  EXPECT_NEAR(s.peri.x, 0, d * 1e-12);
  EXPECT_NEAR(s.peri.y, -d, d * 1e-12);
  EXPECT_NEAR(s.apo.y, d * (1 + e) / (1 - e), d * 1e-12);
}

TEST(OrbitShapes, SmallInclinationSnapsToZeroButKeepsItsNode) {
  // Tilted by 0.1 degrees about the x axis: incl comes out as exactly 0, but
  // |n| is far above 1e-6, so the node is still measured.
  const double t = 0.1 * pi / 180, v = std::sqrt(mu / d);
  const orbit_elements el = orbit_from_state(vectyp{d, 0, 0}, vectyp{0, v * std::cos(t), v * std::sin(t)}, mu);
  EXPECT_EQ(el.incl, 0);
  EXPECT_NEAR(el.asc_node, 0, 1e-12);
  const orbit_elements below =
      orbit_from_state(vectyp{-d, 0, 0}, vectyp{0, -v * std::cos(t), v * std::sin(t)}, mu);
  EXPECT_EQ(below.incl, 0);
  EXPECT_NEAR(below.asc_node, pi, 1e-12);  // the node is where the body climbs, at -x
}

TEST(OrbitShapes, InclinedOrbitNodesLieInThePlane) {
  orbit_elements el;
  el.semi_major = d;
  el.ecc = 0.3;
  el.incl = 0.5;
  el.asc_node = 1.0;
  el.peri_long = 2.2;  // argument of periapsis 1.2
  const ruvaOrbitShape s = shape_of(el, 50);
  const double p = (1 - el.ecc * el.ecc) * d;
  EXPECT_NEAR(s.node_asc.z, 0, d * 1e-12);
  EXPECT_NEAR(s.node_desc.z, 0, d * 1e-12);
  EXPECT_NEAR(angle_of(s.node_asc), 1.0, 1e-12);
  EXPECT_NEAR(angle_of(s.node_desc), 1.0 - pi, 1e-12);
  EXPECT_NEAR(len(s.node_asc), p / (1 + el.ecc * std::cos(-1.2)), d * 1e-12);
  EXPECT_NEAR(len(s.node_desc), p / (1 + el.ecc * std::cos(pi - 1.2)), d * 1e-12);
  EXPECT_NEAR(len(s.peri), (1 - el.ecc) * d, d * 1e-12);
  EXPECT_GT(s.peri.z, 0);  // 1.2 rad past the ascending node: above the plane

  // Round trip: the state at periapsis gives the elements back.
  vectyp r = s.peri, v;
  const double speed = std::sqrt(mu * (1 + el.ecc) / len(r));
  // Direction of motion at periapsis: the orbit normal crossed with r.
  const vectyp h{std::sin(el.incl) * std::sin(el.asc_node), -std::sin(el.incl) * std::cos(el.asc_node),
                 std::cos(el.incl)};
  vec_cross(h, r, v);
  vec_scale(v, v, speed / len(v));
  const orbit_elements back = orbit_from_state(r, v, mu);
  EXPECT_NEAR(back.semi_major, d, d * 1e-10);
  EXPECT_NEAR(back.ecc, 0.3, 1e-12);
  EXPECT_NEAR(back.incl, 0.5, 1e-12);
  EXPECT_NEAR(back.asc_node, 1.0, 1e-12);
  EXPECT_NEAR(back.peri_long, 2.2, 1e-12);
}

TEST(OrbitShapes, OpenOrbitStopsShortOfItsAsymptotes) {
  const double e = 2;
  const orbit_elements el = orbit_from_state(vectyp{d, 0, 0}, vectyp{0, std::sqrt(mu * (1 + e) / d), 0}, mu);
  EXPECT_NEAR(el.ecc, e, 1e-12);
  EXPECT_LT(el.semi_major, 0);
  EXPECT_NEAR(el.semi_major, -d / (e - 1), d * 1e-12);

  const ruvaOrbitShape s = shape_of(el, 200);
  const double tmax = std::acos(-1 / e) * 200 / 201;
  EXPECT_NEAR(angle_of(s.points.front()), -tmax, 1e-12);
  EXPECT_NEAR(angle_of(s.points.back()), tmax, 1e-12);
  // Symmetric round periapsis, the two middle points just either side of it.
  EXPECT_NEAR(len(s.points[99]), len(s.points[100]), d * 1e-12);
  EXPECT_NEAR(len(s.points[100]), d, d * 1e-4);
  const double p = (1 - e * e) * el.semi_major;
  for (const vectyp& q : s.points) {
    const double t = angle_of(q);
    EXPECT_NEAR(len(q), p / (1 + e * std::cos(t)), len(q) * 1e-9);
  }
  EXPECT_NEAR(s.apo.x, -(1 + e) * el.semi_major, d * 1e-12);
  EXPECT_GT(s.apo.x, 0);  // the far side, a being negative
  // The crossing at theta = pi is not on the branch: (0, 0, 0).
  EXPECT_NEAR(s.node_asc.x, d, d * 1e-12);
  EXPECT_EQ(len(s.node_desc), 0);
}

TEST(OrbitShapes, OnePointIsThePeriapsis) {
  orbit_elements el;
  el.semi_major = d;
  el.ecc = 0.5;
  el.incl = 0.3;
  el.asc_node = 0.7;
  el.peri_long = 2.0;
  const ruvaOrbitShape s = shape_of(el, 1);
  ASSERT_EQ(s.points.size(), 1u);
  EXPECT_EQ(s.points[0].x, s.peri.x);
  EXPECT_EQ(s.points[0].y, s.peri.y);
  EXPECT_EQ(s.points[0].z, s.peri.z);
}

TEST(OrbitShapes, TooFewPointsAreNeverWrittenPastTheArray) {
  orbit_elements el;
  el.semi_major = d;
  ruvaOrbitShape s;
  s.npoints = 20;  // points left empty by the caller
  orbit_shape_build(el, s);
  EXPECT_EQ(s.points.size(), 20u);
  s.npoints = 0;
  orbit_shape_build(el, s);  // no points, no fault
  s.npoints = -3;
  orbit_shape_build(el, s);
}
