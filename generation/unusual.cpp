// generation/unusual.cpp - the unusual characteristics of a planet and its
// life level, every rule in its fixed order.
#include "generation/unusual.h"

#include <cmath>

#include "generation/climate.h"
#include "generation/dice.h"

// Gives the habitability points a world type adds to the score. The default of -200 keeps every
// unlisted type far below 48, the lowest score that grants any life level.
int32_t unusual_type_score(uint8_t typ) {
  switch (typ) {
    case wt_failed_core: return -45;
    case wt_arid: case wt_steppe: case wt_tundra: return 10;
    case wt_terran: case wt_jungle: case wt_ocean: return 25;
    case wt_desert: return -40;
    case wt_glacier: return -35;
    case wt_pre_garden: return -60;
    default: return -200;
  }
}

// Clears the flags, then runs each rule in a fixed order, each on its own dice slot (19 .. 40).
// Later rules read bits set earlier, so reordering changes results. The score gathers penalties,
// then the type, the composition and slot 37, and ends in a life level.
int32_t world_unusual(planet_record& p, int32_t d) {
  auto slot = [&](int32_t k) { return wslot(p, k); };
  auto set = [&](int32_t k) { unusual_add(p.unusual, k); };
  auto has = [&](int32_t k) { return unusual_test(p.unusual, k); };
  const bool icy = bit_test(p.flags, wf_icy_core);
  const bool locked = bit_test(p.flags, wf_tidal_lock);
  const int32_t cls = p.atmcls;

  // Clearing first stops bits from an earlier run surviving into this one.
  for (uint8_t& b : p.unusual) b = 0;
  int32_t score = 0;

  if (!icy && p.nmoons > 0 && slot(19) == 1) {
    set(uc_extreme_vulcanism);
    if (cls < 5 && slot(20) < 7) {
      set(uc_atmos_contaminants);
      if (p.comp == ac_carbon_dioxyde) p.comp = ac_co2_so2;
      else if (p.comp == ac_chlorine) p.comp = ac_chlorine_disulfur;
      else if (p.comp == ac_peroxyde_nitrogen) p.comp = ac_peroxyde_sulfide;
    }
    score = -5;  // replaces, the score is still 0 here
    if (slot(21) < 5) set(uc_unstable_world);
  }
  if (cls < 5 && slot(22) == 1) { set(uc_atmos_contaminants); score -= 5; }
  if (slot(23) == 1) { set(uc_meteors_storms); score -= 5; }
  if (slot(24) == 1) set(uc_retrograde_rotation);
  // mineral 2 / 3 is a real quotient
  if ((cls > 4 && slot(25) == 1) || static_cast<long double>(p.mineral[2]) / 3 > slot(26) ||
      slot(27) == 1) {
    set(uc_high_radiation);
    score -= 15;
  }
  if (cls < 5 && (slot(28) == 1 || (slot(29) == 1 && p.tilt < 5))) { set(uc_violent_storms); score -= 5; }
  if (cls < 5 && slot(30) == 1) { set(uc_microbes); score -= 5; }
  if (slot(31) == 1) { set(uc_orbital_conjunction); score -= 20; }
  if (!icy && p.typ != wt_ocean && slot(32) == 1) set(uc_rugged_terrain);
  if (slot(33) == 1 && cls < 5) { set(uc_unstable_climate); score -= 10; }
  if (p.cloud > 90) set(uc_cloud_cover);
  if (p.water > 50 && p.wkind == wk_oceans && p.nmoons > 0 && slot(34) == 1) {
    set(uc_high_tides);
    score -= 5;
  }
  if (p.tilt > 50) { set(uc_extreme_axial_tilt); score -= 15; }
  if (p.tilt < 5) { set(uc_no_axial_tilt); score += 10; }
  if (locked) set(uc_tidal_lock);
  if (mag_field(locked, p.dens, p.typ, p.rot, p.mass) > 5) { set(uc_strong_magnetic_field); score -= 10; }
  if (cls < 3 && slot(35) == 1) set(uc_climatic_vortex);
  // A high eccentricity adds volcanism and contaminants even when slot 19 did not. Adding a bit
  // twice leaves it set.
  if (p.ecc > 250) {
    score -= 5;
    if (!icy) {
      set(uc_extreme_vulcanism);
      if (slot(36) < 7 && cls < 4) set(uc_atmos_contaminants);
    }
    set(uc_orbital_eccentricity);
  }
  if (p.wkind == wk_oceans && p.temp > 5) {
    // Starts above 30000 so that temperatures over 35 count as humid and never as dry. At temp 15,
    // water 70 and grav 1: x = 1 * 70 / 0.007 = 10000, so neither flag is set.
    float x = 31000;
    if (p.temp <= 35)
      x = static_cast<float>(expl(0.698L * (p.temp - 15)) * p.water / (0.007L * p.grav));
    if (x > 30000 && p.temp > 25) set(uc_high_humidity);
    if (x < 0.2f) set(uc_low_humidity);
  }
  score += unusual_type_score(p.typ);
  if (p.comp != ac_nitrogen_oxygen) score -= 10;
  score += slot(37);

  p.life = life_none;
  // Life bands are 48..50, 51..55, 56..74 and 75..200; any other score leaves life_none. Example:
  // Terran 25 + no tilt 10 + slot 37 at 15 = 50, which gives proto-organisms.
  if (score >= 48 && score <= 50) { set(uc_proto_organisms); p.life = life_proto; }
  else if (score >= 51 && score <= 55) { set(uc_primitive_lifeforms); p.life = life_primitive; }
  else if (score >= 56 && score <= 74) { set(uc_semi_int_lifeforms); p.life = life_semi_int; }
  else if (score >= 75 && score <= 200) { set(uc_int_lifeforms); p.life = life_intelligent; }

  // The test uses temp plus the day warming d, for compositions above 3 other than methane.
  if (p.comp > 3 && p.comp != ac_methane && p.temp + d > 50) set(uc_corrosive_atmosphere);
  if (p.comp == ac_methane_ammonia_hydrogen || p.comp == ac_hydrogen ||
      (p.comp == ac_nitrogen && p.temp + d > 100))
    set(uc_insidious_atmosphere);
  if (has(uc_high_radiation)) set(uc_insidious_atmosphere);
  // Insidious removes corrosive, so the two never stand together.
  if (has(uc_insidious_atmosphere)) unusual_del(p.unusual, uc_corrosive_atmosphere);
  // Relics need a positive score. Dead-civilisation remains exclude intelligent life, and a wonder
  // needs those remains.
  if (score > 0 && slot(38) == 1) set(uc_alien_artifacts);
  if (score > 0 && !has(uc_int_lifeforms) && slot(39) == 1) set(uc_remains_dead_civ);
  if (has(uc_remains_dead_civ) && slot(40) == 1) set(uc_wonder_of_galaxy);
  return score;
}
