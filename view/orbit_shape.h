// view/orbit_shape.h - orbit shapes: osculating elements from a relative
// state vector, and the orbit sampled as points along its conic, placed in
// the system frame round the centre of attraction.
#pragma once
#include <cstdint>
#include <vector>

#include "base/maths.h"

struct objtype;

// The result of orbit_from_state.
struct orbit_elements {
  double semi_major = 0;  // metres; negative for an open orbit
  double ecc = 0;
  double incl = 0;        // radians, 0 .. pi
  double asc_node = 0;    // radians, [0, 2 pi)
  double peri_long = 0;   // asc_node + argument of periapsis, radians
};

// A sampled orbit; every point relative to the centre of attraction, metres.
struct ruvaOrbitShape {
  vectyp peri, apo;
  vectyp node_desc, node_asc;  // (0, 0, 0) where the conic has no such crossing
  std::vector<vectyp> points;
  int32_t npoints = 0;  // set by the caller, with points sized to match
};

// 0 above 1 - eps_cmp, pi below -1 + eps_cmp, arccos otherwise: angles
// within about 0.26 degrees of 0 or pi snap to them.
double acos_clamp(double x);
void rot_x_mat(mattyp& m, double a);
void rot_z_mat(mattyp& m, double a);
// Nothing is checked: |r| = 0, |h| = 0 or a parabolic state raise the
// floating-point fault flags (base/fpu.h) for the caller to test.
orbit_elements orbit_from_state(const vectyp& r, const vectyp& v, double mu);
// Fills every field of shape but npoints, which with points is set before.
void orbit_shape_build(const orbit_elements& el, ruvaOrbitShape& shape);
// The osculating elements of body round centre (mu from both masses).
orbit_elements body_orbit_elements(const objtype& centre, const objtype& body);
// 200 points of body's orbit round centre, relative to centre's position.
void body_orbit_shape(const objtype& centre, const objtype& body, ruvaOrbitShape& shape);
