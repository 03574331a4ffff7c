// generation/climate.cpp - the climate iteration, the Terran subtypes,
// rotation, and the derived quantities of the reports.
#include "generation/climate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/maths.h"
#include "generation/dice.h"
#include "generation/gen_tables.h"
#include "generation/stars.h"
#include "generation/world_chars.h"

namespace {

constexpr int32_t lock_bit = wf_tidal_lock;
constexpr int32_t climate_max_passes = 1001;

inline float f32(long double x) { return static_cast<float>(x); }
// mround takes a 64-bit real: the extended value is rounded to it first.
inline int32_t mround_ext(long double x) { return mround(static_cast<double>(x)); }

// Water form of a world before the iteration.
uint8_t water_form(const world_record& w, int32_t zin, int32_t zout) {
  switch (w.typ) {
    case 1: return 3;
    case 2: return w.orbit > zout ? 6 : 2;
    case 3: return 4;
    case 5: return 6;
    case 6: return 2;
    case 7: return w.orbit > zin ? 2 : 1;
    case 10: return 5;
    case 13: return w.orbit < zout ? 2 : 6;
    case 14: return 6;
    case 19: return 3;
    case 20: return 4;
    case 22: return 5;
    default: return 1;
  }
}

int32_t start_albedo(uint8_t typ) {
  switch (typ) {
    case 2: return 10;
    case 3:
    case 20: return 50;
    case 10:
    case 22: return 40;
    default: return 30;
  }
}

}  // namespace

namespace {

// The albedo factor of the temperature, (1 - alb / 100) / 0.7 to the power
// 0.25, for every albedo percent a world can have (0 .. 255); filled once by
// the same expression.
float albedo_factor(int32_t alb) {
  auto expr = [](int32_t a) { return spow(f32((1 - a / 100.0L) / 0.7L), 0.25f); };
  static const std::array<float, 256> table = fill_table<float, 256>(0, expr);
  return alb >= 0 && alb < 256 ? table[alb] : expr(alb);
}

// The greenhouse factor of a pressure class, doubled for a Hot House.
float class_factor(uint8_t cls, uint8_t typ) {
  static constexpr float by_class[6] = {1.25f, 1.2f, 1.15f, 1.1f, 1.05f, 1.0f};
  const float g = cls >= 1 && cls <= 6 ? by_class[cls - 1] : 1.0f;
  return typ == 4 ? 2 * g : g;  // Hot House
}

// What world_temp_lit's formula, light * 263 * f * g - 273, holds fixed for
// a world: light * 263 (extended, as the formula forms it first), that in
// doubles, and g.
struct lit_world {
  long double light263;  // unless `by_orbit`
  double light263_d;
  bool fast;      // light263_d is finite and far below the doubles' range
  bool by_orbit;  // light263 is world_light(orbit, lumin) * 263, worked out when needed
  int32_t orbit;
  float lumin;
  float g;
};

lit_world lit_of(long double light, uint8_t cls, uint8_t typ) {
  lit_world l{};
  l.light263 = light * 263;
  l.fast = std::fabs(l.light263) < 0x1p900L;
  l.light263_d = l.fast ? static_cast<double>(l.light263) : 0.0;
  l.g = class_factor(cls, typ);
  return l;
}

// The same from the orbit and the star's light. For a positive orbit and a
// finite light the light is formed in doubles alone, within 4 * 2^-53 of
// the extended product (three roundings and two square roots that halve
// the error before them), which the margin of temp_of covers; the extended
// light is formed only if a temperature needs it.
lit_world lit_of_orbit(int32_t orbit, float lumin, uint8_t cls, uint8_t typ) {
  if (!(orbit > 0 && lumin >= 0 && lumin <= 0x1p127f)) return lit_of(world_light(orbit, lumin), cls, typ);
  lit_world l{};
  l.light263_d = std::sqrt(std::sqrt(static_cast<double>(lumin)) / (orbit * 0.1)) * 263;
  l.fast = l.by_orbit = true;
  l.orbit = orbit;
  l.lumin = lumin;
  l.g = class_factor(cls, typ);
  return l;
}

// The temperature of albedo alb: trunc of the 32-bit rounding of the
// formula. In doubles the result lies within (|p| + 273) * 2^-50 of the
// extended one (p the product, from a light within 4 * 2^-53); when both
// ends of four times that margin
// give the same whole degree, so does the extended value (rounding and
// truncation keep order). Otherwise, near a whole degree, the extended form.
int32_t temp_of(const lit_world& l, int32_t alb) {
  const float f = albedo_factor(alb);
  if (l.fast) {
    const double p = l.light263_d * f * l.g;
    const double d = p - 273;
    const double e = (std::fabs(p) + 273) * 0x1p-48;
    if (std::fabs(d) < 0x1p30) {
      const int32_t lo = static_cast<int32_t>(static_cast<float>(d - e));
      if (lo == static_cast<int32_t>(static_cast<float>(d + e))) return lo;
    }
  }
  const long double light263 = l.by_orbit ? world_light(l.orbit, l.lumin) * 263 : l.light263;
  return static_cast<int32_t>(f32(light263 * f * l.g - 273));
}

}  // namespace

