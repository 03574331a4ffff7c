// generation/star_names.h - the vocabulary of stars and worlds: the names of
// the star kinds, world types, atmosphere compositions, pressure classes,
// water forms and unusual characteristics, and the asteroid-belt widths.
// Every table is indexed from 1 by the stored 8-bit value (no range check:
// the generators only store values in range).
#pragma once
#include <string>

#include "universe/records.h"

// Star kinds 1 .. 22; 20 and 21 are report headings, 14 is empty.
inline constexpr rarr<const char*, 1, 22> kind_names = {{
    "A",                               // 1
    "M",                               // 2
    "F",                               // 3
    "F",                               // 4
    "G",                               // 5
    "K",                               // 6
    "M",                               // 7
    "M",                               // 8
    "F",                               // 9
    "M",                               // 10
    "B",                               // 11
    "M",                               // 12
    "O",                               // 13
    "",                                // 14
    "Nebula",                          // 15
    "Pulsar",                          // 16
    "Black hole",                      // 17
    "Quasar",                          // 18
    "Ion storms",                      // 19
    "Primary Star Characteristics",    // 20
    "Companion Star Characteristics",  // 21
    "Space Rift",                      // 22
}};

// What a star of each kind is, read from the kind's mass and luminosity
// (docs/codes.md has the table): a luminosity class for the kinds with a
// spectral letter (luminosity below 100 the Sun's: main sequence, 100 ..
// 10000: giant, 10000 .. 100000: supergiant, more: hypergiant, by the
// kind's faintest star; 0.8 solar masses at 0.001 the Sun's light: white
// dwarf), the others by name; "" for 14, 20 and 21, which no star is.
inline constexpr rarr<const char*, 1, 22> kind_descriptions = {{
    "giant",          // 1 A: 11.3 .. 14 solar masses, 760 .. 2200 L
    "giant",          // 2 M: 6.3 .. 9.09, 470 .. 668
    "main sequence",  // 3 F
    "main sequence",  // 4 F
    "main sequence",  // 5 G
    "main sequence",  // 6 K
    "main sequence",  // 7 M
    "main sequence",  // 8 M
    "white dwarf",    // 9 F: 0.8, 0.001
    "supergiant",     // 10 M: 16 .. 25, 46000 .. 52750
    "supergiant",     // 11 B: 14.7 .. 30, 18800 .. 170000
    "hypergiant",     // 12 M: 20 .. 29, 117000 .. 138600
    "hypergiant",     // 13 O: 30 .. 57, 200000 .. 470000
    "",               // 14
    "nebula",         // 15
    "pulsar",         // 16
    "black hole",     // 17
    "quasar",         // 18
    "ion storms",     // 19
    "",               // 20
    "",               // 21
    "space rift",     // 22
}};

// The description of a star kind; "" for a kind out of range.
inline const char* star_description(int32_t kind) {
  return kind >= kind_descriptions.lo && kind <= kind_descriptions.hi ? kind_descriptions[kind] : "";
}

// World types 1 .. 23 (`world_record.typ`).
inline constexpr rarr<const char*, 1, 23> type_names = {{
    "Ice Ball",       // 1
    "Rock",           // 2
    "Gas Giant",      // 3
    "Hot House",      // 4
    "Failed Core",    // 5
    "Asteroid Belt",  // 6
    "Chunk",          // 7
    "Arid",           // 8
    "Steppe",         // 9
    "Terran",         // 10
    "Jungle",         // 11
    "Ocean",          // 12
    "Desert",         // 13
    "Glacier",        // 14
    "Nickel-Iron",    // 15
    "Stony",          // 16
    "Carbonaceous",   // 17
    "Icy",            // 18
    "Ring",           // 19
    "Brown Dwarf",    // 20
    "Post Garden",    // 21
    "Pre Garden",     // 22
    "Tundra",         // 23
}};

