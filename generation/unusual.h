// generation/unusual.h - the unusual characteristics of a planet (volcanism,
// storms, radiation, humidity, relics ...), its habitability score and its
// life level. Runs once per planet, after every other characteristic.
#pragma once
#include <cstdint>

#include "universe/records.h"

// Life levels of `world_record.life`.
enum life_level : int32_t {
  life_none = 0,
  life_proto = 1,       // proto-organisms
  life_primitive = 2,   // primitive life
  life_semi_int = 3,    // semi-intelligent life
  life_intelligent = 4, // intelligent life
};

// The habitability score a world type adds (Terran family, Failed Core,
// Desert, Glacier, Pre Garden; every other type -200).
int32_t unusual_type_score(uint8_t typ);

// Sets the five `unusual` bytes and `life`, and may change `comp` (volcanic
// contaminants). d is the planet's greatest day warming in kelvin. Returns
// the final score. Bits 25 (Twin World) and 26 (Roche World) are left to the
// moon generator.
int32_t world_unusual(planet_record& p, int32_t d);
