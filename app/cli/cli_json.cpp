// app/cli/cli_json.cpp - JSON pieces shared by the kesh-cli commands.
#include "app/cli/cli_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "universe/records.h"

cli_json cli_json_float(float v) {
  // The float's shortest decimal text, held as the double it reads as; that
  // double prints as the same short text. Should it not read back as the
  // same float, the float's exact double value is written instead.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, v);
  *res.ptr = 0;
  const double d = std::strtod(buf, nullptr);
  return static_cast<float>(d) == v ? cli_json(d) : cli_json(static_cast<double>(v));
}

cli_json cli_json_given(double v) {
  if (v == std::floor(v) && std::fabs(v) < 9e15) return cli_json(static_cast<int64_t>(v));
  return cli_json(v);
}

cli_json cli_json_vec(const vectyp& v) { return cli_json::array({v.x, v.y, v.z}); }

namespace {

template <typename T, int LO, int HI, typename F>
cli_json per_star(const rarr<T, LO, HI>& a, int32_t first, int32_t last, F conv) {
  cli_json out = cli_json::array();
  for (int32_t i = first; i <= last; ++i) out.push_back(conv(a[i]));
  return out;
}

}  // namespace

cli_json cli_json_star(const star_record& s, bool with_orbits) {
  const int32_t n = s.nstars < 1 ? 0 : s.nstars > 3 ? 3 : s.nstars;
  auto as_int = [](auto x) { return cli_json(static_cast<int64_t>(x)); };
  auto as_float = [](float x) { return cli_json_float(x); };
  cli_json j;
  j["nstars"] = s.nstars;
  j["lifecls"] = s.lifecls;
  j["kind"] = per_star(s.kind, 1, n, as_int);
  j["digit"] = per_star(s.digit, 1, n, as_int);
  j["mass"] = per_star(s.mass, 1, n, as_float);
  j["lum"] = per_star(s.lum, 1, n, as_float);
  j["efflum"] = per_star(s.efflum, 1, n, as_float);
  j["zin"] = per_star(s.zin, 1, n, as_int);
  j["zmid"] = per_star(s.zmid, 1, n, as_int);
  j["zout"] = per_star(s.zout, 1, n, as_int);
  if (with_orbits) j["npln"] = per_star(s.npln, 1, n, as_int);
  j["sep"] = per_star(s.sep, 2, n, as_int);
  if (with_orbits) {
    cli_json orbits = cli_json::array();
    for (int32_t st = 1; st <= n; ++st) {
      cli_json rows = cli_json::array();
      const int32_t np = s.npln[st] > 18 ? 18 : s.npln[st];
      for (int32_t row = 1; row <= np; ++row) rows.push_back(s.orbit[row][st]);
      orbits.push_back(rows);
    }
    j["orbit"] = orbits;
  }
  return j;
}