// Atmosphere compositions 1 .. 21 (`world_record.comp`).
inline constexpr rarr<const char*, 1, 21> comp_names = {{
    "None",                                // 1
    "Nitrogen/Oxygen",                     // 2
    "Carbon Dioxyde",                      // 3
    "Nitrogen",                            // 4
    "Chlorine",                            // 5
    "Methane/Ammonia/Hydrogen",            // 6
    "Ammonia",                             // 7
    "Methane",                             // 8
    "Hydrogen Peroxyde/Nitrogen",          // 9
    "Exotic",                              // 10
    "Carbon Dioxyde/Sulfur Dioxyde",       // 11
    "Nitrogen/Chlorine",                   // 12
    "Nitric Acid/Carbon Dioxyde",          // 13
    "Hydrogen Peroxyde/Hydrogen Sulfide",  // 14
    "Nitrogen/Carbon Dioxyde",             // 15
    "Methane/Ammonia",                     // 16
    "Chlorine/Carbon Dioxyde",             // 17
    "Chlorine/Disulfur Dichloride",        // 18
    "Nitrogen/Sulfuric Acid",              // 19
    "Hydrogen",                            // 20
    "Methane/Water Vapor",                 // 21
}};

// Pressure classes 1 .. 6 (`world_record.atmcls`).
inline constexpr rarr<const char*, 1, 6> atm_names = {{
    "Massive",    // 1
    "Dense",      // 2
    "Standard",   // 3
    "Thin",       // 4
    "Very thin",  // 5
    "Vacuum",     // 6
}};

// Water forms 1 .. 6 (`world_record.wkind`).
inline constexpr rarr<const char*, 1, 6> water_names = {{
    "None",        // 1
    "Rare Ice",    // 2
    "Ice",         // 3
    "Crystals",    // 4
    "Oceans",      // 5
    "Ice Sheets",  // 6
}};

// Unusual characteristics 1 .. 37.
inline constexpr rarr<const char*, 1, 37> unusual_names = {{
    "Extreme Vulcanism",     // 1
    "Atmos. Contaminants",   // 2
    "Meteors Storms",        // 3
    "High Radiation Level",  // 4
    "Violent Storms",        // 5
    "Microbes",              // 6
    "Orbital Conjunction",   // 7
    "Rugged Terrain",        // 8
    "Retrograde Rotation",   // 9
    "Unstable Climate",      // 10
    "Orbital Eccentricity",  // 11
    "Unstable World",        // 12
    "Strong Magnetic Field", // 13
    "Cloud Cover",           // 14
    "No Axial Tilt",         // 15
    "High Tides",            // 16
    "Tidal Lock",            // 17
    "Extreme Axial Tilt",    // 18
    "Int. Lifeforms",        // 19
    "Semi-Int. Lifeforms",   // 20
    "High Humidity",         // 21
    "Low Humidity",          // 22
    "Corrosive Atmosphere",  // 23
    "Insidious Atmosphere",  // 24
    "Twin World",            // 25
    "Roche World",           // 26
    "Climatic Vortex",       // 27
    "Alien artifacts",       // 28
    "Recent city ruins",     // 29
    "Remains of dead civ.",  // 30
    "Space cemetery",        // 31
    "Wonder of the galaxy",  // 32
    "Holy site",             // 33
    "Proto-organisms",       // 34
    "Primitive Lifeforms",   // 35
    "High population",       // 36
    "Terraformed",           // 37
}};

// Asteroid-belt width in AU by the size class a belt keeps in `diam` (1 .. 11).
inline constexpr rarr<double, 1, 11> belt_width = {{
    0.01,  // 1
    0.05,  // 2
    0.1,   // 3
    0.1,   // 4
    0.5,   // 5
    0.5,   // 6
    1.0,   // 7
    1.5,   // 8
    2.0,   // 9
    5.0,   // 10
    10.0,  // 11
}};

// The class of star `s` (1 .. 3) of a system as people write it: the
// spectral kinds with their subclass digit ("G2", "M5"), the others by name
// alone ("Black hole", "Nebula"); "" for a kind out of range.
inline std::string star_class_text(const star_record& st, int32_t s) {
  const uint8_t k = st.kind[s];
  if (k < kind_names.lo || k > kind_names.hi) return std::string();
  if (k <= 13) return std::string(kind_names[k]) + std::to_string(st.digit[s]);
  return kind_names[k];
}

// The class with the description, as a person reads it: "M6 main sequence",
// "F0 white dwarf", and the kinds without a letter by name alone ("Black hole").
inline std::string star_described_text(const star_record& st, int32_t s) {
  const std::string cls = star_class_text(st, s);
  if (st.kind[s] > 13 || cls.empty()) return cls;
  return cls + " " + star_description(st.kind[s]);
}
