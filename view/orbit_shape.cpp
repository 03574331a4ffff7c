// view/orbit_shape.cpp - osculating elements and sampled orbit paths.
#include "view/orbit_shape.h"

#include <cmath>

#include "universe/records.h"

namespace {

constexpr long double two_pi = 2 * pi_ext;
constexpr double pi_64 = static_cast<double>(pi_ext);  // pi where it is stored
constexpr int32_t path_run = 8;  // path points per exact cosine and sine

// 2 pi - a when the test says the angle lies in the lower half-turn, kept
// at extended precision (the argument of periapsis is never stored).
long double full_turn(double a, bool lower) { return lower ? two_pi - a : a; }

// rho (cos t, sin t, 0), each component stored as a 64-bit real.
vectyp plane_point(long double rho, long double t) {
  return vectyp{static_cast<double>(rho * std::cos(t)), static_cast<double>(rho * std::sin(t)), 0};
}

}  // namespace

double acos_clamp(double x) {
  if (x > 1 - static_cast<long double>(eps_cmp)) return 0;
  if (x < -1 + static_cast<long double>(eps_cmp)) return pi_64;
  return static_cast<double>(std::acos(static_cast<long double>(x)));
}

void rot_x_mat(mattyp& m, double a) {
  const double c = static_cast<double>(std::cos(static_cast<long double>(a)));
  const double s = static_cast<double>(std::sin(static_cast<long double>(a)));
  m = mattyp{{1, 0, 0, 0, c, -s, 0, s, c}};
}

void rot_z_mat(mattyp& m, double a) {
  const double c = static_cast<double>(std::cos(static_cast<long double>(a)));
  const double s = static_cast<double>(std::sin(static_cast<long double>(a)));
  m = mattyp{{c, -s, 0, s, c, 0, 0, 0, 1}};
}

orbit_elements orbit_from_state(const vectyp& r, const vectyp& v, double mu) {
  orbit_elements el;
  vectyp h, n;
  vec_cross(r, v, h);
  vec_set(n, -h.y, h.x, 0);
  const double hl = vec_len(h), nl = vec_len(n), rl = vec_len(r);

  // Eccentricity vector: ((v x h) |r| / mu - r) / |r|.
  vectyp ev;
  vec_cross(v, h, ev);
  vec_scale(ev, ev, static_cast<double>(static_cast<long double>(rl) / mu));
  vec_sub(ev, r, ev);
  vec_scale(ev, ev, static_cast<double>(1.0L / rl));
  const double e = vec_len(ev);

  const bool equatorial = nl < 0.000001;
  const bool circular = e < 0.000001;

  const long double energy = static_cast<long double>(vec_len2(v)) * 0.5L - static_cast<long double>(mu) / rl;
  el.semi_major = static_cast<double>(-static_cast<long double>(mu) / (2 * energy));
  el.ecc = e;
  el.incl = acos_clamp(static_cast<double>(static_cast<long double>(h.z) / hl));

  el.asc_node = 0;
  if (!equatorial)
    el.asc_node = static_cast<double>(
        full_turn(acos_clamp(static_cast<double>(static_cast<long double>(n.x) / nl)), n.y < 0));

  long double omega = 0;
  if (circular) {
    omega = 0;
  } else if (equatorial) {
    omega = full_turn(acos_clamp(static_cast<double>(static_cast<long double>(ev.x) / e)), ev.y < 0);
  } else {
    const long double ne = static_cast<long double>(nl) * e;
    omega = full_turn(acos_clamp(static_cast<double>(vec_dot(n, ev) / ne)), ev.z < 0);
  }

  long double sum = static_cast<long double>(el.asc_node) + omega;
  if (sum > two_pi) sum = sum - two_pi * std::trunc(sum / two_pi);
  el.peri_long = static_cast<double>(sum);
  return el;
}

void orbit_shape_build(const orbit_elements& el, ruvaOrbitShape& shape) {
  const long double a = el.semi_major, e = el.ecc;
  const long double p = (1 - e * e) * a;  // semi-latus rectum
  const long double omega = static_cast<long double>(el.peri_long) - el.asc_node;

  // In the orbit plane, x toward periapsis.
  vec_set(shape.peri, static_cast<double>((1 - e) * a), 0, 0);
  vec_set(shape.apo, static_cast<double>(-(1 + e) * a), 0, 0);

  const int32_t n = shape.npoints;
  if (static_cast<int64_t>(shape.points.size()) < n) shape.points.resize(n > 0 ? n : 0);
  if (n == 1) {
    shape.points[0] = shape.peri;
  } else if (n >= 2) {
    long double tmax = pi_ext;
    // An open orbit stops short of its asymptotes.
    if (e >= 1) tmax = static_cast<long double>(acos_clamp(static_cast<double>(-1 / e))) * n / (n + 1.0L);
    const long double step = 2 * tmax / (n - 1);
    const long double cs = std::cos(step), ss = std::sin(step);
    long double t = -tmax, c = 0, s = 0;
    for (int32_t j = 0; j < n; ++j) {
      // The cosine and sine of t, exact at the start of every run of
      // path_run points and carried by the angle sum between: the path is
      // only drawn, and the sum is good to far below a 64-bit real's last
      // bit, at a tenth of the cost.
      if (j % path_run == 0) {
        c = std::cos(t);
        s = std::sin(t);
      } else {
        const long double c1 = c * cs - s * ss;
        s = s * cs + c * ss;
        c = c1;
      }
      const long double rho = std::fabs(p / (1 + e * c));
      shape.points[j] = vectyp{static_cast<double>(rho * c), static_cast<double>(rho * s), 0};
      t += step;
    }
  }

  // The crossings of the reference plane, where the conic reaches them.
  auto node_at = [&](long double t) {
    const long double rho = p / (1 + e * std::cos(t));
    return rho > 0 ? plane_point(rho, t) : vectyp{};
  };
  shape.node_asc = node_at(-omega);
  shape.node_desc = node_at(pi_ext - omega);

  mattyp m, rx, rw;
  rot_z_mat(m, el.asc_node);
  rot_x_mat(rx, el.incl);
  mat_mul(m, rx, m);
  rot_z_mat(rw, static_cast<double>(omega));
  mat_mul(m, rw, m);
  mat_mulvec(m, shape.peri, shape.peri);
  mat_mulvec(m, shape.apo, shape.apo);
  mat_mulvec(m, shape.node_asc, shape.node_asc);
  mat_mulvec(m, shape.node_desc, shape.node_desc);
  for (int32_t j = 0; j < n; ++j) mat_mulvec(m, shape.points[j], shape.points[j]);
}

orbit_elements body_orbit_elements(const objtype& centre, const objtype& body) {
  const double mu = static_cast<double>((static_cast<long double>(centre.mass) + body.mass) * grav_const);
  vectyp r, v;
  vec_sub(body.pos, centre.pos, r);
  vec_sub(body.vel, centre.vel, v);
  return orbit_from_state(r, v, mu);
}

void body_orbit_shape(const objtype& centre, const objtype& body, ruvaOrbitShape& shape) {
  shape.npoints = 200;
  shape.points.resize(200);
  orbit_shape_build(body_orbit_elements(centre, body), shape);
}
