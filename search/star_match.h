// search/star_match.h - what a system's stars must be for a search to keep
// it: how many there are, and a star of a class or a description.
#pragma once
#include <cstdint>
#include <string>

struct star_record;

// Conditions on a system's stars; with none set every system passes.
// `letter`, `digit` and `description` hold together for one star.
struct star_match {
  int32_t stars = 0;                  // exactly this many stars (1 .. 3); 0: any
  char letter = 0;                    // a star of this spectral letter; 0: any
  int32_t digit = -1;                 // of this subclass 0 .. 9; -1: any
  const char* description = nullptr;  // a star so described (star_description's text); null: any
};

// True when at least one condition is set.
bool star_match_set(const star_match& m);
// True when the system's stars (the star record of its star field) pass.
bool star_match_passes(const star_match& m, const star_record& star);
// The description named `name`, ASCII case ignored ("Black hole", "white
// dwarf"), as star_description gives it; null for a name no kind has.
const char* star_description_named(const std::string& name);
// Every description, each once, in kind order (for messages and menus).
const char* const* star_description_list(int32_t* count);
