// app/cli/cmd_system.cpp - `kesh-cli system CODE [--json]`: a locked system
// with its stars, planets, belts and moons.
#include <cstdio>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "catalogue/sys_json.h"
#include "search/world_names.h"
#include "app/startup.h"
#include "generation/star_names.h"
#include "galaxy/locking.h"
#include "catalogue/sys_json.h"
#include "universe/records.h"

namespace {

// Belts are told apart by a range test, which relies on every belt type code lying between
// wt_nickel_iron and wt_icy.
bool is_belt(uint8_t typ) { return typ >= wt_nickel_iron && typ <= wt_icy; }

// "Dua Una (generated 2-1)", or the generated name alone for a world the
// viewer does not show.
std::string both_names(const sys_world_name& n) {
  return n.display ? *n.display + " (generated " + n.generated + ")" : n.generated;
}

// The facts of a planet or moon with their units, without the line end.
void write_world(std::ostream& out, const world_record& w) {
  // A ring prints only its type name. The remaining facts are written for planets and moons only.
  out << type_names[w.typ];
  if (w.typ == wt_ring) return;
  // Several fields are stored scaled: density in tenths of Earth's, escape velocity divided by
  // 100000 for km/s, and eccentricity in thousandths. The small integer fields are widened to
  // int32_t so they print as numbers instead of characters.
  out << ", diameter " << w.diam << " km, density " << w.dens / 10.0 << " of Earth's, mass " << w.mass
      << " Earth masses, gravity " << w.grav << " g, escape velocity " << w.vesc / 100000.0
      << " km/s, atmosphere " << atm_names[w.atmcls] << " " << w.press << " atm "
      << comp_names[w.comp] << ", water " << water_names[w.wkind] << ": liquid " << int32_t(w.water)
      << " %, ice " << int32_t(w.ice) << " %, clouds " << int32_t(w.cloud) << " %, albedo "
      << int32_t(w.albedo) << " %, mean temperature " << w.temp << " \u00B0C, day " << w.rot
      << " h, axial tilt " << int32_t(w.tilt) << "\u00B0, eccentricity " << w.ecc / 1000.0
      << ", inclination " << int32_t(w.incl) << "\u00B0";
}

void write_text(std::ostream& out, const sysrec& sys, const std::vector<sys_world_name>& names) {
  const star_record& st = sys.star;
  // A system with no node pointer prints an empty node name.
  out << "System " << sys.name << ": id " << sys.id << ", node "
      << (sys.node ? sys.node->name : std::string()) << ", " << int32_t(st.nstars)
      << (st.nstars == 1 ? " star, " : " stars, ")
      << sys.plncnt << " planets and belts, " << sys.pmcnt << " planets, belts and moons\n";
  char pos[100];
  // %.17g gives enough digits for each coordinate to read back as exactly the same double.
  std::snprintf(pos, sizeof pos, "%.17g, %.17g, %.17g", sys.pos.x, sys.pos.y, sys.pos.z);
  out << "Position: " << pos << " galaxy units (500 to the light year)\n";
  // Zone edges and separations are stored in tenths of an AU. The distance from the primary is
  // printed only for the second and third stars.
  for (int32_t i = 1; i <= st.nstars && i <= 3; ++i) {
    out << "Star " << i << ": " << star_described_text(st, i) << " (kind "
        << int32_t(st.kind[i]) << "), mass " << st.mass[i] << " solar masses, luminosity "
        << st.lum[i] << " solar (effective " << st.efflum[i] << "), temperate zone "
        << st.zin[i] / 10.0 << " .. " << st.zout[i] / 10.0 << " AU";
    if (i > 1) out << ", " << st.sep[i] / 10.0 << " AU from the primary";
    out << ", " << int32_t(st.npln[i]) << " planets and belts\n";
  }
  for (const planet_record& p : sys.plns) {
    // sys_name_of is dereferenced without a check, so names must hold an entry for every planet,
    // belt and moon. Orbits are in tenths of an AU, and star numbers are stored from 0 but printed
    // from 1.
    out << "  " << both_names(*sys_name_of(names, &p)) << " at " << p.orbit / 10.0 << " AU round star "
        << p.stno + 1 << ": ";
    if (is_belt(p.typ)) {
      // For a belt, diam is an index into belt_width, not a size in km. The continue skips the
      // unusual list and moons, so a belt line ends here.
      out << "asteroid belt, " << type_names[p.typ] << ", width " << belt_width[p.diam] << " AU\n";
      continue;
    }
    write_world(out, p);
    const char* sep = "; unusual: ";
    // Unusual features are numbered 1 to unusual_count. The separator changes after the first
    // match, giving "; unusual: A, B"; with no match nothing is added.
    for (int32_t k = 1; k <= unusual_count; ++k) {
      if (!unusual_test(p.unusual, k)) continue;
      out << sep << unusual_names[k];
      sep = ", ";
    }
    out << "\n";
    for (const moon_record& m : p.moons) {
      // A moon's orbit is in thousands of km, not in AU like a planet's.
      out << "    " << both_names(*sys_name_of(names, &m)) << ", moon at " << m.orbk << " thousand km: ";
      write_world(out, m);
      out << "\n";
    }
  }
}

}  // namespace

// A fresh universe is set up per call. cli_system_in does the work and can also be called with a
// universe the caller already has.
int cli_system(std::ostream& out, std::ostream& err, const std::string& code, bool json) {
  univ_rec univ;
  startup_universe(univ);
  return cli_system_in(univ, out, err, code, json);
}

int cli_system_in(univ_rec& univ, std::ostream& out, std::ostream& err, const std::string& code, bool json) {
  // The system stays locked while its names are built and it is written, and is unlocked just
  // before the success return. A failed lookup returns exit_nothing after cli_no_system writes to
  // err, and no unlock is needed.
  sysrec* sys = sys_lock(startup_find(univ, code));
  if (!sys) {
    cli_no_system(univ, err, code);
    return exit_nothing;
  }
  // World names are worked out once and shared by both output forms. JSON gets them by pointer, on
  // one line ending in a newline.
  const std::vector<sys_world_name> names = sys_world_names(sys);
  if (json) out << sys_json_line(*sys, &names) << "\n";
  else write_text(out, *sys, names);
  sys_unlock(sys);
  return exit_done;
}
