// generation/world_chars.cpp - size, mass, atmosphere, type, composition,
// minerals, moons, orbit shape and tilt of a world, from its dice.
#include "generation/world_chars.h"

#include <array>
#include <cmath>

#include "base/maths.h"
#include "generation/dice.h"
#include "generation/gen_tables.h"
#include "generation/stars.h"

namespace {

constexpr int32_t icy_bit = wf_icy_core;

// 32-bit real results of an extended-precision expression.
inline float f32(long double x) { return static_cast<float>(x); }

}  // namespace

void world_size(world_record& w, int32_t zout) {
  bit_clr(w.flags, icy_bit);
  if (w.preset[1] != -1) {
    if (w.preset[11] == 1) bit_set(w.flags, icy_bit);
    w.diam = w.preset[12];
    w.dens = static_cast<uint8_t>(w.preset[13]);
    return;
  }
  if (w.orbit > zout && wslot(w, 67) > 1) bit_set(w.flags, icy_bit);
  int32_t thousands;
  if (bit_test(w.flags, icy_bit)) {
    const int32_t band = wslot(w, 70);
    if (band <= 2)
      thousands = wslot(w, 71);
    else if (band <= 4)
      thousands = wslot(w, 72) + 30;
    else if (band <= 8)
      thousands = wslot(w, 73) + 50;
    else if (band == 9)
      thousands = wslot(w, 74) + 50;
    else
      thousands = wslot(w, 75) + 50;
    w.dens = static_cast<uint8_t>(wslot(w, 77) + 2);
  } else {
    thousands = wslot(w, 68);
    w.dens = static_cast<uint8_t>(wslot(w, 69) + 6);
  }
  w.diam = thousands * 1000 + wslot(w, 78);
}

void world_mass_extended(world_record& w) {
  const long double dens = w.dens;
  w.grav = f32(dens * pi_ext * (w.diam / 1000.0L) * 169 / 67650);
  const float radius = f32(w.diam / 2000.0L);  // thousands of km, rounded first
  w.mass = f32(spow(radius, 3.0f) * (dens * pi_ext) / 8139);
  w.vesc = w.diam > 0 ? f32(sqrtl(1.59e16L * w.mass / w.diam)) : 0.0f;
}

void world_mass(world_record& w) {
  // In doubles, divisions as products by the reciprocal: each result within
  // 2^-49 of the extended one, so where it settles (f32_settled) both round
  // to the same 32-bit real; elsewhere the extended form decides. The
  // operands are small whole numbers and 32-bit reals, far from overflow.
  const long double dens = w.dens;
  const double dens_pi = w.dens * static_cast<double>(pi_ext);
  const double diam = w.diam;
  float r;
  w.grav = f32_settled(dens_pi * (diam * 1e-3) * 169 * (1 / 67650.0), r)
               ? r
               : f32(dens * pi_ext * (w.diam / 1000.0L) * 169 / 67650);
  const float radius = f32_settled(diam * 5e-4, r) ? r : f32(w.diam / 2000.0L);
  // The cube as spow forms it (the square of a 32-bit real is exact), here
  // without the call; spow decides where that does not settle.
  const double b = radius;
  float cube;
  if (!(radius > 0x1p-60f && radius < 0x1p60f && f32_settled(b * b * b, cube))) cube = spow(radius, 3.0f);
  w.mass = f32_settled(cube * dens_pi * (1 / 8139.0), r) ? r : f32(cube * (dens * pi_ext) / 8139);
  // 1.59e16 is exact in doubles: its quotient by the diameter is formed
  // beside the mass, not after it, with the same two roundings.
  if (w.diam > 0)
    w.vesc = f32_settled(std::sqrt(w.mass * (1.59e16 / diam)), r) ? r : f32(sqrtl(1.59e16L * w.mass / w.diam));
  else
    w.vesc = 0.0f;
}

