// generation/planets.cpp - the driver of a system's bodies: the order in
// which every value is drawn from the system stream and every characteristic
// step runs.
#include "generation/planets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "base/maths.h"
#include "generation/climate.h"
#include "generation/dice.h"
#include "generation/stars.h"
#include "generation/unusual.h"
#include "generation/world_chars.h"

namespace {

constexpr int32_t world_seed_range = 1000000000;  // seeds 0 .. 999999999
// star_orbits draws orbit rows 2 .. 18 at most; a planet count above 18 keeps its value, and the
// rows past 18 are never drawn.
constexpr int32_t max_orbit_rows = 18;

// Belt kinds by the adjusted kind roll: type, density, albedo.
struct belt_kind {
  // Rows are tried in order and the first whose upto is at least the roll wins; the INT32_MAX row
  // catches every roll. For example, a roll of 5 passes 4 and stops at 7, giving stony.
  int32_t upto;  // this row holds for kind rolls up to here
  uint8_t typ, dens, albedo;
};
constexpr belt_kind belt_kinds[] = {
    {4, wt_nickel_iron, 14, 15},
    {7, wt_stony, 6, 10},
    {11, wt_carbonaceous, 4, 5},
    {INT32_MAX, wt_icy, 2, 35},
};

// Fills a belt from its own dice. For example, if wslot 1 is 6 at orbit 12, the size class is 6 -
// 1 - 3 = 2. A belt at or past zout with wslot 2 at 9 gets a kind roll of 11, which is
// carbonaceous.
void belt_world(planet_record& p, const star_record& star, int32_t pos) {
  const int32_t o = std::abs(p.orbit);
  // The sign has done its work, marking a belt; from here on, the temperature, inclination and ice
  // steps see the positive orbit.
  p.orbit = o;

  int32_t v = wslot(p, 1) - 1;
  if (o < 15) v -= 3;
  else if (o < 200) v -= 1;
  // The floor of 1 keeps the class at or above the first belt_width row.
  p.diam = std::max(v, 1);  // size class, the index of the belt widths

  v = wslot(p, 2);
  // A belt at or inside the inner zone edge rolls toward the metal-rich rows, and one at or past
  // the outer edge rolls toward the icy rows.
  if (star.zin[pos] >= o) v -= 4;
  if (o >= star.zout[pos]) v += 2;
  for (const belt_kind& k : belt_kinds) {
    if (v <= k.upto) {
      p.typ = k.typ;
      p.dens = k.dens;
      p.albedo = k.albedo;
      break;
    }
  }

  world_minerals(p, -1, p.dens);
  p.incl = world_incl(p, o);
  // pressure class 1 and 7 % albedo, not the belt's own
  p.temp = world_temp(o, acl_massive, p.typ, 7, star.efflum[pos]);

  // Belts carry no unusual characteristics, no atmosphere, no moons and no liquid water or cloud.
  for (uint8_t& b : p.unusual) b = 0;
  p.atmcls = acl_vacuum;
  p.comp = ac_none;
  p.nmoons = 0;
  p.water = p.ice = p.cloud = 0;
  if (p.typ == wt_icy) {
    p.wkind = wk_ice;
    p.ice = static_cast<uint8_t>(wslot(p, 3) + 10);
  } else if (o > star.zout[pos]) {
    p.wkind = wk_rare_ice;
    p.ice = static_cast<uint8_t>(wslot(p, 4));
  } else {
    p.wkind = wk_none;
  }
}

// Orbital period in days.
int32_t orbit_period(int32_t orbit, float star_mass) {
  // Orbits are stored in tenths of an AU, and the period follows Kepler's third law, sqrt(a^3 / M)
  // years. For example, orbit 10 around one solar mass gives a = 1, so the period is 365 days.
  const float a = static_cast<float>(orbit / 10.0L);  // rounded to a 32-bit real first
  return mround(static_cast<double>(sqrtl(spow(a, 3) / static_cast<long double>(star_mass)) * 365));
}

}  // namespace

