// view/body_reports.h - the fact pages of a planet, belt or moon: the
// coloured lines of the system view's two boxes (page 1: make-up, atmosphere
// and water; page 2: rotation, orbit, temperatures and, for a planet, its
// unusual characteristics). Texts are 8-bit, Windows-1251 ("\xB0" is the
// degree sign).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "universe/records.h"

constexpr int32_t info_max_lines = 100;  // every report fits

// lines[cnt] := text, cols[cnt] := colour, cnt + 1 (the arrays grow when full).
void info_add(info_record& info, const std::string& text, uint32_t colour);
// "Unusual Characteristics:" then " -" and the name of each one set, or " -None".
void info_unusual(info_record& info, const unusual_set& u);

// The pages of a display object: a planet's or a moon's report; a star, an
// empty object or one without a system leaves the record empty.
void get_body_infos(const cbtyp* obj, int32_t page, info_record& info);
// The planet or belt report. A failure while it is built (an arithmetic
// fault included) is fatal: source "star_sector", "Error in get_pln_infos,
// pln=$" and the record's address in hexadecimal.
void get_pln_infos(const sysrec* sys, const planet_record* p, const std::string& title,
                   info_record& info, int32_t page);
// The moon report. A floating-point fault is left in the fault flags for the
// caller's guard (the frame handler's).
void get_moon_infos(const sysrec* sys, const moon_record* m, const std::string& title,
                    info_record& info, int32_t page);

// What the fact pages of a planet, belt or moon say, as values a script
// reads: the numbers before the pages round them (metres, m/s, Earth
// densities, masses and gravities, atmospheres, degrees C, hours), the names
// the pages show. A value a page leaves out is empty (pressure past 900 atm,
// the pages' "Very High"; a moon's mass, magnetic field and unusual
// characteristics; a giant's minerals and equator and polar figures).
struct body_facts {
  std::string kind;  // "planet", "belt" or "moon"
  std::string type;
  double orbit_m{};  // round the star (a moon: round its planet)
  std::optional<double> belt_width_m;  // a belt's
  std::optional<int32_t> inclination;  // a belt's, degrees
  double density{};  // Earth densities
  std::optional<double> radius_m, escape_velocity_m_s;
  std::optional<float> mass_earths, gravity_g;  // 32-bit reals, as the records hold them
  std::string atmosphere, composition, water, core;
  std::optional<float> pressure_atm;
  float oxygen_atm{};
  std::optional<int32_t> molecular_limit;
  std::vector<int32_t> minerals;  // the five values
  int32_t water_pct{}, ice_pct{}, cloud_pct{};
  double albedo{};
  int32_t boiling_point_c{}, temperature_c{}, rotation_hours{}, axial_tilt_deg{};
  double eccentricity{};
  std::optional<float> magnetic_field_gauss;
  int32_t ecc_effect_c{}, day_increase_c{}, night_decrease_c{};
  double max_increase_c{}, max_decrease_c{};
  std::optional<int32_t> equator_increase_c, polar_decrease_c;
  std::vector<std::string> unusual;  // a planet's unusual characteristics
};
// The facts of a display object's planet, belt or moon; false for any other
// object, or when working them out fails (an arithmetic fault).
bool get_body_facts(const cbtyp* obj, body_facts* out);
