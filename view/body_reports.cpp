// view/body_reports.cpp - the planet, belt and moon reports of the
// system view's fact boxes, word for word.
#include "view/body_reports.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "base/fpu.h"
#include "base/log.h"
#include "base/maths.h"
#include "base/strval.h"
#include "generation/climate.h"
#include "generation/star_names.h"
#include "graphics/graphics.h"

namespace {

const char* const deg = "\xB0";  // the degree sign of the 8-bit character set

std::string T(const std::string& key) { return lng_lookup(key); }

// A name-table entry; outside the table the text is empty and the lookup
// counts as a fault of the report.
template <int N>
const char* table_name(const rarr<const char*, 1, N>& table, int32_t k) {
  // Valid keys run 1 to N, matching the table's lower bound of 1. A key of 0 or N+1 raises the
  // fault flag and yields empty text, so the report still gets its line.
  if (k < 1 || k > N) {
    fpu_raise();
    return "";
  }
  return table[k];
}

// Truncation toward zero; a value no 32-bit integer holds is a fault.
int32_t trunc_i32(long double x) {
  // NaN fails both comparisons and lands here too. The open bounds let -2147483648.9 through,
  // which truncates to the smallest int32_t.
  if (!(x > -2147483649.0L && x < 2147483648.0L)) {
    fpu_raise();
    return 0;
  }
  return static_cast<int32_t>(x);
}

// To nearest, halves to the even neighbour.
int32_t round_i32(long double x) { return trunc_i32(std::nearbyintl(x)); }

std::string real99(long double x) { return real_str(real_str_auto, static_cast<double>(x)); }
std::string metres(long double x) { return value_str(1, static_cast<double>(x)); }

// M: the five mineral values joined by "/".
std::string minerals_text(const world_record& w) {
  std::string m;
  // Minerals are indexed from 1; values 3, 0, 7, 1, 2 give "3/0/7/1/2".
  for (int i = 1; i <= 5; i++) {
    if (i > 1) m += "/";
    m += int_str(w.mineral[i]);
  }
  return m;
}

// The values both reports derive from a world.
struct shared_facts {
  float oxygen;
  std::string press_planet;  // A of the planet report (translated parts)
  std::string press_moon;    // A of the moon report
  int32_t bp;                // boiling point, degrees C
  int32_t eq, po;            // equator warming and polar cooling
  day_night_swing swing;
  std::string minerals;  // M: the five values joined by "/"
};

shared_facts facts_of(const sysrec& sys, const world_record& w) {
  // Value-initialised, so any field a branch skips starts at zero or empty.
  shared_facts f{};
  f.oxygen = oxygen_press(w.ice, w.water, w.comp, w.grav);
  // From 900 on, both reports show "Very High" and drop the figure. The planet text goes through
  // the translation lookup; the moon text stays literal.
  if (w.press >= 900) {
    f.press_planet = T("P:") + T("Very High");
    f.press_moon = "P:Very High";
  } else {
    f.press_planet = T("P:") + real_str(real_str_auto, w.press) + " " + T("atm");
    f.press_moon = "P:" + real_str(real_str_auto, w.press) + " atm";
  }
  // A zero pressure skips the logarithm and takes absolute zero directly.
  if (w.press == 0) {
    f.bp = -273;
  } else {
    long double p = w.press;
    // At 1 atm the logarithm is 0, so this gives 1/(1/373) - 273 = 100. Truncation, not rounding,
    // turns the result into an integer.
    f.bp = trunc_i32(1.0L / (std::log(p) / -5050.5L + 1.0L / 373.0L) - 273.0L);
  }
  // Diameter 12000 gives 7.
  long double size = static_cast<long double>(w.diam) / 3000.0L + 3.0L;
  // With tilt 20 and size 7: eq = round((6 + 10.5) / 2) = round(8.25) = 8, and po = round((20 +
  // 42) / 2) = 31.
  f.eq = round_i32((w.tilt * 0.3L + size * 1.5L) / 2.0L);
  f.po = round_i32((w.tilt + size * 6.0L) / 2.0L);
  f.swing = day_night(w.orbit, w.stno + 1, sys.star, w.temp, w.rot, w.atmcls);
  f.minerals = minerals_text(w);
  return f;
}

bool is_giant(const world_record& w) { return w.typ == wt_gas_giant || w.typ == wt_brown_dwarf; }

// " W:..% I:..% C:..% A:.. BP: .. °C", the same in both reports.
std::string cover_line(const world_record& w, const shared_facts& f) {
  // Albedo is held in hundredths, so 30 prints as 0.3.
  return " W:" + real_str(real_str_auto, w.water) + "%" + " I:" + real_str(real_str_auto, w.ice) +
         "%" + " C:" + real_str(real_str_auto, w.cloud) + "%" + " A:" +
         real99(w.albedo / 100.0L) + " BP: " + int_str(f.bp) + " " + deg + "C";
}

// Page 2 of either report: rotation, orbit shape, core and temperatures;
// the magnetic field line only for a planet.
void page_two(info_record& info, const world_record& w, const shared_facts& f,
              const planet_record* planet) {
  const uint32_t c = col_orange;
  info_add(info, T("Rotation period") + ": " + int_str(w.rot) + " " + T("hours"), c);
  // Eccentricity is held in thousandths, so 200 prints as 0.2.
  info_add(info, T("Eccentricity") + "   : " + real99(w.ecc / 1000.0L), c);
  info_add(info, T("Axial tilt") + "     : " + int_str(w.tilt) + " " + T(std::string(" ") + deg), c);
  // Only a planet passes a record here; the moon report passes nullptr and gets no magnetic field
  // line.
  if (planet) {
    float field = mag_field(unusual_test(planet->unusual, uc_tidal_lock), w.dens, w.typ, w.rot,
                            w.mass);
    info_add(info, T("Magnetic field") + ": " + real_str(real_str_auto, field) + " " + T("gauss"),
             c);
  }
  info_add(info, T("Core") + ": " + T(bit_test(w.flags, wf_icy_core) ? "Ice" : "Iron"), c);
  info_add(info, "Temperature:", c);
  const std::string degc = std::string(" ") + deg + "C";
  info_add(info, " -Average Temp. : " + int_str(w.temp) + degc, c);
  // With ecc 200, 200 * 0.03 = 6, shown as "+/-6".
  info_add(info, " -Eff. of ecc.  : +/-" + int_str(trunc_i32(w.ecc * 0.03L)) + degc, c);
  // With tilt 23, this shows +13.8, and the next line shows -15.33....
  info_add(info, " -Max. increase : +" + real99(w.tilt * 0.6L) + degc, c);
  info_add(info, " -Max. decrease : -" + real99(w.tilt / 1.5L) + degc, c);
  info_add(info, " -Max. day inc. : +" + int_str(f.swing.day) + degc, c);
  info_add(info, " -Max. night dec: -" + int_str(f.swing.night) + degc, c);
  // Gas giants and brown dwarfs get no equator or polar lines.
  if (!is_giant(w)) {
    info_add(info, " -Equator inc.  : +" + int_str(f.eq) + degc, c);
    info_add(info, " -Polar dec.    : -" + int_str(f.po) + degc, c);
  }
}

// The water line's tail: what the liquid is, when it is not plain water.
std::string water_tail(const world_record& w, bool translate) {
  // This depends on the order of the ac_ constants: only compositions after nitrogen-oxygen that
  // also have some water get a tail.
  if (!(w.comp > ac_nitrogen_oxygen && w.water > 0)) return "";
  std::string what = bit_test(w.flags, wf_tainted_water) ? "of tainted liquid water"
                                                         : "of atmosphere related chemical mix";
  std::string tail = " ";
  tail += translate ? T(what) : what;
  return tail;
}

void belt_report(info_record& info, const planet_record& p, const std::string& title) {
  const uint32_t c = col_orange;
  info_add(info, title, col_red);
  info_add(info, T("Type") + ": " + T(table_name(type_names, p.typ)), c);
  info_add(info, T("Predominate asteroids") + ": " + T(table_name(type_names, p.typ)), c);
  // A belt's orbit is printed without its sign. The value is held in tenths, so 15 gives 1.5 times
  // astro_unit.
  long double orbit = std::abs(static_cast<long double>(p.orbit));
  info_add(info, T("Orbit radius") + ": " + metres(orbit / 10.0L * astro_unit), c);
  long double width = 0;
  // Outside 1 to 11, the width stays 0 and the fault flag is raised, but the line is still added.
  if (p.diam >= 1 && p.diam <= 11) {
    width = belt_width[p.diam];
  } else {
    fpu_raise();  // a belt's size class lies in 1 .. 11
  }
  info_add(info, T("Asteroid belt") + ": " + metres(width / 2.0L * astro_unit), c);
  info_add(info, T("Orbital inclination") + ": " + real_str(real_str_auto, p.incl), c);
  info_add(info, T("Mineral") + ": " + minerals_text(p), c);
}

void planet_report(const sysrec& sys, const planet_record& p, const std::string& title,
                   info_record& info, int32_t page) {
  // Belt types form one range of the type constants. A belt gets its single report whatever page
  // is asked for.
  if (p.typ >= wt_nickel_iron && p.typ <= wt_icy) {
    belt_report(info, p, title);
    return;
  }
  // Any other page leaves the record cleared but sized, with no lines.
  if (page != 1 && page != 2) return;
  const shared_facts f = facts_of(sys, p);
  const uint32_t c = col_orange;
  // Page 2 reuses the facts computed above, then lists the unusual characteristics.
  if (page == 2) {
    page_two(info, p, f, &p);
    info_unusual(info, p.unusual);
    return;
  }
  info_add(info, title, col_red);
  info_add(info, T("Type") + ": " + T(table_name(type_names, p.typ)), c);
  // Unlike the belt, the orbit keeps its sign here.
  info_add(info, T("Orbit radius") + ": " + metres(p.orbit / 10.0L * astro_unit), c);
  info_add(info, T("Density") + ": " + real99(p.dens / 10.0L) + " " + T("E. d."), c);
  // The 64-bit product keeps diameter times 1000 from overflowing 32 bits. Diameter 12742 gives
  // 6371000.
  info_add(info, T("Radius") + ": " + metres(int64_t{p.diam} * 1000 / 2.0L), c);
  info_add(info, T("Gravity") + ": " + real_str(real_str_auto, p.grav) + "g", c);
  info_add(info, T("Mass") + ": " + real_str(real_str_auto, p.mass) + " E.m.", c);
  // This is vesc / 100, so 1120 shows as 11.2.
  info_add(info, T("Escape velocity") + ": " + metres(p.vesc / 100000.0L * 1000.0L), c);
  info_add(info, T("Atmosphere") + ": " + T(table_name(atm_names, p.atmcls)), c);
  std::string pressure =
      " " + f.press_planet + " | O:" + real_str(real_str_auto, f.oxygen) + " " + T("atm");
  // The methane-ammonia-hydrogen mix gets no ML figure.
  if (p.comp != ac_methane_ammonia_hydrogen) pressure += " | ML:" + int_str(p.ml);
  info_add(info, pressure, c);
  info_add(info, " " + T("Comp") + ": " + T(table_name(comp_names, p.comp)), c);
  // Giants get no mineral line.
  if (!is_giant(p)) info_add(info, T("Mineral") + ": " + f.minerals, c);
  info_add(info, T("Water") + ": " + T(table_name(water_names, p.wkind)) + water_tail(p, true), c);
  info_add(info, cover_line(p, f), c);
  info_add(info, T("Avg. Temperature") + ": " + int_str(p.temp) + deg + "C", c);
}

// Empties the record; with a body to describe, sizes both arrays.
void info_start(info_record& info, bool sized) {
  info.lines.clear();
  info.cols.clear();
  info.cnt = 0;
  // Presizing to info_max_lines keeps info_add from having to grow the arrays while a report is
  // built.
  if (sized) {
    info.lines.resize(info_max_lines);
    info.cols.resize(info_max_lines);
  }
}

}  // namespace