// Later rules override earlier ones.
void world_terran_refine(world_record& w, int32_t& c) {
  if (c < 20)
    w.typ = 8;
  else if (c < 50)
    w.typ = 9;
  else if (c < 71)
    w.typ = 10;
  else if (c < 90)
    w.typ = w.temp > 25 ? 11 : 10;
  else
    w.typ = 12;
  if (w.temp < 5) w.typ = 23;
  if (w.temp < -5) {
    w.typ = 14;
    w.wkind = 6;
  }
  if (w.temp > 35 && c > 19) w.typ = 22;
  if (w.atmcls == 2 && w.temp > 40 && w.temp <= 60) {
    w.typ = 22;
    w.wkind = 5;
    c = wslot(w, 86) + 50;
    w.temp -= 20;
  }
  if (w.atmcls == 2 && w.temp > 60) {
    w.typ = 21;
    w.wkind = 1;
    c = 0;
  }
}

namespace {

// What one pass of the climate iteration yields.
struct climate_pass {
  int32_t c, i, cl, h, temp;
};

// One pass from the temperature `temp`. Everything else it reads is fixed
// for the world, so a pass is a function of `temp` alone.
climate_pass climate_step(const world_record& w, uint8_t k, float mlim, const lit_world& light,
                          int32_t temp) {
  climate_pass r{};
  int32_t pot = 0;
  if (w.diam >= 100 && w.grav > 0) pot = water_potential(w.diam, temp, w.atmret);
  if (k == 3) pot = 50;
  if (k == 6) pot = 15;
  if (w.atmcls == 6) pot = 0;
  if (w.atmcls == 5) pot = mround_ext(pot / 2.0L);
  r.cl = cloud_cover(temp, pot, w.typ, mlim);
  r.c = pot;
  if (k == 2) r.c = 1;
  if (k == 3) r.c = 100;
  if (k == 6) r.c = 10;
  r.i = ice_cover(r.c, temp);
  if (r.c + r.i > 100) r.c = 100 - r.i;
  if (k != 5) r.c = 0;
  r.h = world_albedo(w, static_cast<uint8_t>(r.c), static_cast<uint8_t>(r.cl), w.press,
                     static_cast<uint8_t>(r.i));
  r.temp = temp_of(light, r.h);
  return r;
}

// Runs passes from `temp` until two temperatures lie within 1 degree or the
// 1001st pass is done, and returns the last pass. Since a pass depends on the
// temperature alone, a temperature seen before starts a cycle that repeats
// to the last pass: the run skips to the pass it would end on, with the
// same result as running every pass.
climate_pass climate_iterate(const world_record& w, uint8_t k, float mlim, const lit_world& light,
                             int32_t temp) {
  int32_t seen[climate_max_passes + 1];  // seen[n]: the temperature after pass n
  seen[0] = temp;
  climate_pass r{};
  for (int32_t pass = 1; pass <= climate_max_passes; ++pass) {
    r = climate_step(w, k, mlim, light, seen[pass - 1]);
    seen[pass] = r.temp;
    if (std::abs(r.temp - seen[pass - 1]) <= 1) return r;
    for (int32_t j = 0; j < pass; ++j) {
      if (seen[j] != r.temp) continue;
      // seen[j .. pass - 1] repeats for ever; the last pass starts from the
      // temperature after pass climate_max_passes - 1.
      const int32_t period = pass - j;
      const int32_t before_last = climate_max_passes - 1;
      const int32_t at = before_last < pass ? before_last : j + (before_last - j) % period;
      return climate_step(w, k, mlim, light, seen[at]);
    }
  }
  return r;
}

}  // namespace

int32_t light_tenths_extended(float lumin) { return static_cast<int32_t>(sqrtl(static_cast<long double>(lumin)) * 10); }

