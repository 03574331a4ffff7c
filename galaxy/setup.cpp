// galaxy/setup.cpp - the universe's galaxies and the galaxy in use.
#include "galaxy/setup.h"

#include "universe/records.h"
#include "galaxy/sector.h"

// Returns early when the seed is unchanged. Otherwise it clears curgal and cursys before
// gal_generate, because rebuilding gals frees the galaxies those pointers could reach into.
void univ_create(univ_rec* universe, int32_t seed) {
  if (!universe || seed == universe->seed) return;
  universe->galcnt = univ_galcnt;
  universe->curgal = nullptr;
  universe->cursys = nullptr;
  universe->seed = seed;
  gal_generate(universe);
}

void gal_generate(univ_rec* universe) {
  // gal_place reseeds rnd_seed for every galaxy, so the next galaxy's coordinates continue from
  // the previous galaxy's own sequence rather than the universe's.
  rnd_seed = static_cast<uint32_t>(universe->seed);
  universe->gals.clear();
  universe->gals.resize(universe->galcnt);
  for (int32_t i = 0; i < universe->galcnt; ++i) {
    const double x = rnd_int(200) - 100;
    const double y = rnd_int(200) - 100;
    const double z = rnd_int(200) - 100;
    gal_place(&universe->gals[i], vectyp{x, y, z});
    universe->gals[i].idx = i;
  }
}

// For example, p = (1, 2, 3) gives 2165 + 135790 + 103692 = 241647. Radius and size2 are then
// drawn from that seed.
void gal_place(galaxyrec* galaxy, const vectyp& p) {
  // Whole coordinates of at most three digits: the sum is exact in integers.
  int32_t seed = static_cast<int32_t>(p.x) * 2165 + static_cast<int32_t>(p.y) * 67895 +
                 static_cast<int32_t>(p.z) * 34564;
  if (seed == -746072) seed = -408066;
  galaxy->seed = seed;
  rnd_seed = static_cast<uint32_t>(seed);
  galaxy->pos = p;
  galaxy->radius = rnd_int(9000000) + 1000000;
  galaxy->size2 = rnd_int(9000000) + 1000000;
}

// For example, with 1200 galaxies, 5000 selects 1199 and -7 selects 0. The galaxy is set up again
// only when its idx differs from the current one's.
void univ_setgal(univ_rec* universe, int32_t number) {
  if (!universe || number == -1 || universe->galcnt <= 0) return;
  if (number < -1) number = 0;
  if (number >= universe->galcnt) number = universe->galcnt - 1;
  galaxyrec* gal = &universe->gals[number];
  if (!universe->curgal || universe->curgal->idx != number) gal_init(gal);
  universe->curgal = gal;
}

// The reseed at the end is needed because the fills leave rnd_seed wherever their last draw
// stopped. Reseeding makes later draws start from the galaxy's seed.
void gal_init(galaxyrec* galaxy) {
  gal_init_root(galaxy);
  qtrnode* root = galaxy->root.get();
  qtr_split(root, galaxy);
  for (int32_t i = 0; i < 8; ++i) qtr_split(root->sub[i].get(), galaxy);
  rnd_seed = static_cast<uint32_t>(galaxy->seed);
}

void gal_init_root(galaxyrec* galaxy) {
  // maxlv is set before the root, so the splits that follow read the galaxy's deepest level.
  galaxy->maxlv = gal_maxlv;
  qtr_root(galaxy->root, galaxy->seed, galaxy, 2 * galaxy->radius);
  rnd_seed = static_cast<uint32_t>(galaxy->seed);
}