namespace {

// A record as the generators start it: zero, every preset -1. New records
// are copies of it, one pass over their memory instead of clearing it and
// then filling the presets.
template <class T>
const T& fresh_record() {
  // Each record type gets its own copy, built on first use; the language makes that first
  // initialisation thread-safe.
  static const T fresh = [] {
    T r{};
    for (int32_t& s : r.preset) s = -1;
    return r;
  }();
  return fresh;
}

// `base`, then `sep`, then the decimal digits of n >= 0: one allocation.
std::string name_with_number(const std::string& base, std::string_view sep, int32_t n) {
  // Twelve characters hold any int32_t in decimal; to_chars writes no terminator, so only [digits,
  // end) is appended.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  std::string name;
  name.reserve(base.size() + sep.size() + static_cast<size_t>(end - digits));
  name.append(base).append(sep).append(digits, end);
  return name;
}

}  // namespace

std::string pln_name(const std::string& sysname, int32_t pos, int32_t n) {
  // Indexed by pos 1 .. 3, so element 0 is never read. For example, "Sol", pos 2, n 1 gives "Sol B
  // 1".
  static constexpr std::string_view star_sep[4] = {" ", " ", " B ", " C "};
  return name_with_number(sysname, star_sep[pos], n);
}

// For example, "Sol 3" and j 2 give "Sol 3-2".
std::string moon_name(const std::string& plnname, int32_t j) { return name_with_number(plnname, "-", j); }

void sys_generate(sysrec& sys) {
  if (sys.gen) return;
  sys.gen = true;
  sys.vis = false;

  star_record& star = sys.star;
  // Both branches leave rnd_seed where star generation ended, so the planets draw the same values
  // whether or not sys_stars ran earlier.
  if (sys.starsgen) {
    // The same seed would give the same stars: go on from where they ended.
    rnd_seed = sys.starstate;
  } else {
    rnd_seed = static_cast<uint32_t>(sys.id);
    star_generate(star);
    sys.starstate = rnd_seed;
    sys.starsgen = true;
  }
  // Companions that do not exist keep a planet count of 0; the loop below zeroes the count of each
  // star it generates.
  star.npln[2] = 0;
  star.npln[3] = 0;
  star.name = sys.name;

  int32_t moons = 0;
  int32_t first = 0;
  for (int32_t i = 1; i <= star.nstars; ++i) {
    star.npln[i] = 0;
    pln_generate(star, i, first, sys.plns);
    // The planets of star i occupy plns[first .. first + npln[i] - 1].
    for (int32_t n = 0; n < star.npln[i]; ++n) moons += sys.plns[first + n].nmoons;
    first += star.npln[i];
  }

  sys.plncnt = first;
  // For example, 5 planets and belts with 7 moons around 2 stars give pmcnt 12 and bodycnt 14.
  sys.pmcnt = moons + first;
  sys.bodycnt = sys.pmcnt + star.nstars;
  sys.starcnt = star.nstars;
  sys.objs.clear();
  sys.objcnt = 0;
}

void star_orbits(star_record& star, int32_t pos, float lumin, float minsep) {
  const float M = star.mass[pos];
  const long double root_lum = sqrtl(static_cast<long double>(lumin));
  const long double inner = 3.8L * spow(M, 0.33333334f);

  // The first orbit is raised to at least sqrt(lumin) / 10 + 1 and then to the truncated 3.8 *
  // M^(1/3). For example, a roll of 2 with M = 1 becomes 3.
  int32_t o = roll(9, 1);
  if (o < root_lum / 10) o = static_cast<int32_t>(root_lum / 10) + 1;
  if (o < inner) o = static_cast<int32_t>(inner);
  if (o == 0) o = 1;
  star.orbit[1][pos] = o;
  float h = static_cast<float>(o);

  switch (star.kind[pos]) {
    case sk_f4: star.npln[pos] = static_cast<uint8_t>(roll(10, 1)); break;
    case sk_g: star.npln[pos] = static_cast<uint8_t>(roll(6, 3)); break;
    case sk_k: star.npln[pos] = static_cast<uint8_t>(roll(6, 2)); break;
    case sk_m7: star.npln[pos] = static_cast<uint8_t>(roll(6, 1)); break;
    // Kinds not listed here get no planets.
    default: star.npln[pos] = 0; break;
  }

  // Each orbit 1.2 to 2.1 times the one inside it; the products are formed
  // in extended precision and rounded to 64 bits for mround.
  for (int32_t l = 2; l <= star.npln[pos] && l <= max_orbit_rows; ++l) {
    const int32_t m = roll(10, 1);
    // A 1 on the ten-sided roll either ends the list, on 1 or 2 of a six, or places a belt. A belt
    // is stored with a negative orbit whose magnitude is at least 2.
    if (m == 1) {  // an asteroid belt, or the end of the list
      if (roll(6, 1) <= 2) {
        star.npln[pos] = static_cast<uint8_t>(l - 1);
        return;
      }
      const int32_t f = roll(9, 1);
      // h is the previous orbit's magnitude, belts included. For example, h = 3 with f = 5 gives 3
      // * 1.6 = 4.8, which rounds to 5.
      o = mround(static_cast<double>(h * (static_cast<long double>(f) / 10 + 1.1L)));
      star.orbit[l][pos] = o < 2 ? -2 : -o;
      h = static_cast<float>(std::abs(star.orbit[l][pos]));
    } else {
      o = mround(static_cast<double>(h * (static_cast<long double>(m) / 10 + 1.1L)));
      star.orbit[l][pos] = o == 1 ? 2 : o;
      h = static_cast<float>(star.orbit[l][pos]);
    }
    // This caps the orbit at 400 times the star's mass; in a multiple system it also stops at a
    // third of the nearest companion's separation. For example, M = 0.5 stops past orbit 200.
    if (400.0L * M < h || (star.nstars > 1 && static_cast<long double>(minsep) / 3 < h)) {
      star.npln[pos] = static_cast<uint8_t>(l - 1);  // the orbit just drawn is dropped
      return;
    }
  }
}