namespace {

// ml from the molecular limit m; the pressure of a massive world, none
// where nothing is kept.
void atmos_limit(world_record& w, float m) {
  if (m > 121) m = 121.0f;
  if (m == 0) m = 1.0f;
  w.ml = static_cast<uint8_t>(static_cast<int32_t>(m));
  if (w.mass >= 10) w.press = 900.0f;
  if (w.ml > 120) {
    w.press = 0.0f;
    w.atmret = 0.0f;
  }
}

// atmcls by press.
void pressure_class(world_record& w) {
  if (w.press < 0.001f) {
    w.atmcls = 6;
    w.ml = 121;
  } else if (w.press < 0.2f) {
    w.atmcls = 5;
  } else if (w.press < 0.65f) {
    w.atmcls = 4;
  } else if (w.press < 1.5f) {
    w.atmcls = 3;
  } else if (w.press < 5) {
    w.atmcls = 2;
  } else {
    w.atmcls = 1;
  }
}

// A 32-bit real from its value in doubles when that settles (f32_settled),
// else from the extended form ext().
template <class F>
[[gnu::always_inline]] inline float settle(double approx, F ext) {
  float r;
  return f32_settled(approx, r) ? r : ext();
}

}  // namespace

float mol_limit_extended(int32_t a, int32_t b, float v) {
  if (v == 0 || b == 0) return 121.0f;
  const long double vv = v;
  return f32(sqrtl(static_cast<long double>(a) / b) * 7.94e12L / (vv * vv));
}

void world_atmos_extended(world_record& w, int32_t zin, int32_t zmid) {
  atmos_limit(w, w.grav > 0 ? mol_limit_extended(zmid, w.orbit, w.vesc) : 121.0f);
  if (w.mass < 10 && w.ml <= 120) {
    long double k;
    if (w.orbit <= 4 * zmid)
      k = 100;
    else if (w.orbit <= 15 * zmid)
      k = 75;
    else
      k = 0.25L;
    // t: exosphere temperature (K); v: mean speed of nitrogen (cm/s).
    const float t = f32(sqrtl(static_cast<long double>(zmid) / w.orbit) * 1273);
    const float v = f32(sqrtl(24943.23L * t / 28) * 100);
    const float ratio = f32(static_cast<long double>(w.vesc) / v);
    w.atmret = ratio > 5 ? f32(k * w.mass) : 0.0f;
    if (w.orbit >= zin) w.atmret = f32(w.atmret / 100.0L);
    const long double r = w.diam / 12750.0L;
    w.press = f32(r * r * (static_cast<long double>(w.atmret) * w.grav));
    if (w.orbit < zin && w.ml < 49) w.press = f32(w.press * 1.35L);
    if (bit_test(w.flags, icy_bit) && w.ml <= 28) w.press = f32(w.press * 10.0L);
  }
  pressure_class(w);
}

// The doubles below are each within 2^-50 of the extended values (a few
// roundings of 2^-53; the products of two 32-bit reals, and of one with a
// small whole number, are exact in both), so where they settle both round to
// the same 32-bit real. A non-number or a division by zero raises the same
// flags in both forms.
namespace {

// mol_limit from root = sqrt(a / b) in doubles, for v and b not 0. The
// constant's quotient is formed beside the root, not after it (7.94e12 and
// v * v are exact): within 2^-51 all the same.
float mol_limit_root(double root, int32_t a, int32_t b, float v) {
  const double vv = static_cast<double>(v) * v;
  return settle(root * (7.94e12 / vv), [&] { return mol_limit_extended(a, b, v); });
}

}  // namespace

float mol_limit(int32_t a, int32_t b, float v) {
  if (v == 0 || b == 0) return 121.0f;
  return mol_limit_root(std::sqrt(static_cast<double>(a) / b), a, b, v);
}

