// generation/world_chars.h - the physical make-up of a planet or moon from its
// dice: size, mass, atmosphere, type, composition, minerals, moons, orbit
// shape and tilt. No step draws random numbers.
#pragma once
#include <cstdint>

#include "universe/records.h"

// Molecular weight of each composition; entry c - 1 is composition c.
constexpr uint8_t comp_mw[21] = {
    200, 28, 44, 28, 78, 2, 17, 16, 28, 50, 44,
    28,  44, 34, 28, 16, 44, 78, 28, 2,  16,
};

// Caps of the five mineral groups (they also size dice slots 88 .. 92).
constexpr uint8_t mineral_cap[5] = {70, 40, 10, 30, 10};

// Icy bit, diam, dens; zout is the outer edge of the star's temperate zone.
void world_size(world_record& w, int32_t zout);
// grav, mass, vesc from diam and dens.
void world_mass(world_record& w);
// The same, every value through its extended-precision formula.
void world_mass_extended(world_record& w);
// Lightest molecular weight kept: sqrt(a / b) * 7.94e12 / v^2 as a 32-bit
// real; 121 when v or b is 0.
float mol_limit(int32_t a, int32_t b, float v);
// ml, atmret, press, atmcls.
void world_atmos(world_record& w, int32_t zin, int32_t zmid);
// The two through their extended-precision formulas alone.
float mol_limit_extended(int32_t a, int32_t b, float v);
void world_atmos_extended(world_record& w, int32_t zin, int32_t zmid);
// typ from atmcls, the icy bit, orbit, diam and mass.
void world_type(world_record& w, int32_t zin, int32_t zout, int32_t zmid);
// Atmosphere composition 1 .. 21.
uint8_t world_comp(const world_record& w);
// The five mineral values; diam 0 means a ring, -1 an asteroid belt.
void world_minerals(world_record& w, int32_t diam, uint8_t dens);
// Number of moons, 0 .. 12.
uint8_t moon_count(const world_record& w);
// Orbit radius of a moon in diameters of its planet (1 .. 160).
int32_t moon_orbit_factor(const world_record& w);
// Moon orbit in thousands of km, `factor` diameters of its planet out.
uint16_t moon_orbk(int32_t factor, int32_t pdiam);
uint16_t moon_orbk_extended(int32_t factor, int32_t pdiam);
// ecc, argp, node.
void world_ecc(world_record& w);
// Axial tilt in degrees, 0 .. 90.
uint8_t world_tilt(const world_record& w);
// Inclination in degrees, 0 .. 180; o is the orbit in tenths of AU (a moon
// passes its orbk).
uint8_t world_incl(const world_record& w, int32_t o);
uint8_t world_incl_extended(const world_record& w, int32_t o);
