// view/motion.h - Kepler motion of the display objects of every locked
// system: the set-up of the orbit records each body carries, the placing of
// a body at a mean anomaly, and the simulated clock record.
#pragma once
#include <cstdint>

#include "base/maths.h"
#include "universe/records.h"

struct cbtyp;
struct objtype;
struct sysrec;
struct univ_rec;
struct world_record;

constexpr double sim_start_time = 114786850.2497971;

// The simulated clock of a viewer (or of one picture): seconds, and simulated
// seconds per real second (changed by the keys of the frame handler).
struct sim_clock {
  double sim_time = sim_start_time;
  double time_scale = 1;
};

// Fills ecc, semi_major, incl, arg_peri and asc_node from the world record.
void orbit_desc_from_world(const world_record& w, orbit_desc& d);
// Period, orientation sines and cosines, pvec and qvec; body.parent and the
// parent's mass must be set.
void orbit_setup(orbit_consts& k, const orbit_desc& d, const objtype& body);
// Position and velocity of body (system frame) at mean anomaly m; the
// parent must already be placed.
void kepler_place(const cbtyp& body, vectyp& pos, vectyp& vel, double m);
// Moves every display object but the primary star to time t, parents first.
void move_system(sysrec* sys, double t);
// False when t lies so many periods of some body away from time 0 that no
// fraction of its period is left (t / period has no bits below the point):
// move_system would put that body at its start place. The system must be
// built (the periods set).
bool motion_time_kept(const sysrec* sys, double t);
// sim_time += dt * time_scale; then every system on the locked-system list
// of the universe's current galaxy is moved to the new time.
void advance_time(const univ_rec& universe, sim_clock& clock, double dt);
