// region/sys_json.cpp - the JSON of generated records.
#include "region/sys_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "universe/records.h"

// Gives the shortest decimal that reads back as the same float. to_chars writes it, with one byte
// left for the terminator, and strtod reads it as a double, so 0.1f gives 0.1 rather than
// 0.100000001490116. If the round trip fails, the float widened as it is.
double short_float(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, v);
  *res.ptr = 0;
  const double d = std::strtod(buf, nullptr);
  return static_cast<float>(d) == v ? d : static_cast<double>(v);
}

cli_json cli_json_float(float v) { return cli_json(short_float(v)); }

cli_json cli_json_given(double v) {
  // Whole values under 9e15 in magnitude, where a double holds every integer exactly, become JSON
  // integers: 12.0 gives 12. NaN fails the floor test and infinity fails the bound, so both stay
  // reals.
  if (v == std::floor(v) && std::fabs(v) < 9e15) return cli_json(static_cast<int64_t>(v));
  return cli_json(v);
}

cli_json cli_json_vec(const vectyp& v) { return cli_json::array({v.x, v.y, v.z}); }

namespace {

// Elements first..last, both inclusive, of an array indexed by its own bounds, each passed through
// `conv`; first > last gives an empty array.
template <typename T, int LO, int HI, typename F>
cli_json per_star(const rarr<T, LO, HI>& a, int32_t first, int32_t last, F conv) {
  cli_json out = cli_json::array();
  for (int32_t i = first; i <= last; ++i) out.push_back(conv(a[i]));
  return out;
}

}  // namespace

cli_json cli_json_star(const star_record& s, bool with_orbits) {
  // The star count is clamped to 0..3 for the per-star arrays: 0 or less gives empty arrays and 5
  // gives three entries.
  const int32_t n = s.nstars < 1 ? 0 : s.nstars > 3 ? 3 : s.nstars;
  auto as_int = [](auto x) { return cli_json(static_cast<int64_t>(x)); };
  auto as_float = [](float x) { return cli_json_float(x); };
  cli_json j;
  j["nstars"] = s.nstars;
  j["lifecls"] = s.lifecls;
  j["kind"] = per_star(s.kind, 1, n, as_int);
  j["digit"] = per_star(s.digit, 1, n, as_int);
  j["mass"] = per_star(s.mass, 1, n, as_float);
  j["lum"] = per_star(s.lum, 1, n, as_float);
  j["efflum"] = per_star(s.efflum, 1, n, as_float);
  j["zin"] = per_star(s.zin, 1, n, as_int);
  j["zmid"] = per_star(s.zmid, 1, n, as_int);
  j["zout"] = per_star(s.zout, 1, n, as_int);
  if (with_orbits) j["npln"] = per_star(s.npln, 1, n, as_int);
  // Separations start at the second star; with fewer than two stars the array is empty.
  j["sep"] = per_star(s.sep, 2, n, as_int);
  if (with_orbits) {
    cli_json orbits = cli_json::array();
    for (int32_t st = 1; st <= n; ++st) {
      cli_json rows = cli_json::array();
      // At most 18 orbit rows per star. orbit is indexed [row][star], so each star's column is
      // read out as one array.
      const int32_t np = s.npln[st] > 18 ? 18 : s.npln[st];
      for (int32_t row = 1; row <= np; ++row) rows.push_back(s.orbit[row][st]);
      orbits.push_back(rows);
    }
    j["orbit"] = orbits;
  }
  return j;
}