int32_t light_tenths(float lumin) {
  // The double is within 2^-52 of the extended product: when both ends of
  // 2^-50 around it truncate alike, so does the extended one; next to a
  // whole number (an exact square among them) the extended form decides.
  if (lumin >= 0 && lumin < 0x1p40f) {
    const double d = std::sqrt(static_cast<double>(lumin)) * 10;
    const int32_t lo = static_cast<int32_t>(d * (1 - 0x1p-50));
    if (lo == static_cast<int32_t>(d * (1 + 0x1p-50))) return lo;
  }
  return light_tenths_extended(lumin);
}

void world_climate(world_record& w, int32_t zin, int32_t zout, float lumin) {
  int32_t c = 0, i = 0, cl = 0;
  w.water = w.ice = w.cloud = w.albedo = 0;
  const uint8_t k = water_form(w, zin, zout);
  w.wkind = k;
  int32_t h = start_albedo(w.typ);
  const lit_world light = lit_of_orbit(w.orbit, lumin, w.atmcls, w.typ);  // once per world
  w.temp = temp_of(light, h);

  const bool skipped = w.typ == 3 || w.typ == 20 || w.typ == 19 || w.grav <= 0;
  if (!skipped) {
    const float mlim = mol_limit(light_tenths(lumin), w.orbit, w.vesc);
    const climate_pass last = climate_iterate(w, k, mlim, light, w.temp);
    c = last.c;
    i = last.i;
    cl = last.cl;
    h = last.h;
    w.temp = last.temp;
  }
  if (skipped && w.grav > 0 && w.typ != 19) {  // gas giants and brown dwarfs
    h = wslot(w, 85) + 40;
    c = 0;
    cl = 100;
    i = 0;
  }
  if (w.typ == 19) {  // a ring
    h = 50;
    c = 0;
    cl = 0;
    i = 30;
  }
  if (w.typ == 10) world_terran_refine(w, c);
  w.water = static_cast<uint8_t>(c);
  w.ice = static_cast<uint8_t>(i);
  w.cloud = static_cast<uint8_t>(cl);
  w.albedo = static_cast<uint8_t>(h);
}

long double world_light(int32_t orbit, float lumin) {
  return sqrtl(sqrtl(static_cast<long double>(lumin)) / (orbit / 10.0L));
}

int32_t world_temp_lit_extended(long double light, uint8_t cls, uint8_t typ, int32_t alb) {
  const float t = f32(light * 263 * albedo_factor(alb) * class_factor(cls, typ) - 273);
  return static_cast<int32_t>(t);
}

int32_t world_temp_lit(long double light, uint8_t cls, uint8_t typ, int32_t alb) {
  return temp_of(lit_of(light, cls, typ), alb);
}

int32_t world_temp(int32_t orbit, uint8_t cls, uint8_t typ, int32_t alb, float lumin) {
  return temp_of(lit_of_orbit(orbit, lumin, cls, typ), alb);
}

int32_t water_potential(int32_t diam, int32_t temp, float f) {
  const long double r = 12750.0L / diam;
  long double x = r * r * (71 * static_cast<long double>(f));
  if (x > 10000) x = 10000;
  int32_t v = static_cast<int32_t>(x);
  // Whole-number quotients: a real quotient of v lies at least 1/7 from the
  // next whole number, so truncating it is the integer division.
  if (temp > 60)
    v = v / 100;
  else if (temp > 50)
    v = v / 20;
  else if (temp > 40)
    v = v / 10;
  else if (temp > 35)
    v = v / 5;
  else if (temp > 30)
    v = 2 * v / 7;  // v / 3.5
  return std::min(v, 100);
}

namespace {

// Temperatures of the ice and cloud tables; others take the expression.
constexpr int32_t table_cold = -1024, table_hot = 1023;
constexpr int32_t table_temps = table_hot - table_cold + 1;

// ((55 - temp) / 90)^5 * 100 as a 32-bit real: the ice that a temperature allows.
float ice_limit(int32_t temp) {
  auto expr = [](int32_t t) { return f32(spow(f32((55 - t) / 90.0L), 5.0f) * 100.0L); };
  static const std::array<float, table_temps> table = fill_table<float, table_temps>(table_cold, expr);
  return temp >= table_cold && temp <= table_hot ? table[temp - table_cold] : expr(temp);
}

// e^x with x = (temp - offset) * 0.0698 as a 32-bit real, by temp - offset.
long double cloud_exp(int32_t d) {
  auto expr = [](int32_t v) { return expl(static_cast<long double>(f32(v * 0.0698L))); };
  static const std::array<long double, table_temps> table =
      fill_table<long double, table_temps>(table_cold, expr);
  return d >= table_cold && d <= table_hot ? table[d - table_cold] : expr(d);
}

}  // namespace