void pln_generate(star_record& star, int32_t pos, int32_t first, aprec& plns) {
  float minsep = 0;
  // With three stars, the nearer companion bounds the orbits.
  if (star.nstars == 3) minsep = static_cast<float>(std::min(star.sep[2], star.sep[3]));
  else if (star.nstars == 2) minsep = static_cast<float>(star.sep[2]);

  star_orbits(star, pos, star.efflum[pos], minsep);
  plns.resize(first + star.npln[pos], fresh_record<planet_record>());

  for (int32_t n = 1; n <= star.npln[pos]; ++n) {
    const int32_t idx = first + n - 1;
    planet_record& p = plns[idx];
    // An unfilled row reads as 0 and becomes orbit 1.
    p.orbit = star.orbit[n][pos] != 0 ? star.orbit[n][pos] : 1;
    p.stno = pos - 1;
    p.name = pln_name(star.name, pos, n);
    // The planet's seed is drawn before its moons' seeds, which moon_generate draws, keeping the
    // stream order the header gives.
    p.seed = rnd_int(world_seed_range);
    world_roll(p.seed, p.dice);
    pln_world(p, star, pos);
    // The orbit in tenths of an AU is scaled by astro_unit.
    p.orbm = static_cast<double>(static_cast<long double>(p.orbit) / 10 * astro_unit);
    if (p.nmoons > 0) moon_generate(p, star, pos, idx);
  }
}

void pln_world(planet_record& p, const star_record& star, int32_t pos) {
  p.flags = 0;
  // A negative orbit marks a belt, which takes its own shorter path.
  if (p.orbit < 0) {
    belt_world(p, star, pos);
    return;
  }
  const int32_t zin = star.zin[pos], zout = star.zout[pos], zmid = star.zmid[pos];
  const float lumin = star.efflum[pos];

  world_size(p, zout);
  world_mass(p);
  world_atmos(p, zin, zmid);
  world_type(p, zin, zout, zmid);
  world_climate(p, zin, zout, lumin);
  p.comp = world_comp(p);
  world_ecc(p);
  const int32_t period = orbit_period(p.orbit, star.mass[pos]);
  p.nmoons = moon_count(p);
  world_rotation(p, period, star.mass[pos]);
  world_minerals(p, p.diam, p.dens);
  p.incl = world_incl(p, p.orbit);
  p.tilt = world_tilt(p);
  // This runs after world_minerals, so giants and brown dwarfs end with no minerals.
  if (p.typ == wt_gas_giant || p.typ == wt_brown_dwarf)
    for (uint8_t& v : p.mineral) v = 0;
  // Compositions 1 and 2 (None, Nitrogen/Oxygen) never taint water; outside this test the flag
  // stays clear from flags = 0.
  if (p.comp > 2 && p.water > 0) {
    if (wslot(p, 5) > 10) bit_set(p.flags, wf_tainted_water);
    else bit_clr(p.flags, wf_tainted_water);
  }
  // The greatest day warming, as the reports compute it.
  const int32_t d = day_night(p.orbit, pos, star, p.temp, p.rot, p.atmcls).day;
  world_unusual(p, d);
}