void world_atmos(world_record& w, int32_t zin, int32_t zmid) {
  // sqrt(zmid / orbit), formed once for the limit and the exosphere, and
  // only where one of them forms it (no fault flag raised for nothing).
  double root = 0;
  bool rooted = false;
  auto zone_root = [&] {
    if (!rooted) root = std::sqrt(static_cast<double>(zmid) / w.orbit);
    rooted = true;
    return root;
  };
  const bool limited = w.grav > 0 && w.vesc != 0 && w.orbit != 0;
  atmos_limit(w, limited ? mol_limit_root(zone_root(), zmid, w.orbit, w.vesc) : 121.0f);
  if (w.mass < 10 && w.ml <= 120) {
    double k;
    if (w.orbit <= 4 * zmid)
      k = 100;
    else if (w.orbit <= 15 * zmid)
      k = 75;
    else
      k = 0.25;
    const float t = settle(zone_root() * 1273,
                           [&] { return f32(sqrtl(static_cast<long double>(zmid) / w.orbit) * 1273); });
    // The constant's quotient once (within 2^-53 as the constant was).
    constexpr double gas = static_cast<double>(24943.23L / 28);
    const float v = settle(std::sqrt(gas * t) * 100, [&] { return f32(sqrtl(24943.23L * t / 28) * 100); });
    const float ratio = settle(static_cast<double>(w.vesc) / v,
                               [&] { return f32(static_cast<long double>(w.vesc) / v); });
    w.atmret = ratio > 5 ? static_cast<float>(k * w.mass) : 0.0f;  // an exact product
    if (w.orbit >= zin) {
      const float a = w.atmret;
      w.atmret = settle(a / 100.0, [&] { return f32(a / 100.0L); });
    }
    const double r = w.diam / 12750.0;
    w.press = settle(r * r * (static_cast<double>(w.atmret) * w.grav), [&] {
      const long double re = w.diam / 12750.0L;
      return f32(re * re * (static_cast<long double>(w.atmret) * w.grav));
    });
    if (w.orbit < zin && w.ml < 49) {
      const float p = w.press;
      w.press = settle(p * 1.35, [&] { return f32(p * 1.35L); });
    }
    if (bit_test(w.flags, icy_bit) && w.ml <= 28) w.press = static_cast<float>(w.press * 10.0);  // exact
  }
  pressure_class(w);
}

void world_type(world_record& w, int32_t zin, int32_t zout, int32_t zmid) {
  const bool icy = bit_test(w.flags, icy_bit);
  switch (w.atmcls) {
    case 1:
      if (icy)
        w.typ = 3;  // Gas Giant
      else if (w.orbit <= zin)
        w.typ = 4;  // Hot House
      else if (w.orbit <= zmid)
        w.typ = 21;  // Post Garden
      else
        w.typ = 5;  // Failed Core
      break;
    case 2:
    case 3:
      w.typ = icy ? 5 : (w.orbit <= zout ? 10 : 13);
      break;
    case 4:
    case 5:
      w.typ = icy ? 5 : 13;
      break;
    case 6:
      w.typ = icy ? 1 : 2;
      break;
    default:
      break;
  }
  if (w.diam < 1000) w.typ = 7;     // Chunk
  if (w.diam == 0) w.typ = 19;      // Ring
  if (w.mass > 3180) w.typ = 20;    // Brown Dwarf
}

namespace {

// The composition fallback by slot 46, checked against the molecular limit.
uint8_t comp_fallback(const world_record& w) {
  static constexpr uint8_t by_slot46[20] = {4, 4, 4, 4, 4, 3, 3, 13, 15, 17,
                                            5, 5, 9, 9, 10, 10, 12, 16, 16, 19};
  uint8_t c = by_slot46[wslot(w, 46) - 1];
  if (w.ml > comp_mw[c - 1]) c = 3;
  return c;
}

}  // namespace

uint8_t world_comp(const world_record& w) {
  if (w.grav == 0 || w.press < 0.001f) return 1;
  switch (w.typ) {
    case 2:
    case 4:
    case 21:
      return 3;
    case 3:
    case 20: {
      uint8_t c = wslot(w, 41) > 3 ? 6 : 20;
      if (w.ml > comp_mw[6 - 1]) {
        const int32_t s = wslot(w, 42);
        c = s <= 4 ? 7 : (s <= 8 ? 8 : 16);
      }
      return c;
    }
    case 1:
    case 5:
      if (w.ml <= 17) return wslot(w, 43) > 5 ? 7 : 8;
      if (w.ml <= 28) return 4;
      return 3;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
    case 23: {
      const int32_t s = wslot(w, 44);
      if (((s > 2 && w.atmcls == 3) || (s > 3 && w.atmcls == 2)) && w.ml <= comp_mw[2 - 1])
        return 2;
      return comp_fallback(w);
    }
    case 13:
      if (wslot(w, 45) < 9 && w.ml <= comp_mw[3 - 1]) return 3;
      return comp_fallback(w);
    case 22:
      return w.ml <= comp_mw[21 - 1] ? 21 : 4;
    default:
      return 3;
  }
}