int32_t ice_cover(int32_t c, int32_t temp) {
  float x = ice_limit(temp);
  const double h = 1.5 * c;  // exact, in doubles as in extended precision
  if (h < x) x = static_cast<float>(h);
  if (x >= 100) return 100;
  return mround(x);
}

int32_t cloud_cover_extended(int32_t temp, int32_t c, uint8_t typ, float mlim) {
  const bool cold = typ == 1 || typ == 5;
  const int32_t limit = cold ? 51 : 18;
  const int32_t offset = cold ? -150 : 15;
  if (mlim > limit) return 0;
  const float x = f32((temp - offset) * 0.0698L);
  if (x >= 40) return 100;
  const float y = f32(cloud_exp(temp - offset) * (c / 100.0L * 0.7L));
  if (y >= 1) return 100;
  return mround_ext(y * 100.0L);
}

int32_t cloud_cover(int32_t temp, int32_t c, uint8_t typ, float mlim) {
  const bool cold = typ == 1 || typ == 5;
  const int32_t limit = cold ? 51 : 18;
  const int32_t offset = cold ? -150 : 15;
  if (mlim > limit) return 0;
  const int32_t d = temp - offset;
  if (d < table_cold || d > table_hot) return cloud_cover_extended(temp, c, typ, mlim);
  if (d >= 574) return 100;  // d * 0.0698 is 40.07 there, 39.995 at 573
  // The exponential from a table of its doubles, the cover's share as one
  // product: within 2^-50 of the extended product, so where that settles it
  // rounds to the same 32-bit real. y * 100 is exact in both.
  static const std::array<double, table_temps> exp_d = fill_table<double, table_temps>(
      table_cold, [](int32_t v) { return static_cast<double>(cloud_exp(v)); });
  float y;
  if (!f32_settled(exp_d[d - table_cold] * (c * 0.007), y)) y = f32(cloud_exp(d) * (c / 100.0L * 0.7L));
  if (y >= 1) return 100;
  return mround(static_cast<double>(y) * 100);
}

namespace {

[[gnu::always_inline]] inline int32_t hundredths(int32_t n) {
  // A fraction of .41 and more rounds up (those below .5 lifted by 0.1), .39
  // and less down; .40 lands next to a half, where the extended quotient's
  // rounding decides, so those are kept in a table filled by the expression.
  constexpr int32_t table_size = 256;
  auto expr = [](int32_t v) { return static_cast<int32_t>(mround_ext(v / 100.0L)); };
  static const std::array<int32_t, table_size> forty =
      fill_table<int32_t, table_size>(0, [&](int32_t q) { return expr(100 * q + 40); });
  if (n < 0 || n >= 100 * table_size) return expr(n);
  const int32_t q = n / 100, r = n % 100;
  return r == 40 ? forty[q] : q + (r > 40);
}

// mround(cl / n) for a cover cl of 0 .. 255 and n of 1 .. 3: halves and
// two thirds round up, a third down (lifted by 0.1 to .433).
int32_t share_round(int32_t cl, int32_t n) { return (cl + (n > 1)) / n; }

}  // namespace

int32_t hundredths_round(int32_t n) { return hundredths(n); }

uint8_t world_albedo(const world_record& w, uint8_t c, uint8_t cl, float press, uint8_t i) {
  uint8_t land = static_cast<uint8_t>(100 - c - i);
  const int32_t n = (c != 0) + (i != 0) + (land != 0);
  const uint8_t s = static_cast<uint8_t>(share_round(cl, n));  // n >= 1: c + i + land is 100
  const uint8_t ca = static_cast<uint8_t>(hundredths(cl * (wslot(w, 79) + 45)));
  // Clouds hide an equal share of each surface.
  land = s > land ? 0 : static_cast<uint8_t>(land - s);
  c = s >= c ? 0 : static_cast<uint8_t>(c - s);
  i = s >= i ? 0 : static_cast<uint8_t>(i - s);
  const uint8_t la =
      static_cast<uint8_t>(press == 0 ? hundredths(land * (wslot(w, 80) + 1))
                                      : hundredths(land * (wslot(w, 81) + 5)));
  const uint8_t wa = static_cast<uint8_t>(hundredths(c * (wslot(w, 82) + 1)));
  const uint8_t ia =
      static_cast<uint8_t>(press == 0 ? hundredths(i * (wslot(w, 83) + 10))
                                      : hundredths(i * (wslot(w, 84) + 60)));
  return static_cast<uint8_t>(la + ca + wa + ia);  // modulo 256
}

