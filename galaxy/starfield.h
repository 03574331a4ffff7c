// galaxy/starfield.h - filling a sector node with its star systems: the
// parent's systems inside the cube, then candidates drawn uniformly and kept
// by the spiral-galaxy density; and the drawing radius of a star kind.
#pragma once
#include <cstdint>

#include "base/maths.h"

struct galaxyrec;
struct qtrnode;

// Candidates a node of level lv draws: 20000 div (10 lv + 1), 200 from level 10 on.
int32_t qtr_candidates(int32_t lv);

// Fills node.sys, syscnt and inhcnt, creates the node's own systems (each
// with its stars) and adds them to galaxy.totsys. Needs the node's seed, lv,
// centre, size, parent and name. Leaves rnd_seed where the last draw left it.
// A failure writes the fatal "VORLIND" line.
void qtr_fillstars(qtrnode* node, galaxyrec* galaxy);

// Density 0 .. 1 of stars at p (galaxy units) in a galaxy of radius r: two
// spiral arms in a disc, and a central bulge. On the axis (x = y = 0) the
// direction round the centre is taken as bearing 0.
double gal_density(const vectyp& p, double r);

// Drawing radius of a star of the kind, metres.
double star_size(int32_t kind);
