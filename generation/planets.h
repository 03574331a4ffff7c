// generation/planets.h - the bodies of a locked system: the stars again, each
// star's planet orbits, then every planet, asteroid belt and moon with its
// name, its seed from the system stream, its dice and its characteristics.
// The draw order from the system stream is: the stars; then per star its
// orbits, and per planet the planet's seed followed by one seed per moon.
#pragma once
#include <cstdint>
#include <string>

#include "universe/records.h"

// Stars, planets and moons of the system, once: nothing when `gen` is set.
// Sets gen, clears vis, fills plns and the body counts; rnd_seed is left
// where generation ended.
void sys_generate(sysrec& sys);

// Planet count of star `pos` (1 .. 3) into npln[pos] and its orbits into
// column pos of `orbit`; lumin is the star's efflum, minsep the separation of
// its nearest companion (unused for a single star).
void star_orbits(star_record& star, int32_t pos, float lumin, float minsep);

// Grows `plns` by the planets of star `pos` (from index `first`) and fills
// each with its moons.
void pln_generate(star_record& star, int32_t pos, int32_t first, aprec& plns);

// Every characteristic of one planet or asteroid belt (a negative orbit marks
// a belt; the record keeps its absolute value). Name, seed and dice are set.
void pln_world(planet_record& p, const star_record& star, int32_t pos);

// Creates and fills the moons of planet `pidx`; sets its Twin World and
// Roche World characteristics.
void moon_generate(planet_record& p, const star_record& star, int32_t pos, int32_t pidx);

// One moon; twin and roche are shared by the moons of one planet: once one
// moon is a copy of its planet, every later one is.
void moon_world(moon_record& m, bool& twin, bool& roche, int32_t pos, const star_record& star,
                const planet_record& p);

// Names: "<system> 3", "<system> B 1", moons "<planet>-2".
std::string pln_name(const std::string& sysname, int32_t pos, int32_t n);
std::string moon_name(const std::string& plnname, int32_t j);
