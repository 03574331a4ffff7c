// search/near_item.h - one system of a neighbourhood search's answer, and
// the answer's order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/maths.h"

// One system of the answer, copied out of the tree (whose sectors the search
// gives back as it goes).
struct near_item {
  std::string code;                 // the system's name
  vectyp pos;                       // galaxy units
  double dist{};                    // light years
  uint8_t nstars{};
  uint8_t primary{};                // kind of the primary star
  bool habitable{};                 // has a habitable world; set only when asked for
  std::vector<std::string> worlds;  // display names of the passing worlds; empty without a filter
  std::vector<uint8_t> world_types; // their types (world_record.typ), in the same order
};

// Nearest first, ties by code.
bool near_item_before(const near_item& a, const near_item& b);
