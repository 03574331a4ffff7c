// app/cli/cli_json.h - JSON pieces shared by the kesh-cli commands. Reals are
// written so that their text parses back to exactly the stored value.
#pragma once
#include <nlohmann/json.hpp>

#include "base/maths.h"

struct star_record;

using cli_json = nlohmann::ordered_json;  // keys in the order written

// A 32-bit real: the shortest text that reads back as the same float.
cli_json cli_json_float(float v);
// A 64-bit real given by the user (a radius, a jump): a whole value as an
// integer (10, not 10.0), any other as the double.
cli_json cli_json_given(double v);
// Three 64-bit reals [x, y, z].
cli_json cli_json_vec(const vectyp& v);
// The star record object: nstars, lifecls, the per-star arrays kind, digit,
// mass, lum, efflum, zin, zmid, zout (nstars entries each), sep (positions
// 2 .. nstars); with_orbits adds npln and orbit (per star its first npln rows).
cli_json cli_json_star(const star_record& s, bool with_orbits);