void info_add(info_record& info, const std::string& text, uint32_t colour) {
  // A negative count restarts the record at its first line.
  if (info.cnt < 0) info.cnt = 0;
  size_t i = static_cast<size_t>(info.cnt);
  // Each array grows only up to the slot being written, so they stay in step with cnt.
  if (info.lines.size() <= i) info.lines.resize(i + 1);
  if (info.cols.size() <= i) info.cols.resize(i + 1);
  info.lines[i] = text;
  info.cols[i] = colour;
  info.cnt++;
}

void info_unusual(info_record& info, const unusual_set& u) {
  info_add(info, T("Unusual Characteristics") + ":", col_orange);
  bool any = false;
  for (int32_t k = 1; k <= unusual_count; k++) {
    if (!unusual_test(u, k)) continue;
    info_add(info, " -" + T(unusual_names[k]), col_orange);
    any = true;
  }
  if (!any) info_add(info, " -None", col_orange);
}

void get_body_infos(const cbtyp* obj, int32_t page, info_record& info) {
  // The record is cleared before any check, so an earlier report never survives a failed call.
  info_start(info, false);
  if (!obj || !obj->sys) return;
  if (obj->obj.kind == ok_planet) {
    get_pln_infos(obj->sys, obj->pln, obj->obj.name, info, page);
  } else if (obj->obj.kind == ok_moon) {
    get_moon_infos(obj->sys, obj->moon, obj->obj.name, info, page);
  }
}