namespace {

template <typename T, int LO, int HI>
cli_json int_array(const rarr<T, LO, HI>& a, int32_t first, int32_t last) {
  cli_json out = cli_json::array();
  for (int32_t i = first; i <= last; ++i) out.push_back(static_cast<int64_t>(a[i]));
  return out;
}

// The world fields, in the order of the record; with its names, the
// display name beside the generated one.
cli_json world_json(const world_record& w, const std::vector<sys_world_name>* names) {
  cli_json j;
  // With names, the entry for this world gives the generated name, since the record's own name may
  // hold the display name at this point. display_name is null when there is no entry or no display
  // name, and the key is absent when no names are given.
  const sys_world_name* n = names ? sys_name_of(*names, &w) : nullptr;
  j["name"] = n ? n->generated : w.name;
  if (names) j["display_name"] = n && n->display ? cli_json(*n->display) : cli_json(nullptr);
  j["stno"] = w.stno;
  j["diam"] = w.diam;
  j["dens"] = w.dens;
  j["ml"] = w.ml;
  j["mass"] = cli_json_float(w.mass);
  j["grav"] = cli_json_float(w.grav);
  j["vesc"] = cli_json_float(w.vesc);
  j["atmret"] = cli_json_float(w.atmret);
  j["comp"] = w.comp;
  j["atmcls"] = w.atmcls;
  j["orbm"] = w.orbm;
  j["orbit"] = w.orbit;
  j["press"] = cli_json_float(w.press);
  j["flags"] = w.flags;
  j["typ"] = w.typ;
  j["wkind"] = w.wkind;
  j["water"] = w.water;
  j["ice"] = w.ice;
  j["cloud"] = w.cloud;
  j["albedo"] = w.albedo;
  j["temp"] = w.temp;
  j["tilt"] = w.tilt;
  j["incl"] = w.incl;
  j["ecc"] = w.ecc;
  j["argp"] = w.argp;
  j["node"] = w.node;
  j["rot"] = w.rot;
  // Minerals span indices 1..5 and dice 1..95.
  j["mineral"] = int_array(w.mineral, 1, 5);
  j["seed"] = w.seed;
  j["dice"] = int_array(w.dice, 1, 95);
  j["life"] = w.life;
  return j;
}

cli_json planet_json(const planet_record& p, const std::vector<sys_world_name>* names) {
  cli_json j = world_json(p, names);
  j["nmoons"] = p.nmoons;
  cli_json unusual = cli_json::array();
  // Lists each number k in 1..unusual_count that unusual_test reports as set.
  for (int32_t k = 1; k <= unusual_count; ++k)
    if (unusual_test(p.unusual, k)) unusual.push_back(k);
  j["unusual"] = std::move(unusual);
  cli_json moons = cli_json::array();
  for (const moon_record& m : p.moons) {
    cli_json mj = world_json(m, names);
    // Moons carry the world fields plus their planet index and orbk.
    mj["plnidx"] = m.plnidx;
    mj["orbk"] = m.orbk;
    moons.push_back(std::move(mj));
  }
  j["moons"] = std::move(moons);
  return j;
}

}  // namespace

cli_json sys_json(const sysrec& sys, const std::vector<sys_world_name>* names) {
  cli_json j;
  j["name"] = sys.name;
  j["id"] = sys.id;
  j["pos"] = cli_json_vec(sys.pos);
  // A system without a node gets an empty string.
  j["node"] = sys.node ? sys.node->name : std::string();
  j["star"] = cli_json_star(sys.star, true);
  j["plncnt"] = sys.plncnt;
  j["pmcnt"] = sys.pmcnt;
  j["bodycnt"] = sys.bodycnt;
  j["starcnt"] = sys.starcnt;
  cli_json planets = cli_json::array();
  for (const planet_record& p : sys.plns) planets.push_back(planet_json(p, names));
  j["planets"] = std::move(planets);
  return j;
}

std::string sys_json_text(sysrec& sys) {
  // The names are built first and the text dumped before the restore below, so the JSON shows the
  // display names. The restore writes through const pointers, which is why `sys` is taken
  // non-const.
  const std::vector<sys_world_name> names = sys_world_names(&sys);
  std::string text = sys_json(sys, &names).dump();
  // Building the objects gave the shown worlds their display names; the
  // records go on with the generated ones.
  for (const sys_world_name& n : names) const_cast<world_record*>(n.world)->name = n.generated;
  return text;
}
