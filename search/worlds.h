// search/worlds.h - what a world is like, as the region questions ask it:
// the filters of a neighbourhood search and the display names of the
// worlds that pass them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "search/star_match.h"

struct star_record;
struct sysrec;
struct world_record;

// The filters of a search. A world (planet, belt, moon or ring) passes when
// it meets every filter that is set; with none set there is nothing to test.
// `system` is tested first, on the system's stars alone; a system that fails
// it is left out without looking at its worlds.
struct world_filter {
  bool habitable = false;  // type Arid, Steppe, Terran, Jungle, Ocean, Glacier or Tundra
  bool life = false;       // life level 1 .. 4 (only planets carry one)
  uint8_t typ = 0;         // world type 1 .. 23; 0: any
  char star_letter = 0;    // spectral letter of the world's star; 0: any
  int32_t star_digit = -1; // its subclass 0 .. 9; -1: any
  star_match system;       // what the system's stars must be
};

// True when at least one filter on the worlds is set (`system` aside).
bool world_filter_set(const world_filter& f);
// True when `a` is the name `b`, ASCII case ignored ("gas giant", "Gas Giant").
bool same_ignoring_case(const std::string& a, const char* b);
// The world type whose name is `name`, ASCII case ignored ("gas giant"); 0 for none.
uint8_t world_type_named(const std::string& name);
// A star class: one of O B A F G K M (case ignored), alone or followed by a
// subclass digit ("G", "g2"). False for anything else.
bool star_class_parse(const std::string& text, char* letter, int32_t* digit);
// True for the types the start-up report lists as habitable.
bool world_habitable(uint8_t typ);
// True when the world passes the filter; `star` is its system's star record.
bool world_passes(const world_filter& f, const star_record& star, const world_record& w);
// The display names of the worlds of a locked system that pass the filter, in
// the viewer's order: planets (and belts) first, then the moons planet by
// planet. A planet is named by the numeral of its index ("Una", "Dua", ...),
// a moon by its planet's numeral, a space and its own numeral ("Una Tria");
// belts and rings, which the viewer does not draw, are named the same way.
// `types`, when given, gets each passing world's type beside its name.
std::vector<std::string> world_passing(const world_filter& f, const sysrec& sys,
                                       std::vector<uint8_t>* types = nullptr);
// True when a locked system has a world of a habitable type.
bool world_some_habitable(const sysrec& sys);