void moon_generate(planet_record& p, const star_record& star, int32_t pos, int32_t pidx) {
  bool twin = false, roche = false;
  // twin and roche start false for each planet and carry from one moon to the next.
  p.moons.assign(p.nmoons, fresh_record<moon_record>());
  for (int32_t j = 1; j <= p.nmoons; ++j) {
    moon_record& m = p.moons[j - 1];
    m.name = moon_name(p.name, j);
    m.plnidx = pidx;
    m.seed = rnd_int(world_seed_range);
    world_roll(m.seed, m.dice);
    moon_world(m, twin, roche, pos, star, p);
    m.orbm = static_cast<double>(m.orbk) * 1000000;
  }
  // Only the last moon's flags decide; at most one of the two is true, since every copy sets
  // exactly one.
  if (twin) unusual_add(p.unusual, uc_twin_world);
  if (roche) unusual_add(p.unusual, uc_roche_world);
}

void moon_world(moon_record& m, bool& twin, bool& roche, int32_t pos, const star_record& star,
                const planet_record& p) {
  m.flags = 0;
  m.orbit = p.orbit;
  m.stno = p.stno;
  const int32_t zin = star.zin[pos], zout = star.zout[pos], zmid = star.zmid[pos];

  // A sole moon with wslot 6 at 1 copies its planet, and once any moon has copied, every later one
  // does.
  if ((wslot(m, 6) == 1 && p.nmoons == 1) || twin || roche) {  // a copy of its planet
    if (bit_test(p.flags, wf_icy_core)) bit_set(m.flags, wf_icy_core);
    m.diam = p.diam;
    m.dens = p.dens;
    m.mass = p.mass;
    m.grav = p.grav;
    m.press = p.press;
    m.atmcls = p.atmcls;
    m.typ = p.typ;
    m.wkind = p.wkind;
    m.water = p.water;
    m.ice = p.ice;
    m.cloud = p.cloud;
    m.albedo = p.albedo;
    m.temp = p.temp;
    m.comp = p.comp;
    world_minerals(m, m.diam, m.dens);
    // Once roche is set it stays set, so later copies are all Roche moons.
    if (wslot(m, 7) > 1 && !roche) {
      m.orbk = moon_orbk(moon_orbit_factor(m), p.diam);
      twin = true;
      roche = false;
    } else {
      // For example, a planet diameter of 8000 gives 9.8, which truncates to orbk 9.
      m.orbk = static_cast<uint16_t>(static_cast<int32_t>(p.diam * 1.225L / 1000));
      twin = false;
      roche = true;
    }
    m.rot = wslot(m, 93);
    m.tilt = world_tilt(m);
    m.incl = world_incl(m, m.orbk);
    world_ecc(m);
    return;
  }

  twin = false;
  roche = false;
  const bool icy = wslot(m, 8) > 1 && zout < p.orbit;
  if (icy) bit_set(m.flags, wf_icy_core);

  // For example, wslot 9 at 8 gives 2000 plus wslot 48, then halving until the planet's diameter
  // is at least 1.3 times v. A planet of 2000 with v = 2100 stops at 1050.
  int32_t v = (wslot(m, 9) - 6) * 1000;
  if (v < -4000 && (p.typ == wt_brown_dwarf || p.typ == wt_gas_giant)) v = 0;
  if (v < 0) v = wslot(m, 10);
  else if (v > 0) v += wslot(m, 48);
  while (p.diam < 1.3L * v) v = mround(v / 2.0);
  m.diam = v;
  m.dens = static_cast<uint8_t>(icy ? wslot(m, 49) : wslot(m, 50) + 3);

  world_mass(m);
  // A moon of diameter 0 skips the atmosphere step.
  if (m.diam != 0) world_atmos(m, zin, zmid);
  world_type(m, zin, zout, zmid);
  // Rings lose any atmosphere world_type left.
  if (m.typ == wt_ring) {
    m.press = 0;
    m.atmcls = acl_vacuum;
    m.comp = ac_none;
  }
  world_climate(m, zin, zout, star.efflum[pos]);
  m.orbk = moon_orbk(moon_orbit_factor(m), p.diam);
  m.rot = wslot(m, 93);
  m.tilt = world_tilt(m);
  m.incl = world_incl(m, m.orbk);
  world_ecc(m);
  m.comp = world_comp(m);
  world_minerals(m, m.diam, m.dens);
}