void get_pln_infos(const sysrec* sys, const planet_record* p, const std::string& title,
                   info_record& info, int32_t page) {
  // A null planet or system returns from inside the try before the log, so only a faulted or
  // throwing build is logged.
  bool ok = false;
  try {
    info_start(info, false);
    if (!p || !sys) return;
    // This clears again, now sizing the arrays for the lines to come.
    info_start(info, true);
    // fpu_guard's result is taken as success; false means the build raised an arithmetic fault.
    ok = fpu_guard([&] { planet_report(*sys, *p, title, info, page); });
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    // The record's identity: the low 32 bits of its address.
    auto id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    log_msg("star_sector", "Error in get_pln_infos, pln=$" + hex_str(id), true);
  }
}

void get_moon_infos(const sysrec* sys, const moon_record* m, const std::string& title,
                    info_record& info, int32_t page) {
  info_start(info, false);
  // With no moon or no system, the record stays empty and unsized.
  if (!m || !sys) return;
  info_start(info, true);
  // Unlike the planet path, there is no fault guard or exception handling here.
  if (page != 1 && page != 2) return;
  const moon_record& w = *m;
  const shared_facts f = facts_of(*sys, w);
  const uint32_t c = col_orange;
  // A moon's page 2 has no magnetic field line and no unusual characteristics.
  if (page == 2) {
    page_two(info, w, f, nullptr);
    return;
  }
  info_add(info, title, col_red);
  // The moon lines use literal labels, and only the escape velocity label goes through
  // translation.
  info_add(info, std::string("Type: ") + table_name(type_names, w.typ), c);
  info_add(info, "Orbit: " + metres(w.orbk * 1000000.0L), c);
  info_add(info, "Density: " + real99(w.dens / 10.0L) + " E. d.", c);
  // A moon of diameter 0 shows "NA" instead of a zero radius.
  if (w.diam == 0) {
    info_add(info, std::string("Radius: ") + "NA", c);
  } else {
    info_add(info, "Radius: " + metres(int64_t{w.diam} * 1000 / 2.0L), c);
  }
  info_add(info, "Gravity: " + real_str(real_str_auto, w.grav) + "g", c);
  info_add(info, T("Escape velocity") + ": " + metres(w.vesc / 100000.0L * 1000.0L), c);
  info_add(info, std::string("Athmosphere: ") + table_name(atm_names, w.atmcls), c);
  // This uses the untranslated pressure text built by facts_of.
  info_add(info, " " + f.press_moon + " | O:" + real_str(real_str_auto, f.oxygen) + " atm", c);
  info_add(info, std::string(" Comp: ") + table_name(comp_names, w.comp), c);
  info_add(info, "Mineral: " + f.minerals, c);
  info_add(info, std::string("Water: ") + table_name(water_names, w.wkind) + water_tail(w, false),
           c);
  info_add(info, cover_line(w, f), c);
  info_add(info, "Avg. Temperature: " + int_str(w.temp) + deg + "C", c);
}

