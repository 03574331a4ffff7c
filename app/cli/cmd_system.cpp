// app/cli/cmd_system.cpp - `kesh-cli system CODE [--json]`: a locked system
// with its stars, planets, belts and moons.
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_json.h"
#include "app/startup.h"
#include "generation/star_names.h"
#include "galaxy/locking.h"
#include "universe/records.h"

namespace {

template <typename T, int LO, int HI>
cli_json int_array(const rarr<T, LO, HI>& a, int32_t first, int32_t last) {
  cli_json out = cli_json::array();
  for (int32_t i = first; i <= last; ++i) out.push_back(static_cast<int64_t>(a[i]));
  return out;
}

// The world fields, in the order of the record.
cli_json world_json(const world_record& w) {
  cli_json j;
  j["name"] = w.name;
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
  j["mineral"] = int_array(w.mineral, 1, 5);
  j["seed"] = w.seed;
  j["dice"] = int_array(w.dice, 1, 95);
  j["life"] = w.life;
  return j;
}

cli_json planet_json(const planet_record& p) {
  cli_json j = world_json(p);
  j["nmoons"] = p.nmoons;
  cli_json unusual = cli_json::array();
  for (int32_t k = 1; k <= unusual_count; ++k)
    if (unusual_test(p.unusual, k)) unusual.push_back(k);
  j["unusual"] = std::move(unusual);
  cli_json moons = cli_json::array();
  for (const moon_record& m : p.moons) {
    cli_json mj = world_json(m);
    mj["plnidx"] = m.plnidx;
    mj["orbk"] = m.orbk;
    moons.push_back(std::move(mj));
  }
  j["moons"] = std::move(moons);
  return j;
}

void write_json(std::ostream& out, const sysrec& sys) {
  cli_json j;
  j["name"] = sys.name;
  j["id"] = sys.id;
  j["pos"] = cli_json_vec(sys.pos);
  j["node"] = sys.node ? sys.node->name : std::string();
  j["star"] = cli_json_star(sys.star, true);
  j["plncnt"] = sys.plncnt;
  j["pmcnt"] = sys.pmcnt;
  j["bodycnt"] = sys.bodycnt;
  j["starcnt"] = sys.starcnt;
  cli_json planets = cli_json::array();
  for (const planet_record& p : sys.plns) planets.push_back(planet_json(p));
  j["planets"] = std::move(planets);
  out << j.dump() << "\n";
}

bool is_belt(uint8_t typ) { return typ >= wt_nickel_iron && typ <= wt_icy; }

// The main facts of a planet or moon, without the line end.
void write_world(std::ostream& out, const world_record& w) {
  out << w.name << ": " << type_names[w.typ];
  if (w.typ == wt_ring) return;
  out << ", " << w.diam << " km, " << w.mass << " Earth masses, " << w.grav << " g, "
      << atm_names[w.atmcls] << " (" << w.press << " atm) " << comp_names[w.comp] << ", water "
      << water_names[w.wkind] << " " << int32_t(w.water) << "%, ice " << int32_t(w.ice)
      << "%, clouds " << int32_t(w.cloud) << "%, " << w.temp << " \u00B0C, day " << w.rot << " h";
}

void write_text(std::ostream& out, const sysrec& sys) {
  const star_record& st = sys.star;
  out << "System " << sys.name << "  id " << sys.id << "  node "
      << (sys.node ? sys.node->name : std::string()) << "  planets " << sys.plncnt
      << "  planets and moons " << sys.pmcnt << "\n";
  for (int32_t i = 1; i <= st.nstars && i <= 3; ++i) {
    out << "Star " << i << ": kind " << int32_t(st.kind[i]) << " (" << kind_names[st.kind[i]]
        << int32_t(st.digit[i]) << "), mass " << st.mass[i] << ", luminosity " << st.lum[i]
        << ", temperate zone " << st.zin[i] / 10.0 << " .. " << st.zout[i] / 10.0 << " AU";
    if (i > 1) out << ", " << st.sep[i] / 10.0 << " AU from the primary";
    out << ", " << int32_t(st.npln[i]) << " planets\n";
  }
  for (const planet_record& p : sys.plns) {
    out << "  " << p.orbit / 10.0 << " AU ";
    if (is_belt(p.typ)) {
      out << p.name << ": asteroid belt, " << type_names[p.typ] << ", width "
          << belt_width[p.diam] << " AU\n";
      continue;
    }
    write_world(out, p);
    const char* sep = "; ";
    for (int32_t k = 1; k <= unusual_count; ++k) {
      if (!unusual_test(p.unusual, k)) continue;
      out << sep << unusual_names[k];
      sep = ", ";
    }
    out << "\n";
    for (const moon_record& m : p.moons) {
      out << "    moon at " << m.orbk << " thousand km ";
      write_world(out, m);
      out << "\n";
    }
  }
}

}  // namespace

int cli_system(std::ostream& out, std::ostream& err, const std::string& code, bool json) {
  univ_rec univ;
  startup_universe(univ);
  sysrec* sys = sys_lock(startup_find(univ, code));
  if (!sys) {
    err << "kesh-cli: no system for code '" << code << "'\n";
    return 1;
  }
  if (json) write_json(out, *sys);
  else write_text(out, *sys);
  sys_unlock(sys);
  return 0;
}