float rotation_orbit_factor(int32_t orbit, float M) {
  // Through a double power where that rounds alike (see spow).
  // The double power of each orbit below 2048 comes from a table filled by
  // the same call, so it holds the same bits.
  if (orbit > 0 && M > 0x1p-60f && M < 0x1p60f) {
    auto power = [](int32_t o) { return std::pow(10.0 / o, 0.27); };
    static const std::array<double, 2048> table = fill_table<double, 2048>(0, [&](int32_t o) {
      return o > 0 ? power(o) : 0.0;
    });
    float r;
    if (f32_settled((orbit < 2048 ? table[orbit] : power(orbit)) / M, r)) return r;
  }
  return f32(expl(0.27L * logl(10.0L / orbit)) / M);
}

void world_rotation(planet_record& p, int32_t P, float M) {
  bit_clr(p.flags, lock_bit);
  float k = 0.19f;
  if (p.typ == 3 || p.typ == 20) k = 0.49f;
  if (p.wkind == 5 && p.nmoons > 0) k = 0.33f;
  const long double span = 50000.0L * p.diam;
  const float omega = f32(sqrtl(7.05e8L * p.mass / (span * span * k)));
  p.rot = static_cast<int32_t>(f32(6.28L / (3600.0L * omega)));
  const float f = rotation_orbit_factor(p.orbit, M);
  p.rot = static_cast<int32_t>(p.rot * static_cast<long double>(f));
  if (p.orbit < 5.0L * M) p.rot = 0;
  const float m = f32(sqrtl(2 * pi_ext / (0.19L * p.grav)));
  if (p.rot > 0 && p.rot < m) p.rot = static_cast<int32_t>(m);
  const int32_t D = 24 * P;
  if (p.rot > D) {
    p.rot = D;
    if (p.ecc > 100)
      p.rot = mround_ext(p.rot * (1 - p.ecc / 1000.0L) / (1 + p.ecc / 1000.0L));
    bit_set(p.flags, lock_bit);
  }
  if (p.rot == 0) {
    p.rot = D;
    bit_set(p.flags, lock_bit);
  }
}

day_night_swing day_night(int32_t orbit, int32_t pos, const star_record& star, int32_t temp,
                          int32_t rot, uint8_t cls) {
  if (cls < 1 || cls > 6) cls = 6;  // not generated; read as vacuum, as world_temp does
  const long double L = star.efflum[pos];
  const float x = f32(L / sqrtl(orbit / 10.0L));
  const int32_t K = temp + 273;
  const long double r = std::abs(rot);
  // Each swing is capped before it is truncated (the same result, as
  // truncation keeps order), so a long locked day cannot overflow 32 bits.
  const long double day_raw = static_cast<long double>(day_gain[cls - 1]) * x * r / 2;
  const long double day_top = K * static_cast<long double>(day_cap[cls - 1]) * x;
  int32_t day = static_cast<int32_t>(std::min(day_raw, day_top));
  if (day + K > 2000) day = 2000 - K;
  const long double night_raw = r * static_cast<long double>(night_loss[cls - 1]) / 2;
  const long double night_top = K * static_cast<long double>(night_cap[cls - 1]);
  const int32_t night = static_cast<int32_t>(std::min(night_raw, night_top));
  return {day, night};
}

float oxygen_press(uint8_t ice, uint8_t water, uint8_t comp, float grav) {
  const int32_t a = water / 10, b = ice / 10;
  float r = 0.0f;
  if (comp == 2) r = f32(oxy_table[std::max(a, b)] * static_cast<long double>(grav));
  if (a < b) r = f32(r / 3.0L);
  return f32(r / 100.0L);
}

float mag_field(bool tlock, uint8_t dens, uint8_t typ, int32_t rot, float mass) {
  const long double dm = dens * static_cast<long double>(mass) * 5.5L;
  long double q;
  if (typ == 3 || typ == 20) {
    q = dm / 10 * (2.5L / rot) / 10;
  } else {
    q = (dm / 100) * (dm / 100);
    if (!tlock) q = q * (24.0L / rot);
  }
  return f32(q);
}
