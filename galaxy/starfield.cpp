// galaxy/starfield.cpp - star fields of sector nodes and the density model.
#include "galaxy/starfield.h"

#include <cmath>
#include <exception>
#include <string>

#include "base/fpu.h"
#include "base/log.h"
#include "base/strval.h"
#include "galaxy/field_coords.h"
#include "generation/stars.h"
#include "universe/records.h"

int32_t qtr_candidates(int32_t lv) { return lv >= 10 ? 200 : 20000 / (10 * lv + 1); }

double star_size(int32_t kind) {
  switch (kind) {
    case 1: case 2: case 11: return 2784000000.0;
    case 3: return 1392000000.0;
    case 4: case 5: case 6: case 7: return 696000000.0;
    case 8: return 556800000.0;
    case 9: return 348000000.0;
    case 10: case 12: case 13: return 6960000000.0;
    default: return 696000000.0;
  }
}

namespace {

// The density at p, or -1 when it is sure to lie below u: the caller drops
// the candidate either way, and the arms are not worth computing. With u < 0
// the density itself is always returned.
double density_below(const vectyp& p, double radius, double u) {
  const long double x = p.x, y = p.y, z = p.z, r = radius;
  const long double e2 = x * x + y * y;
  const long double e = std::sqrt(e2);
  const long double s2 = e2 + z * z;
  if (e > r) return 0;

  // Outside the bulge a point above the thickest possible disc (a = 1) has
  // no stars: the arms need not be computed.
  const long double c = (r / 5) * (r / 5);
  const long double g = c >= s2 ? (c - s2) / c : 0;
  const long double kmax = r / 8 + 0.000001L;
  if (std::fabs(z) > kmax) {
    const long double d = g * 1.5L;
    return static_cast<double>(d > 1 ? 1 : d);
  }
  // The most the arms can give (a = 1, so k = kmax): when even that stays
  // below u, the exact value is not needed. The margin covers the roundings.
  const long double az = std::fabs(z);
  const long double f = (r - e) / r;
  const long double dmax = ((kmax - az) / kmax * f + g) * 1.5L;
  if (u > dmax * (1 + 1e-9L) + 1e-12L) return -1;

  // Bearing of the centre seen from the point's direction. On the axis there
  // is no direction; the unit vector is taken as (0, 0), which bearing_deg
  // answers with 0 (the arms' starting angle), so the axis gets the limit of
  // the density along the first arm instead of a fault.
  const double ux = e > 0 ? static_cast<double>(x / e) : 0.0;
  const double uy = e > 0 ? static_cast<double>(y / e) : 0.0;
  const long double b = bearing_deg(0, 0, ux, uy);

  // Two arms half a turn apart, triangular profile of half-width r / 15. A
  // term can only raise a (which starts at 0) when its curve passes within w
  // of e; the others are below 0 and are skipped without their square root
  // (the test on squares keeps a wide margin, so no term that counts is lost).
  const long double w = r / 15;
  const long double h2 = (r / 2) * (r / 2);
  const long double near2 = e > w ? (e - w) * (e - w) * (1 - 1e-9L) : -1;
  const long double far2 = (e + w) * (e + w) * (1 + 1e-9L);
  double a = 0;
  auto arm = [&](long double turns) {
    const long double q2 = turns * h2;  // the square of the curve's distance
    if (q2 < near2 || q2 > far2) return;
    const long double t = 1 - std::fabs(std::sqrt(turns) * r / 2 - e) / w;
    a = max_real(a, static_cast<double>(t));
  };
  for (int32_t i = 0; i < 4; ++i) arm((360 * i + b) / 360);
  for (int32_t i = 0; i < 4; ++i)
    if (360 * i + b - 180 > 0) arm((360 * i + b - 180) / 360);

  const long double k = std::sqrt(static_cast<long double>(a)) * r / 8 + 0.000001L;
  const long double v = az > k ? 0 : (k - az) / k;
  long double d = (v * f * a + g) * 1.5L;
  if (d > 1) d = 1;
  return static_cast<double>(d);
}

}  // namespace

double gal_density(const vectyp& p, double r) { return density_below(p, r, -1); }

namespace {

struct fill_state {
  qtrnode* node;
  galaxyrec* galaxy;
  int32_t q = 0;
};

void fill(fill_state& st) {
  qtrnode& node = *st.node;
  const int32_t cand = qtr_candidates(node.lv);
  node.sys.clear();
  node.sys.reserve(cand);
  node.syscnt = cand;  // what a failure report shows
  rnd_seed = static_cast<uint32_t>(node.seed);

  // Inherit the parent's systems inside the cube, in the parent's order.
  if (node.parent) {
    const double half = node.size / 2;
    for (const sysent& pe : node.parent->sys) {
      if (!in_cube(pe.pos, node.centre, half)) continue;
      sysent e;
      e.mag = mag_sysent;
      e.sys = pe.sys;
      e.pos = pe.pos;
      e.own = false;
      e.inh = true;
      e.node = &node;
      node.sys.push_back(e);
      ++st.q;
    }
  }
  node.inhcnt = st.q;

  const double radius = st.galaxy->radius;
  const fc_axis ax = fc_axis_of(node.size, node.centre.x), ay = fc_axis_of(node.size, node.centre.y),
                az = fc_axis_of(node.size, node.centre.z);
  auto draw = [] { return rnd_seed = rnd_next(rnd_seed); };
  for (int32_t j = node.inhcnt; j < cand; ++j) {
    // Whole-numbered coordinates, truncated toward zero; drawn x, y, z.
    const double x = fc_coordinate(ax, draw());
    const double y = fc_coordinate(ay, draw());
    const double z = fc_coordinate(az, draw());
    const vectyp pos{x, y, z};
    // u belongs after the density; the density draws nothing, so drawing it
    // first leaves the sequence as it is and lets most drops skip the arms.
    const double u = rnd_real();
    if (u > density_below(pos, radius, u)) continue;

    auto sys = std::make_unique<sysrec>();
    sys->id = static_cast<int32_t>(static_cast<uint32_t>(node.seed) * 34512u +
                                   static_cast<uint32_t>(j));
    sys->galpos = st.galaxy->pos;
    sys->ent = st.q;
    sys->pos = pos;
    sys->node = &node;
    sys->name = node.name + "x" + int_str(st.q);
    // Reseeds from the system's id and does not restore: the following
    // candidates continue from where the star generation left the sequence.
    sys_stars(*sys);

    sysent e;
    e.mag = mag_sysent;
    e.sys = sys.get();
    e.pos = pos;
    e.own = true;
    e.inh = false;
    e.node = &node;
    node.sys.push_back(e);
    node.owned.push_back(std::move(sys));
    ++st.q;
  }
  node.syscnt = st.q;
  node.sys.shrink_to_fit();
  st.galaxy->totsys += st.q - node.inhcnt;
}

}  // namespace

void qtr_fillstars(qtrnode* node, galaxyrec* galaxy) {
  if (!node) return;
  fill_state st{node, galaxy};
  std::string what;
  try {
    if (fpu_guard([&] { fill(st); })) return;
    what = "floating-point fault";
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
    what = "unknown failure";
  }
  log_msg("VORLIND",
          "qtr_fillstars, c=" + int_str(st.q) + ", qtr.syscnt=" + int_str(node->syscnt) +
              ", qtr.lv=" + int_str(node->lv) + " msg: " + what,
          true);
}
