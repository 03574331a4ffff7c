/*
 * Tests the view's orbital motion: world records turned into orbit descriptions in radians,
 * orbit_setup's period and orientation vectors, move_system placing bodies on Kepler orbits at a
 * given time, and advance_time stepping a clock and moving locked systems. test_system builds a
 * sysrec whose object 0 is a parentless star and appends bodies through add, which runs
 * orbit_setup before any move_system call sees them. Results are checked against closed forms:
 * circular speed, periapsis at time zero, osculating elements and Kepler's equation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "base/fpu.h"
#include "base/maths.h"
#include "universe/records.h"
#include "view/motion.h"
#include "view/orbit_shape.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double sun_kg = 1.989e30;
// In metres: with sun_kg this gives a period of about 365.25 days.
constexpr double au = 149597870691.0;

double len(const vectyp& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A system of display objects: a star at rest and the bodies added in order.
struct test_system {
  sysrec sys;
  // The star goes in first with no parent, so it is always objs[0] for star() and never gets
  // orbit_setup.
  test_system() { add(nullptr, sun_kg, orbit_desc{}); }
  cbtyp& add(cbtyp* parent, double mass, const orbit_desc& d) {
    // Each body lives on the heap, so references returned by add stay valid when objs grows, as
    // when a moon is added after its planet.
    sys.objs.push_back(std::make_unique<cbtyp>());
    cbtyp& c = *sys.objs.back();
    c.obj.mass = mass;
    c.obj.parent = parent;
    c.orb = d;
    // Only bodies with a parent get orbit constants; a parentless body added later keeps none.
    if (parent != nullptr) orbit_setup(c.orbc, c.orb, c.obj);
    sys.objcnt = static_cast<int32_t>(sys.objs.size());
    return c;
  }
  cbtyp& star() { return *sys.objs[0]; }
};

// Angles are in radians; left at zero, the orbit lies in the x-y plane with periapsis on +x at
// time zero.
orbit_desc orbit(double ecc, double a, double incl = 0, double argp = 0, double node = 0) {
  orbit_desc d;
  d.ecc = ecc;
  d.semi_major = a;
  d.incl = incl;
  d.arg_peri = argp;
  d.asc_node = node;
  return d;
}

}  // namespace

TEST(Motion, OrbitFromWorldRecordInRadians) {
  world_record w;
  // Eccentricity is given in thousandths and angles in degrees: 56 gives 0.056 and 2 gives 2π/180.
  w.ecc = 56;
  w.orbm = 2.5e11;
  w.incl = 2;
  w.argp = 139;
  w.node = 359;
  orbit_desc d;
  orbit_desc_from_world(w, d);
  EXPECT_EQ(d.ecc, 0.056);
  EXPECT_EQ(d.semi_major, 2.5e11);
  EXPECT_DOUBLE_EQ(d.incl, 2 * pi / 180);
  EXPECT_DOUBLE_EQ(d.arg_peri, 139 * pi / 180);
  EXPECT_DOUBLE_EQ(d.asc_node, 359 * pi / 180);
}

TEST(Motion, SetUpGivesKeplerPeriodAndOrientation) {
  test_system s;
  cbtyp& b = s.add(&s.star(), 0, orbit(0.1, au, 0.3, 1.1, 2.0));
  // Kepler's third law T = 2π sqrt(a³/GM); the body's mass is 0, so mu is the star's alone.
  EXPECT_NEAR(b.orbc.period, 2 * pi * std::sqrt(au * au * au / (grav_const * sun_kg)), 1e-6);
  EXPECT_NEAR(b.orbc.period / 86400, 365.25, 0.1);
  // pvec and qvec: unit, perpendicular, and pvec tilted out of the plane by
  // sin(incl) sin(arg_peri).
  EXPECT_NEAR(len(b.orbc.pvec), 1, 1e-15);
  EXPECT_NEAR(len(b.orbc.qvec), 1, 1e-15);
  EXPECT_NEAR(vec_dot(b.orbc.pvec, b.orbc.qvec), 0, 1e-15);
  EXPECT_NEAR(b.orbc.pvec.z, std::sin(0.3) * std::sin(1.1), 1e-15);
  EXPECT_NEAR(b.orbc.cos_node, std::cos(2.0), 1e-15);
}

TEST(Motion, CircularOrbitIsUniform) {
  test_system s;
  const double a = 0.7 * au;
  cbtyp& b = s.add(&s.star(), 0, orbit(0, a));
  const double speed = std::sqrt(grav_const * sun_kg / a);
  for (int i = 0; i < 12; ++i) {
    // Twelve equal steps over one period; uniform motion puts step i at angle 2πi/12 from +x.
    const double t = b.orbc.period * i / 12;
    move_system(&s.sys, t);
    EXPECT_NEAR(len(b.obj.pos), a, a * 1e-14) << i;
    EXPECT_NEAR(len(b.obj.vel), speed, speed * 1e-12) << i;
    const double want = 2 * pi * i / 12;
    // remainder folds the angle difference into [-π, π], so a wrap of 2π does not fail the check.
    EXPECT_NEAR(std::remainder(std::atan2(b.obj.pos.y, b.obj.pos.x) - want, 2 * pi), 0, 1e-12) << i;
    // Position and velocity stay perpendicular on a circle.
    EXPECT_NEAR(vec_dot(b.obj.pos, b.obj.vel), 0, a * speed * 1e-12) << i;
  }
}

TEST(Motion, AtTimeZeroTheBodyIsAtPeriapsis) {
  for (double e : {0.0, 0.3, 0.9, 0.999}) {
    test_system s;
    const double a = 3 * au;
    cbtyp& b = s.add(&s.star(), 0, orbit(e, a));
    move_system(&s.sys, 0);
    EXPECT_EQ(b.orb.mean_anom, 0);
    EXPECT_NEAR(b.obj.pos.x, a * (1 - e), a * 1e-15) << e;
    EXPECT_EQ(b.obj.pos.y, 0) << e;
    EXPECT_EQ(b.obj.pos.z, 0) << e;
    // Vis-viva at periapsis: for e = 0.3 the speed is sqrt(0.91)/0.7, about 1.36 times the
    // circular speed.
    const double speed = std::sqrt(grav_const * sun_kg / a) * std::sqrt(1 - e * e) / (1 - e);
    EXPECT_NEAR(b.obj.vel.x, 0, 1e-9) << e;
    EXPECT_NEAR(b.obj.vel.y, speed, speed * 1e-12) << e;
  }
}

TEST(Motion, WholePeriodsComeBackToTheStart) {
  test_system s;
  cbtyp& b = s.add(&s.star(), 0, orbit(0.4, 2 * au, 0.2, 0.5, 1.5));
  // A start away from periapsis, so the return is checked at a general point.
  const double t0 = 1234567.0;
  move_system(&s.sys, t0);
  const vectyp p0 = b.obj.pos, v0 = b.obj.vel;
  for (int k : {1, 7, 100}) {
    move_system(&s.sys, t0 + k * b.orbc.period);
    // A hundred periods would expose drift from a rounded period.
    EXPECT_NEAR(len(vectyp{b.obj.pos.x - p0.x, b.obj.pos.y - p0.y, b.obj.pos.z - p0.z}), 0, 2 * au * 1e-9) << k;
    EXPECT_NEAR(len(vectyp{b.obj.vel.x - v0.x, b.obj.vel.y - v0.y, b.obj.vel.z - v0.z}), 0, 1e-4) << k;
  }
}

TEST(Motion, PlacedBodyHasTheOrbitItWasGiven) {
  // The osculating elements of a moved body (massless, so mu is the parent's
  // alone) are the orbit it moves on.
  test_system s;
  const orbit_desc d = orbit(0.3, 1.7 * au, 0.4, 1.0, 2.0);
  cbtyp& b = s.add(&s.star(), 0, d);
  for (double t : {0.0, 1e6, 2.5e7}) {
    move_system(&s.sys, t);
    const orbit_elements el = body_orbit_elements(s.star().obj, b.obj);
    EXPECT_NEAR(el.semi_major, d.semi_major, d.semi_major * 1e-9) << t;
    EXPECT_NEAR(el.ecc, d.ecc, 1e-9) << t;
    EXPECT_NEAR(el.incl, d.incl, 1e-9) << t;
    EXPECT_NEAR(el.asc_node, d.asc_node, 1e-9) << t;
    EXPECT_NEAR(el.peri_long, d.asc_node + d.arg_peri, 1e-9) << t;
  }
}

TEST(Motion, MoonFollowsItsPlanetInTheSameStep) {
  test_system s;
  cbtyp& p = s.add(&s.star(), 6e24, orbit(0.02, au, 0.1, 0.3, 0.4));
  cbtyp& m = s.add(&p, 7e22, orbit(0.05, 3.8e8, 0.09, 1.0, 2.0));
  move_system(&s.sys, 5e6);
  const vectyp rel{m.obj.pos.x - p.obj.pos.x, m.obj.pos.y - p.obj.pos.y, m.obj.pos.z - p.obj.pos.z};
  // With e = 0.05 the distance stays between 0.95 a and 1.05 a, inside this ±6% band.
  EXPECT_GT(len(rel), 3.8e8 * 0.94);
  EXPECT_LT(len(rel), 3.8e8 * 1.06);
  // Relative to the planet the moon moves at the orbital speed of its orbit
  // round the planet, not at the planet's speed round the star.
  const vectyp relv{m.obj.vel.x - p.obj.vel.x, m.obj.vel.y - p.obj.vel.y, m.obj.vel.z - p.obj.vel.z};
  // Round a 6e24 kg planet at 3.8e8 m the moon moves at about 1 km/s, far below the planet's
  // roughly 30 km/s round the star.
  EXPECT_LT(len(relv), 2000);
}

TEST(Motion, LoneStarAndEmptySystemAreLeftAlone) {
  test_system s;
  s.star().obj.pos = vectyp{1, 2, 3};
  move_system(&s.sys, 1e9);
  EXPECT_EQ(s.star().obj.pos.x, 1);
  // A null system and one with no objects are both accepted.
  move_system(nullptr, 1e9);
  sysrec empty;
  move_system(&empty, 1e9);
  // A second object without a parent (not made by the view) stays put.
  cbtyp& orphan = s.add(nullptr, 1e24, orbit(0.1, au));
  orphan.obj.pos = vectyp{7, 8, 9};
  move_system(&s.sys, 1e9);
  EXPECT_EQ(orphan.obj.pos.x, 7);
}

TEST(Motion, HugeTimesAndHighEccentricitiesEndWithARoot) {
  test_system s;
  cbtyp& b = s.add(&s.star(), 0, orbit(0.999, 100 * au));
  for (double t : {1e300, 1e18, 123456789012345.0, 0.0397726 / (2 * pi) * b.orbc.period}) {
    EXPECT_TRUE(fpu_guard([&] { move_system(&s.sys, t); })) << t;
    EXPECT_TRUE(std::isfinite(b.obj.pos.x)) << t;
    // Even at 1e300 s the stored mean anomaly is reduced to at most 2π.
    EXPECT_LE(b.orb.mean_anom, 2 * pi);
    // Kepler's equation holds at the place found: r = a (1 - e cos E).
    const double r = len(b.obj.pos), a = b.orb.semi_major;
    // Inverts r = a (1 - e cos E); the sign of y chooses E in the first or second half of the
    // orbit.
    const double ce = (1 - r / a) / 0.999;
    const double ea = b.obj.pos.y >= 0 ? std::acos(ce) : 2 * pi - std::acos(ce);
    EXPECT_NEAR(ea - 0.999 * std::sin(ea), b.orb.mean_anom, 1e-6) << t;
  }
}

TEST(Motion, DegenerateOrbitDoesNotHang) {
  // e >= 1 is never generated; such an orbit must still come back.
  test_system s;
  s.add(&s.star(), 0, orbit(1.0, au));
  s.add(&s.star(), 0, orbit(1.5, au));
  fpu_guard([&] {
    for (int i = 0; i < 50; ++i) move_system(&s.sys, 1e5 * i + 0.3);
  });
}

TEST(Motion, AdvanceTimeMovesEveryLockedSystem) {
  test_system a, b;
  cbtyp& pa = a.add(&a.star(), 0, orbit(0.1, au));
  cbtyp& pb = b.add(&b.star(), 0, orbit(0.2, 2 * au));
  galaxyrec gal;
  lstitem ia, ib, inode;
  ia.obj = &a.sys;
  ib.obj = &b.sys;
  // A node item among the locked systems; advance_time must step past it.
  inode.obj = static_cast<qtrnode*>(nullptr);
  ia.next = &inode;  // a node item is skipped
  inode.next = &ib;
  gal.lckedge = &ia;
  // The count includes the node item, so all three are walked.
  gal.lckcnt = 3;
  univ_rec u;
  u.curgal = &gal;

  // The second field scales real time: 10 × 0.05 adds 0.5 s, and each later step of 1 adds 10,
  // ending at 1020.5.
  sim_clock clock{1000, 10};
  advance_time(u, clock, 0.05);
  EXPECT_EQ(clock.sim_time, 1000.5);
  const vectyp got_a = pa.obj.pos, got_b = pb.obj.pos;
  // Moving again to the same time must reproduce advance_time's positions exactly.
  move_system(&a.sys, 1000.5);
  move_system(&b.sys, 1000.5);
  EXPECT_EQ(got_a.x, pa.obj.pos.x);
  EXPECT_EQ(got_b.y, pb.obj.pos.y);
  EXPECT_NE(got_b.y, 0);

  // The walk stops after lckcnt items.
  gal.lckcnt = 2;
  advance_time(u, clock, 1);
  // Two items cover ia and the node, so b keeps its position from 1000.5.
  EXPECT_EQ(pb.obj.pos.y, got_b.y);
  // No current galaxy: only the clock runs.
  u.curgal = nullptr;
  advance_time(u, clock, 1);
  EXPECT_EQ(clock.sim_time, 1020.5);
}

TEST(Motion, ClockStartsAtTheViewersStartTime) {
  uint64_t bits;
  std::memcpy(&bits, &sim_start_time, sizeof bits);
  // The bits are compared, so the start time must match exactly, with no rounding tolerance.
  EXPECT_EQ(bits, 0x419B5E0888FFCAD0u);
}