void world_minerals(world_record& w, int32_t diam, uint8_t dens) {
  if (diam == 0) {  // a ring
    diam = 1000;
    dens = static_cast<uint8_t>(wslot(w, 87) + 3);
  } else if (diam == -1) {  // an asteroid belt
    diam = 12000;
  }
  const int32_t product = dens * diam;  // an integer product
  float x = f32(product / 2000.0L);
  if (x > 120) x = 120.0f;
  for (int32_t i = 1; i <= 5; ++i) {
    const int32_t cap = mineral_cap[i - 1];
    // slot + x - 60 is exact in doubles as in extended precision (x has 24
    // significant bits, at most 120, at least 1/2000 when not 0).
    int32_t v = static_cast<int32_t>(wslot(w, 87 + i) + static_cast<double>(x) - 60);
    if (v < 1) v = 1;
    if (v > cap) v = (v - cap) / 5 + cap;  // a whole-number quotient of positives
    if (v > 100) v = 100;
    w.mineral[i] = static_cast<uint8_t>(v);
  }
}

uint8_t moon_count(const world_record& w) {
  int32_t n = wslot(w, 11) - 3;
  if (n < 0) n = 0;
  if (w.typ == 3) n = wslot(w, 12);
  if (w.typ == 20 && wslot(w, 13) > 1) n = 0;
  if (w.typ == 7) n = 0;
  return static_cast<uint8_t>(n);
}

uint16_t moon_orbk_extended(int32_t factor, int32_t pdiam) {
  const float q = f32(static_cast<long double>(factor) * pdiam / 1000);
  return static_cast<uint16_t>(static_cast<int32_t>(q));
}

uint16_t moon_orbk(int32_t factor, int32_t pdiam) {
  // The product is exact in doubles and the quotient within 2^-53 of the
  // extended one: where that settles, both round to the same 32-bit real.
  float q;
  if (!f32_settled(static_cast<double>(factor) * pdiam / 1000, q)) return moon_orbk_extended(factor, pdiam);
  return static_cast<uint16_t>(static_cast<int32_t>(q));
}

int32_t moon_orbit_factor(const world_record& w) {
  const int32_t s = wslot(w, 14);
  int32_t band = s <= 3 ? 1 : (s <= 6 ? 2 : 3);
  if (w.diam == 0) band = 1;
  switch (band) {
    case 1:
      return w.diam == 0 ? wslot(w, 15) : wslot(w, 16) + 3;
    case 2:
      return wslot(w, 17) * 5 + 10;
    default:
      return wslot(w, 18) * 10 + 60;
  }
}

void world_ecc(world_record& w) {
  int32_t e = 0;
  switch (static_cast<uint8_t>(wslot(w, 51))) {
    case 5:
    case 6:
      e = wslot(w, 52) + 2;
      break;
    case 7:
    case 8:
    case 9:
      e = wslot(w, 53) + 5;
      break;
    case 10:
      e = wslot(w, 54) + 10;
      break;
    case 11:
      e = wslot(w, 55) + 15;
      break;
    case 12:
      switch (wslot(w, 56)) {
        case 1: e = wslot(w, 57) + 20; break;
        case 2: e = wslot(w, 58) + 25; break;
        case 3: e = wslot(w, 59) + 50; break;
        case 4: e = wslot(w, 60) + 100; break;
        case 5: e = wslot(w, 61) + 200; break;
        case 6: e = wslot(w, 62) + 200; break;
        default: break;
      }
      break;
    default:
      break;
  }
  w.ecc = static_cast<uint16_t>(e);
  w.argp = static_cast<uint16_t>(wslot(w, 94));
  w.node = static_cast<uint16_t>(wslot(w, 95));
}

