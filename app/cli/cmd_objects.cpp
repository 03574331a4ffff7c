// app/cli/cmd_objects.cpp - kesh-cli objects: the display objects of a system
// moved to a simulated time, with the osculating orbit of each round its
// parent, as JSON or as a table.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "app/cli/cli_text.h"
#include "catalogue/answer_json.h"
#include "app/startup.h"
#include "galaxy/locking.h"
#include "universe/records.h"
#include "view/objects.h"
#include "view/motion.h"
#include "view/orbit_shape.h"

namespace {

// 17 significant digits: the text reads back as the same 64-bit real.
std::string num(double v) {
  // 40 bytes hold any double printed with %.17g, whose longest form has about two dozen
  // characters, such as -1.2345678901234567e-308.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Finds the index of the object whose address equals c.obj.parent by a linear walk of sys.objs;
// answers -1 when no object matches.
int32_t parent_index(const sysrec& sys, const cbtyp& c) {
  for (int32_t i = 0; i < sys.objcnt; ++i)
    if (sys.objs[i].get() == c.obj.parent) return i;
  return -1;
}

void write_table(std::ostream& out, const sysrec& sys, double t, bool given,
                 const std::vector<orbit_elements>& els) {
  // Kinds 0, 1 and 2 index this array; any other kind prints as "?".
  constexpr const char* kinds[] = {"star", "planet", "moon"};
  char line[320];
  out << cli_utf8(sys.name) << " at t = " << num(t) << " s"
      << (given ? "" : " (the viewer's start time; --time sets another)") << ": " << sys.objcnt
      << " display objects (ecc*, a*, incl*: the osculating orbit round the parent)\n";
  // The heading widths match the row formats below, so the columns line up; the last four columns
  // are filled only for bodies that have a parent.
  std::snprintf(line, sizeof line, "%3s %-6s %-24s %6s %12s %12s %12s %10s %9s %12s %10s %9s\n", "#", "kind",
                "name", "parent", "x (AU)", "y (AU)", "z (AU)", "v (km/s)", "ecc*", "a* (AU)", "incl*(deg)",
                "period(d)");
  out << line;
  for (int32_t i = 0; i < sys.objcnt; ++i) {
    const cbtyp& c = *sys.objs[i];
    const objtype& o = c.obj;
    // The velocity's magnitude divided by 1000, in km/s as the heading says: a velocity of (3000,
    // 4000, 0) gives 5.
    const double speed = std::sqrt(o.vel.x * o.vel.x + o.vel.y * o.vel.y + o.vel.z * o.vel.z) / 1000;
    const char* kind = o.kind >= 0 && o.kind <= 2 ? kinds[o.kind] : "?";
    // A body with no parent has no osculating orbit, so its row ends after the speed.
    if (o.parent == nullptr) {
      std::snprintf(line, sizeof line, "%3d %-6s %-24s %6s %12.6f %12.6f %12.6f %10.4f\n", i, kind,
                    cli_utf8(o.name).c_str(), "-", o.pos.x / astro_unit, o.pos.y / astro_unit,
                    o.pos.z / astro_unit, speed);
    } else {
      // els is read at the object's own index i. Inclination goes from radians to degrees, and the
      // period from seconds to days: a period of 31557600 s prints as 365.25.
      std::snprintf(line, sizeof line, "%3d %-6s %-24s %6d %12.6f %12.6f %12.6f %10.4f %9.6f %12.6f %10.3f %9.2f\n",
                    i, kind, cli_utf8(o.name).c_str(), parent_index(sys, c), o.pos.x / astro_unit,
                    o.pos.y / astro_unit, o.pos.z / astro_unit, speed, els[i].ecc,
                    els[i].semi_major / astro_unit, els[i].incl * 180 / 3.14159265358979323846,
                    c.orbc.period / 86400);
    }
    out << line;
  }
}

}  // namespace

// Builds a fresh universe for this one answer; cli_objects_in takes a universe the caller has
// already built.
int cli_objects(std::ostream& out, std::ostream& err, const std::string& code, std::optional<double> time,
                bool json) {
  univ_rec univ;
  startup_universe(univ);
  return cli_objects_in(univ, out, err, code, time, json);
}

int cli_objects_in(univ_rec& univ, std::ostream& out, std::ostream& err, const std::string& code,
                   std::optional<double> time, bool json) {
  sysrec* sys = startup_find(univ, code);
  if (sys == nullptr) {
    cli_no_system(univ, err, code);
    return 1;
  }
  // With no --time the viewer's start time is used, and write_table is told so that it can add its
  // note.
  const double t = time.value_or(sim_start_time);
  // The lock is held through the move and the writing; each return after this line unlocks first.
  sys_lock(sys);

  // As the viewer does: build, move, and take each body's osculating orbit
  // round its parent.
  std::vector<orbit_elements> els;
  const answer_motion moved = answer_objects_move(sys, t, &els);
  // A time too far from 0 is the caller's input at fault, so it answers exit_usage; any other
  // failed motion answers 1.
  if (moved != am_moved) {
    if (moved == am_time_lost)
      err << "kesh-cli: --time " << num(t) << " lies too many orbits from 0 for the bodies' places to be known; "
          << "give a time nearer the start time (" << num(sim_start_time) << " s)\n";
    else
      err << "kesh-cli: the motion of '" << cli_echo(code) << "' failed at time " << num(t) << " s\n";
    sys_unlock(sys);
    return moved == am_time_lost ? exit_usage : 1;
  }
  if (json) out << answer_objects_json(*sys, els);
  else write_table(out, *sys, t, time.has_value(), els);
  sys_unlock(sys);
  return 0;
}
