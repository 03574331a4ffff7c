// view/motion.cpp - Kepler motion of the display objects.
#include "view/motion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "universe/records.h"

namespace {

constexpr long double two_pi = 2 * pi_ext;

// Degrees to radians as (value / 180) * pi, stored as a 64-bit real.
double deg_rad(long double deg) { return static_cast<double>(deg / 180 * pi_ext); }

// Newton steps allowed before the eccentric anomaly is found by halving.
// Below e = 1 the steps always settle on the one root, usually within a few
// steps; close to periapsis at e = 0.999 they can first wander for thousands
// (27946 the most seen over dense scans of e and M), so the bound sits far
// above anything seen and changes no such result. An orbit with e >= 1
// (never generated) may step for ever, so it gets a short bound.
constexpr int32_t kepler_max_steps = 1000000;
constexpr int32_t kepler_max_steps_open = 100;

// E - e sin E = m by halving, for the orbits the steps did not settle.
// The root lies in [m - e, m + e] when e sin E is bounded by e.
long double kepler_bisect(long double e, long double m) {
  long double lo = m - std::fabs(e), hi = m + std::fabs(e);
  for (int32_t i = 0; i < 200 && lo < hi; ++i) {
    const long double mid = (lo + hi) / 2;
    if (mid <= lo || mid >= hi) break;
    if (mid - e * std::sin(mid) - m < 0) lo = mid; else hi = mid;
  }
  return (lo + hi) / 2;
}

// The eccentric anomaly for mean anomaly m.
long double eccentric_anomaly(long double e, long double m) {
  long double ea = m + e * std::sin(m) * (1 + e * std::cos(m));
  const int32_t bound = e < 1 ? kepler_max_steps : kepler_max_steps_open;
  for (int32_t step = 0; step < bound; ++step) {
    const long double next = ea - (ea - e * std::sin(ea) - m) / (1 - e * std::cos(ea));
    // A NaN (a fault already raised) also ends the steps here.
    if (!(std::fabs(ea - next) >= 0.00001L)) return next;
    ea = next;
  }
  return kepler_bisect(e, m);
}

}  // namespace

void orbit_desc_from_world(const world_record& w, orbit_desc& d) {
  d.ecc = static_cast<double>(static_cast<long double>(w.ecc) / 1000);
  d.semi_major = w.orbm;
  d.incl = deg_rad(w.incl);
  d.arg_peri = deg_rad(w.argp);
  d.asc_node = deg_rad(w.node);
}

void orbit_setup(orbit_consts& k, const orbit_desc& d, const objtype& body) {
  const long double a = d.semi_major;
  const long double gm = static_cast<long double>(grav_const) * body.parent->obj.mass;
  k.period = static_cast<double>(std::sqrt(a * a * a * pi_ext * pi_ext * 4 / gm));

  const long double cw = std::cos(static_cast<long double>(d.arg_peri));
  const long double sw = std::sin(static_cast<long double>(d.arg_peri));
  k.cos_node = static_cast<double>(std::cos(static_cast<long double>(d.asc_node)));
  k.sin_node = static_cast<double>(std::sin(static_cast<long double>(d.asc_node)));
  k.cos_incl = static_cast<double>(std::cos(static_cast<long double>(d.incl)));
  k.sin_incl = static_cast<double>(std::sin(static_cast<long double>(d.incl)));
  const long double cn = k.cos_node, sn = k.sin_node, ci = k.cos_incl, si = k.sin_incl;

  k.pvec = vectyp{static_cast<double>(cw * cn - sn * (sw * ci)), static_cast<double>(cw * sn + cn * (sw * ci)),
                  static_cast<double>(sw * si)};
  k.qvec = vectyp{static_cast<double>(-sw * cn - sn * (cw * ci)), static_cast<double>(-sw * sn + cn * (cw * ci)),
                  static_cast<double>(cw * si)};
}

void kepler_place(const cbtyp& body, vectyp& pos, vectyp& vel, double m) {
  const orbit_desc& d = body.orb;
  const orbit_consts& k = body.orbc;
  const objtype& parent = body.obj.parent->obj;
  const long double e = d.ecc, a = d.semi_major;

  const long double ea = eccentric_anomaly(e, m);
  const long double ce = std::cos(ea), se = std::sin(ea);
  const long double root = std::sqrt(1 - e * e);

  // In the orbit plane, x toward periapsis.
  const long double x = (ce - e) * a;
  const long double y = root * a * se;
  const long double r = std::sqrt(x * x + y * y);
  const long double nu = arctan2(static_cast<double>(y), static_cast<double>(x));

  const long double kv = std::sqrt(static_cast<long double>(grav_const) * parent.mass / a) / (1 - e * ce);
  const long double vx = -kv * se;
  const long double vy = kv * root * ce;
  vel = vectyp{static_cast<double>(vx * k.pvec.x + parent.vel.x + vy * k.qvec.x),
               static_cast<double>(vx * k.pvec.y + parent.vel.y + vy * k.qvec.y),
               static_cast<double>(vx * k.pvec.z + parent.vel.z + vy * k.qvec.z)};

  const long double u = nu + d.arg_peri;
  const long double cu = std::cos(u), su = std::sin(u);
  const long double cn = k.cos_node, sn = k.sin_node, ci = k.cos_incl, si = k.sin_incl;
  pos = vectyp{static_cast<double>(r * (cn * cu - sn * su * ci) + parent.pos.x),
               static_cast<double>(r * (sn * cu + cn * su * ci) + parent.pos.y),
               static_cast<double>(r * (su * si) + parent.pos.z)};
}

void move_system(sysrec* sys, double t) {
  if (sys == nullptr || sys->objcnt <= 1) return;
  const int32_t cnt = sys->objcnt < static_cast<int32_t>(sys->objs.size()) ? sys->objcnt
                                                                            : static_cast<int32_t>(sys->objs.size());
  // Index order: every parent has a smaller index and is already at time t.
  for (int32_t i = 1; i < cnt; ++i) {
    cbtyp& c = *sys->objs[i];
    if (c.obj.parent == nullptr) continue;  // only the primary has none; never placed
    c.orbc.t_in_period = real_mod(t, c.orbc.period);
    c.orb.mean_anom = static_cast<double>(c.orbc.t_in_period / static_cast<long double>(c.orbc.period) * two_pi);
    kepler_place(c, c.obj.pos, c.obj.vel, c.orb.mean_anom);
  }
}

bool motion_time_kept(const sysrec* sys, double t) {
  if (sys == nullptr) return true;
  // From this many periods on, every long double is a whole number.
  const long double whole = std::ldexp(1.0L, LDBL_MANT_DIG - 1);
  const size_t cnt = std::min(static_cast<size_t>(std::max(sys->objcnt, 0)), sys->objs.size());
  for (size_t i = 1; i < cnt; ++i) {
    const cbtyp& c = *sys->objs[i];
    if (c.obj.parent == nullptr || !(c.orbc.period > 0)) continue;
    // The quotient real_mod takes the fraction of.
    if (std::fabs(static_cast<long double>(t) / c.orbc.period) >= whole) return false;
  }
  return true;
}

void advance_time(const univ_rec& universe, sim_clock& clock, double dt) {
  const double step = dt * clock.time_scale;  // the product rounded to a 64-bit real
  clock.sim_time = clock.sim_time + step;
  const galaxyrec* gal = universe.curgal;
  if (gal == nullptr) return;
  lstitem* it = gal->lckedge;
  for (int32_t i = 0; i < gal->lckcnt && it != nullptr; ++i, it = it->next) {
    if (sysrec* s = lst_sys(it)) move_system(s, clock.sim_time);
  }
}