uint8_t world_tilt(const world_record& w) {
  const uint8_t v = static_cast<uint8_t>(wslot(w, 63));
  if (v < 12) return static_cast<uint8_t>((v / 2 - 1) * 10 + wslot(w, 64) - 2);
  if (v == 12) return static_cast<uint8_t>(wslot(w, 65) * 10 + 38 + wslot(w, 66));
  return 0;
}

namespace {

// (slot 47 - 1) / 100 to the power 0.077, by slot value (the slot is 2 .. 100).
float incl_slot_factor(int32_t slot) {
  auto expr = [](int32_t s) { return spow(f32((s - 1) / 100.0L), 0.077f); };
  static const std::array<float, 128> table = fill_table<float, 128>(0, expr);
  return slot >= 0 && slot < 128 ? table[slot] : expr(slot);
}

// (o / 10)^0.2 by orbit o, tenths of AU for planets, thousands of km for moons.
float incl_orbit_power(int32_t o) { return spow(f32(o / 10.0L), 0.2f); }

// The same, from a table below 4096 and, for the moons' distances up to
// 65535, as a knot's double power times the series of (1 + t)^0.2 (every
// 64th orbit a knot, so 0 <= t < 1/64): through t^7 the series is within
// 2^-53 and the whole within 2^-49 of the true power, so where that settles
// (f32_settled, 2^-40) the power and its extended form round to it too.
float incl_orbit_factor(int32_t o) {
  constexpr int32_t size = 4096, step = 64, knots = 65536 / step;
  static const std::array<float, size> table = fill_table<float, size>(0, incl_orbit_power);
  if (o >= 0 && o < size) return table[o];
  if (o < 0 || o >= 65536) return incl_orbit_power(o);
  constexpr double e = 0.2f;  // the exponent as the power takes it
  struct knot_power {
    double x0, power;
  };
  static const std::array<knot_power, knots> knot = fill_table<knot_power, knots>(0, [](int32_t k) {
    const double x0 = f32(k * step / 10.0L);
    return knot_power{x0, std::pow(x0, e)};
  });
  constexpr auto coef = [] {  // binomial coefficients of e, c[k] = (e choose k)
    std::array<double, 8> c{1};
    for (int32_t k = 1; k < 8; ++k) c[k] = c[k - 1] * (e - (k - 1)) / k;
    return c;
  }();
  const knot_power& kp = knot[o / step];
  // o / 10 rounded to 32 bits through doubles is the 32-bit rounding of the
  // quotient: a tenth's bits repeat 0011, so the double is never a 32-bit
  // half-way point that a second rounding could tip.
  const float x = static_cast<float>(o / 10.0);
  const double t = (x - kp.x0) / kp.x0;  // the difference is exact
  double series = coef[7];
  for (int32_t j = 6; j >= 0; --j) series = series * t + coef[j];
  float r;
  return f32_settled(kp.power * series, r) ? r : incl_orbit_power(o);
}

// 28.65 * f32(1 - b) of the slot factor b, in extended precision rounded
// to a double (within 2^-53 of the extended product).
double incl_slot_scale(int32_t slot) {
  auto expr = [](int32_t s) {
    return static_cast<double>(28.65L * f32(1.0L - incl_slot_factor(s)));
  };
  static const std::array<double, 128> table = fill_table<double, 128>(0, expr);
  return table[slot];
}

}  // namespace

uint8_t world_incl_extended(const world_record& w, int32_t o) {
  const float b = incl_slot_factor(wslot(w, 47));
  const float one_less = f32(1.0L - b);
  float c = f32(incl_orbit_power(o) * (28.65L * one_less));
  if (c > 180) c = 180.0f;
  return static_cast<uint8_t>(mround(c));
}

uint8_t world_incl(const world_record& w, int32_t o) {
  // One double product of the orbit factor and the slot's scale: within
  // 2^-52 of the extended two-product chain, so where it settles both round
  // to the same 32-bit real.
  const int32_t slot = wslot(w, 47);
  float c;
  if (!(slot >= 0 && slot < 128 && f32_settled(incl_orbit_factor(o) * incl_slot_scale(slot), c)))
    return world_incl_extended(w, o);
  if (c > 180) c = 180.0f;
  return static_cast<uint8_t>(mround(c));
}
