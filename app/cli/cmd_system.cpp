// app/cli/cmd_system.cpp - `kesh-cli system CODE [--json]`: a locked system
// with its stars, planets, belts and moons.
#include <ostream>

#include "app/cli/cli.h"
#include "app/startup.h"
#include "generation/star_names.h"
#include "galaxy/locking.h"
#include "region/sys_json.h"
#include "universe/records.h"

namespace {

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
  return cli_system_in(univ, out, err, code, json);
}

int cli_system_in(univ_rec& univ, std::ostream& out, std::ostream& err, const std::string& code, bool json) {
  sysrec* sys = sys_lock(startup_find(univ, code));
  if (!sys) {
    err << "kesh-cli: no system for code '" << code << "'\n";
    return 1;
  }
  if (json) out << sys_json_text(*sys) << "\n";
  else write_text(out, *sys);
  sys_unlock(sys);
  return 0;
}
