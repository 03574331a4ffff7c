// api/api_system.h - a generated system as the library hands it out: the
// catalogue's record of it (code, stars, planets with moons, JSON text) and
// the plain C view of the same values.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "kesh/kesh.h"

struct kesh_system {
  cat_system rec;                   // what the catalogue writes of it
  std::deque<std::string> texts;    // the strings the C view points to
  kesh_system_info info{};
  std::vector<kesh_star> stars;
  std::vector<kesh_world> planets;  // planets and belts
  std::vector<kesh_world> moons;    // planet by planet
};

// The record of a locked system, as the catalogue takes it (the system keeps
// its bodies).
cat_system api_describe(sysrec& sys);
// A system built from its record: the C view filled, display names read
// from the JSON text.
kesh_system* api_system_make(cat_system&& rec);
// The display name of each world in the JSON text of a system, in its order
// (planets, each followed by its moons); none for a world without one.
std::vector<std::optional<std::string>> api_display_names(const std::string& json);