namespace {

// The facts both a planet and a moon have (their pages' shared lines).
void world_facts(const sysrec& sys, const world_record& w, body_facts& b) {
  const shared_facts f = facts_of(sys, w);
  // Unlike the pages, these names are the table's untranslated texts.
  b.type = table_name(type_names, w.typ);
  b.density = static_cast<double>(w.dens / 10.0L);
  // A diameter of 0 leaves radius_m empty, matching the moon page's "NA".
  if (w.diam != 0) b.radius_m = static_cast<double>(int64_t{w.diam} * 1000 / 2.0L);
  b.gravity_g = w.grav;
  b.escape_velocity_m_s = static_cast<double>(w.vesc / 100000.0L * 1000.0L);
  b.atmosphere = table_name(atm_names, w.atmcls);
  // From 900 atm on, pressure_atm stays empty, where the pages say "Very High".
  if (w.press < 900) b.pressure_atm = w.press;
  b.oxygen_atm = f.oxygen;
  b.composition = table_name(comp_names, w.comp);
  b.water = std::string(table_name(water_names, w.wkind)) + water_tail(w, false);
  b.water_pct = w.water;
  b.ice_pct = w.ice;
  b.cloud_pct = w.cloud;
  b.albedo = static_cast<double>(w.albedo / 100.0L);
  b.boiling_point_c = f.bp;
  b.temperature_c = w.temp;
  b.rotation_hours = w.rot;
  b.eccentricity = static_cast<double>(w.ecc / 1000.0L);
  b.axial_tilt_deg = w.tilt;
  b.core = bit_test(w.flags, wf_icy_core) ? "Ice" : "Iron";
  b.ecc_effect_c = trunc_i32(w.ecc * 0.03L);
  b.max_increase_c = static_cast<double>(w.tilt * 0.6L);
  b.max_decrease_c = static_cast<double>(w.tilt / 1.5L);
  b.day_increase_c = f.swing.day;
  b.night_decrease_c = f.swing.night;
  if (!is_giant(w)) {
    b.equator_increase_c = f.eq;
    b.polar_decrease_c = f.po;
  }
}

void planet_facts(const sysrec& sys, const planet_record& p, body_facts& b) {
  // Minerals are pushed before the belt test, so belts keep all five.
  for (int32_t i = 1; i <= 5; i++) b.minerals.push_back(p.mineral[i]);
  // A belt fills only kind, type, orbit, width, inclination and minerals.
  if (p.typ >= wt_nickel_iron && p.typ <= wt_icy) {  // a belt: its own page
    b.kind = "belt";
    b.type = table_name(type_names, p.typ);
    b.orbit_m = static_cast<double>(std::abs(static_cast<long double>(p.orbit)) / 10.0L * astro_unit);
    if (p.diam >= 1 && p.diam <= 11) b.belt_width_m = static_cast<double>(belt_width[p.diam] / 2.0L * astro_unit);
    else fpu_raise();
    b.inclination = p.incl;
    return;
  }
  b.kind = "planet";
  world_facts(sys, p, b);
  b.orbit_m = static_cast<double>(p.orbit / 10.0L * astro_unit);
  b.mass_earths = p.mass;
  // As on the page, this mix gets no molecular limit.
  if (p.comp != ac_methane_ammonia_hydrogen) b.molecular_limit = p.ml;
  // A giant's minerals, pushed above, are removed here.
  if (is_giant(p)) b.minerals.clear();
  b.magnetic_field_gauss =
      mag_field(unusual_test(p.unusual, uc_tidal_lock), p.dens, p.typ, p.rot, p.mass);
  for (int32_t k = 1; k <= unusual_count; k++)
    if (unusual_test(p.unusual, k)) b.unusual.push_back(unusual_names[k]);
}

}  // namespace

bool get_body_facts(const cbtyp* obj, body_facts* out) {
  // With a null object or system, out is left untouched.
  if (!obj || !obj->sys) return false;
  body_facts b;
  bool ok = false;
  // A planet or moon kind with a null record pointer falls through with ok false.
  if (obj->obj.kind == ok_planet && obj->pln) {
    ok = fpu_guard([&] { planet_facts(*obj->sys, *obj->pln, b); });
  } else if (obj->obj.kind == ok_moon && obj->moon) {
    const moon_record& m = *obj->moon;
    ok = fpu_guard([&] {
      b.kind = "moon";
      world_facts(*obj->sys, m, b);
      b.orbit_m = static_cast<double>(m.orbk * 1000000.0L);
      for (int32_t i = 1; i <= 5; i++) b.minerals.push_back(m.mineral[i]);
    });
  }
  // The facts are built in a local and moved out only on success, so a faulted build never reaches
  // out.
  if (ok) *out = std::move(b);
  return ok;
}
