// view/objects.h - the display objects of a system: one per star, planet and
// moon shown, named, weighed and given its orbit. Belts and rings get none;
// built once per system while it is locked.
#pragma once
#include <cstdint>
#include <string>

struct cbtyp;
struct sysrec;

constexpr long double sun_mass = 1.9889194444e30L;  // kg
constexpr long double world_dens_unit = 5500;        // kg/m^3: a world's dens counts tenths of it

// Builds objs, objcnt and vis, once: nothing unless gen is set and vis clear.
// t (the current sim_time) is passed down; nothing depends on it.
void view_build(sysrec* sys, double t);
// True when slot d now holds planet p; false for a bad index, an empty slot
// or a planet that gets no object (the slot then stays free).
bool view_add_planet(sysrec* sys, int32_t d, int32_t p, double t);
// True when slot d now holds moon k of planet l.
bool view_add_moon(sysrec* sys, int32_t d, int32_t k, int32_t l, double t);
// The common part for the planet or moon already hung on c (its pln or moon
// and its parent set): false for belts and rings, else name, radius, mass,
// orbit and its constants. n is the planet's or moon's index.
bool view_body_setup(sysrec* sys, int32_t d, int32_t n, cbtyp& c, double t);
// "Una", "Dua", ... "Deca" for 0 .. 9; any other index as its decimal number.
std::string numeral(int32_t n);
// Whether a world of type `typ` gets a display object (belts and rings do not).
bool view_shown_type(uint8_t typ);
// The name of star object j (0 the primary, 1 and 2 the companions).
std::string view_star_name(const std::string& system, int32_t j);
// The eccentricity of a companion star at separation s (tenths of an AU):
// s / 1000, held below 1 at the largest separations.
double companion_ecc(int32_t s);
