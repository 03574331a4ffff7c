// region/sphere.h - the systems of a galaxy within a distance of a point,
// across sector boundaries, each once. Distances are in light years.
#pragma once
#include <vector>

#include "base/maths.h"

struct galaxyrec;
struct sysrec;

// One system found, with its distance in light years.
struct reg_hit {
  sysrec* sys{};
  double dist{};
};

// Light years between two galaxy positions: vec_dist x dist_unit / light_year,
// carried in extended precision and rounded once to a 64-bit real.
double reg_dist_ly(const vectyp& a, const vectyp& b);

// Appends to `out` every system whose position lies within `radius` light
// years of `centre` (distance <= radius), each once, in tree order. Splits
// (and so fills) the nodes whose cubes meet the sphere, down to the deepest
// level; nodes stay. Returns the number of nodes visited.
int64_t reg_sphere(galaxyrec* galaxy, const vectyp& centre, double radius,
                   std::vector<reg_hit>* out);
