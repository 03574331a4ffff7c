// galaxy/setup.h - a universe of 1200 galaxies placed and seeded from one
// number, and the set-up of the galaxy in use (root and first two levels).
#pragma once
#include <cstdint>

#include "base/maths.h"

struct galaxyrec;
struct univ_rec;

constexpr int32_t univ_galcnt = 1200;  // galaxies per universe
constexpr int32_t gal_maxlv = 12;      // deepest node level

// (Re)creates the galaxies unless `seed` is the universe's seed already.
void univ_create(univ_rec* universe, int32_t seed);
// Places and seeds every galaxy from the universe's seed.
void gal_generate(univ_rec* universe);
// Seed from the position, then the radius and size2 drawn from that seed.
void gal_place(galaxyrec* galaxy, const vectyp& p);
// Selects galaxy `number` (below -1: 0; -1: no change; too large: the last),
// setting it up when it is not the current one.
void univ_setgal(univ_rec* universe, int32_t number);
// Root and first two levels (each split filling its children), then reseeds.
void gal_init(galaxyrec* galaxy);
// The root alone, then reseeds: for a caller that makes only the nodes it
// looks up (sys_find_apart), not the 72 below the root that gal_init fills.
void gal_init_root(galaxyrec* galaxy);
