// generation/climate.h - climate by iteration (water, ice, cloud, albedo,
// temperature, and the Terran subtypes), rotation and tidal lock, and the
// derived day/night swing, oxygen pressure and magnetic field.
#pragma once
#include <cstdint>

#include "universe/records.h"

// Per pressure class; entry cls - 1 is class cls (1 Massive .. 6 Vacuum).
constexpr float day_gain[6]   = {0.2f, 0.4f, 0.5f, 0.6f, 0.8f, 1.0f};
constexpr float day_cap[6]    = {5.0f, 4.0f, 2.5f, 1.5f, 0.8f, 0.1f};
constexpr float night_loss[6] = {0.2f, 0.5f, 1.0f, 3.0f, 8.0f, 20.0f};
constexpr float night_cap[6]  = {0.05f, 0.1f, 0.15f, 0.3f, 0.5f, 0.8f};

// Oxygen factor by tenths of water or ice cover, index 0 .. 10.
constexpr uint8_t oxy_table[11] = {5, 10, 12, 14, 16, 18, 19, 20, 22, 24, 26};

// wkind, water, ice, cloud, albedo, temp; may refine typ 10 into a subtype.
// lumin is the star's efflum.
void world_climate(world_record& w, int32_t zin, int32_t zout, float lumin);
// The Terran refinement (step 9 of the climate): typ 10 becomes Arid .. Ocean,
// Tundra, Glacier, Pre or Post Garden by water cover c and temp; may change
// wkind, c and temp.
void world_terran_refine(world_record& w, int32_t& c);
// Mean surface temperature in whole degrees C; alb in percent.
int32_t world_temp(int32_t orbit, uint8_t cls, uint8_t typ, int32_t alb, float lumin);
// The light factor of world_temp, sqrt(sqrt(lumin) / (orbit / 10)), fixed for
// a world; world_temp_lit is world_temp with it worked out beforehand.
long double world_light(int32_t orbit, float lumin);
// trunc(sqrt(lumin) * 10), the light in the molecular limit of the climate.
int32_t light_tenths(float lumin);
int32_t light_tenths_extended(float lumin);
int32_t world_temp_lit(long double light, uint8_t cls, uint8_t typ, int32_t alb);
// The same through the extended-precision formula alone.
int32_t world_temp_lit_extended(long double light, uint8_t cls, uint8_t typ, int32_t alb);
// Liquid-water potential, 0 .. 100; f is the world's atmret.
int32_t water_potential(int32_t diam, int32_t temp, float f);
// Ice cover percent from water percent c.
int32_t ice_cover(int32_t c, int32_t temp);
// Cloud cover percent.
int32_t cloud_cover(int32_t temp, int32_t c, uint8_t typ, float mlim);
// The same through the extended-precision formula alone.
int32_t cloud_cover_extended(int32_t temp, int32_t c, uint8_t typ, float mlim);
// mround(n / 100) for a whole n, the rounding of the albedo shares.
int32_t hundredths_round(int32_t n);
// Albedo percent, summed in 8-bit arithmetic.
uint8_t world_albedo(const world_record& w, uint8_t c, uint8_t cl, float press, uint8_t i);
// rot and the tidal-lock bit of a planet; P is the orbital period in days,
// M the star's mass.
void world_rotation(planet_record& p, int32_t P, float M);
// (10 / orbit)^0.27 / M, formed in extended precision and stored as a 32-bit
// real: how the orbit and star mass M stretch a planet's rotation.
float rotation_orbit_factor(int32_t orbit, float M);

// Greatest day warming and night cooling, kelvin.
struct day_night_swing {
  int32_t day;
  int32_t night;
};
// pos is the star position 1 .. 3; a moon passes its planet's orbit.
day_night_swing day_night(int32_t orbit, int32_t pos, const star_record& star, int32_t temp,
                          int32_t rot, uint8_t cls);
// Oxygen partial pressure in atm.
float oxygen_press(uint8_t ice, uint8_t water, uint8_t comp, float grav);
// Magnetic field in gauss.
float mag_field(bool tlock, uint8_t dens, uint8_t typ, int32_t rot, float mass);
