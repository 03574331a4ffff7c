// search/world_names.h - the two names of a planet or moon: the one its
// generator gave it, and the display name the viewer, `bodies` and `objects`
// show ("Dua Una"), which belts and rings do not have.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct sysrec;
struct world_record;

struct sys_world_name {
  const world_record* world;           // a planet or moon of the system
  std::string generated;               // the generator's name
  std::optional<std::string> display;  // none for a world without display object
};

// Every planet and moon of a locked system, planets in order each followed by
// its moons. Builds the system's display objects (as the viewer does), which
// gives the worlds their display names; the generated ones are kept here.
std::vector<sys_world_name> sys_world_names(sysrec* sys);
// The same names without building the objects or touching the records:
// view_build's choices of which worlds get an object and under which parent,
// followed step by step. For a system whose objects are already built, or
// that is not generated, it asks sys_world_names.
std::vector<sys_world_name> sys_world_names_only(sysrec* sys);
// The entry of one world, or nullptr.
const sys_world_name* sys_name_of(const std::vector<sys_world_name>& names, const world_record* world);
