// search/sphere.h - the systems of a galaxy within a distance of a point,
// across sector boundaries, each once. Distances are in light years.
#pragma once
#include <cstdint>
#include <vector>

#include "base/maths.h"

struct galaxyrec;
struct qtrnode;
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

// Called with each system of a scan while it is in the tree; returns the
// distance in light years beyond which the caller wants nothing more (the
// scan's radius, or less: the scan then skips nodes that lie wholly beyond it).
using reg_visit = double (*)(void* ctx, sysrec* sys, double dist);

// Visits every system within `radius` light years of `centre` (within the
// last distance `visit` returned, once it returns less), each once, nodes
// nearest first. Each node the scan splits is given back (with every system
// created below it) as soon as its systems have been visited, so the tree is
// left as it was found and the memory taken stays that of one path down the
// tree whatever the radius. A system must not be kept past its visit unless
// it lay in the tree before the scan. Returns the number of nodes visited.
int64_t reg_sphere_scan(galaxyrec* galaxy, const vectyp& centre, double radius,
                        reg_visit visit, void* ctx);

// reg_sphere_scan, but a node the scan splits stays in the tree while the
// galaxy holds at most `keep` systems (galaxyrec.totsys), and is given back
// once it holds more: many small scans of one neighbourhood split it once,
// and one large scan still holds one path down the tree past `keep`. What
// stays is the caller's to give back (reg_kept_release).
int64_t reg_sphere_scan_keep(galaxyrec* galaxy, const vectyp& centre, double radius,
                             reg_visit visit, void* ctx, int64_t keep);

// The nodes split at one moment, to give back later every subtree split since.
struct reg_kept {
  std::vector<const qtrnode*> split;  // sorted by address
  int64_t totsys = 0;                 // systems the galaxy held then
};
void reg_kept_begin(galaxyrec* galaxy, reg_kept* kept);
// Gives back every node split since reg_kept_begin whose cube lies wholly
// beyond `radius` light years of `centre` (every one for a negative radius):
// the tree is then as it was, but for what meets the sphere and the order of
// the leaf and split lists. Systems created since must not be held.
void reg_kept_release(galaxyrec* galaxy, const reg_kept& kept, const vectyp& centre,
                      double radius);
