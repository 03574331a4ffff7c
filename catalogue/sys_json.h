// catalogue/sys_json.h - the JSON of generated records, as kesh-cli writes them
// and the catalogues store them: reals written so that their text parses back
// to exactly the stored value, the star record, and the whole object of a
// locked system (its canonical text, which region digests are made of).
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/maths.h"
#include "search/world_names.h"

struct star_record;
struct sysrec;

using cli_json = nlohmann::ordered_json;  // keys in the order written

// A 32-bit real as the double its shortest text reads as (the float's own
// value should that text not read back as the same float): printed
// shortest, it gives that text, and it converts back to exactly v.
double short_float(float v);
// A 32-bit real: the shortest text that reads back as the same float.
cli_json cli_json_float(float v);
// A 64-bit real given by the user (a radius, a jump): a whole value as an
// integer (10, not 10.0), any other as the double.
cli_json cli_json_given(double v);
// Three 64-bit reals [x, y, z].
cli_json cli_json_vec(const vectyp& v);
// The star record object: nstars, lifecls, the per-star arrays kind,
// description (what the kind is: "main sequence", "white dwarf"), digit, mass, lum, efflum, zin, zmid, zout (nstars entries each), sep (positions
// 2 .. nstars); with_orbits adds npln and orbit (per star its first npln rows).
// Appended to `out` as text, or as the library's object.
void star_json_write(std::string& out, const star_record& s, bool with_orbits);
cli_json cli_json_star(const star_record& s, bool with_orbits);
// The object of a locked system, on one line without the line end: name, id,
// pos, node, star (with orbits), the counts and the planets with their
// moons, every world field; with `names`, each world's generated `name` and
// its `display_name` (null for a world without display object).
std::string sys_json_line(const sysrec& sys, const std::vector<sys_world_name>* names = nullptr);
// Its canonical text, as `kesh-cli system --json` writes it (display names
// included, learnt without building the display objects); the worlds keep
// their generated names.
// With `display`, also each world's display name there ("" for none), in the
// order of sys_world_names.
std::string sys_json_text(sysrec& sys, std::vector<std::string>* display = nullptr);
