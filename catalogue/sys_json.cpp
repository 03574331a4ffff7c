// catalogue/sys_json.cpp - the JSON of generated records.
#include "catalogue/sys_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "catalogue/json_text.h"
#include "universe/records.h"

double short_float(float v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, v);
  *res.ptr = 0;
  const double d = std::strtod(buf, nullptr);
  return static_cast<float>(d) == v ? d : static_cast<double>(v);
}

cli_json cli_json_float(float v) { return cli_json(short_float(v)); }

cli_json cli_json_given(double v) {
  if (v == std::floor(v) && std::fabs(v) < 9e15) return cli_json(static_cast<int64_t>(v));
  return cli_json(v);
}

cli_json cli_json_vec(const vectyp& v) { return cli_json::array({v.x, v.y, v.z}); }

namespace {

// The entries first .. last of a per-star or per-slot array.
template <typename T, int LO, int HI, typename F>
void array_of(std::string& out, const rarr<T, LO, HI>& a, int32_t first, int32_t last, F put) {
  jt_open(out, '[');
  for (int32_t i = first; i <= last; ++i) put(a[i]);
  jt_close(out, ']');
}

}  // namespace

void star_json_write(std::string& out, const star_record& s, bool with_orbits) {
  const int32_t n = s.nstars < 1 ? 0 : s.nstars > 3 ? 3 : s.nstars;
  auto as_int = [&out](auto x) { jt_int(out, static_cast<int64_t>(x)); };
  auto as_float = [&out](float x) { jt_real(out, short_float(x)); };
  auto field = [&out](const char* key, auto put) {
    jt_key(out, key);
    put();
  };
  jt_open(out, '{');
  jt_field(out, "nstars", s.nstars);
  jt_field(out, "lifecls", s.lifecls);
  field("kind", [&] { array_of(out, s.kind, 1, n, as_int); });
  field("digit", [&] { array_of(out, s.digit, 1, n, as_int); });
  field("mass", [&] { array_of(out, s.mass, 1, n, as_float); });
  field("lum", [&] { array_of(out, s.lum, 1, n, as_float); });
  field("efflum", [&] { array_of(out, s.efflum, 1, n, as_float); });
  field("zin", [&] { array_of(out, s.zin, 1, n, as_int); });
  field("zmid", [&] { array_of(out, s.zmid, 1, n, as_int); });
  field("zout", [&] { array_of(out, s.zout, 1, n, as_int); });
  if (with_orbits) field("npln", [&] { array_of(out, s.npln, 1, n, as_int); });
  field("sep", [&] { array_of(out, s.sep, 2, n, as_int); });
  if (with_orbits) {
    jt_key(out, "orbit");
    jt_open(out, '[');
    for (int32_t st = 1; st <= n; ++st) {
      jt_open(out, '[');
      const int32_t np = s.npln[st] > 18 ? 18 : s.npln[st];
      for (int32_t row = 1; row <= np; ++row) jt_num(out, s.orbit[row][st]);
      jt_close(out, ']');
    }
    jt_close(out, ']');
  }
  jt_close(out, '}');
}

cli_json cli_json_star(const star_record& s, bool with_orbits) {
  std::string text;
  star_json_write(text, s, with_orbits);
  return cli_json::parse(text);
}

namespace {

void float_field(std::string& out, const char* key, float v) {
  jt_key(out, key);
  jt_real(out, short_float(v));
}

// The world fields, in the order of the record, left open for the fields of
// a planet or moon; with its names, the display name beside the generated one.
void world_open(std::string& out, const world_record& w, const std::vector<sys_world_name>* names) {
  const sys_world_name* n = names ? sys_name_of(*names, &w) : nullptr;
  jt_open(out, '{');
  jt_key(out, "name");
  jt_str(out, n ? n->generated : w.name);
  if (names) {
    jt_key(out, "display_name");
    if (n && n->display)
      jt_str(out, *n->display);
    else
      jt_null(out);
  }
  jt_field(out, "stno", w.stno);
  jt_field(out, "diam", w.diam);
  jt_field(out, "dens", w.dens);
  jt_field(out, "ml", w.ml);
  float_field(out, "mass", w.mass);
  float_field(out, "grav", w.grav);
  float_field(out, "vesc", w.vesc);
  float_field(out, "atmret", w.atmret);
  jt_field(out, "comp", w.comp);
  jt_field(out, "atmcls", w.atmcls);
  jt_field(out, "orbm", w.orbm);
  jt_field(out, "orbit", w.orbit);
  float_field(out, "press", w.press);
  jt_field(out, "flags", w.flags);
  jt_field(out, "typ", w.typ);
  jt_field(out, "wkind", w.wkind);
  jt_field(out, "water", w.water);
  jt_field(out, "ice", w.ice);
  jt_field(out, "cloud", w.cloud);
  jt_field(out, "albedo", w.albedo);
  jt_field(out, "temp", w.temp);
  jt_field(out, "tilt", w.tilt);
  jt_field(out, "incl", w.incl);
  jt_field(out, "ecc", w.ecc);
  jt_field(out, "argp", w.argp);
  jt_field(out, "node", w.node);
  jt_field(out, "rot", w.rot);
  auto as_int = [&out](auto x) { jt_int(out, static_cast<int64_t>(x)); };
  jt_key(out, "mineral");
  array_of(out, w.mineral, 1, 5, as_int);
  jt_field(out, "seed", w.seed);
  jt_key(out, "dice");
  array_of(out, w.dice, 1, 95, as_int);
  jt_field(out, "life", w.life);
}

void planet_write(std::string& out, const planet_record& p, const std::vector<sys_world_name>* names) {
  world_open(out, p, names);
  jt_field(out, "nmoons", p.nmoons);
  jt_key(out, "unusual");
  jt_open(out, '[');
  for (int32_t k = 1; k <= unusual_count; ++k)
    if (unusual_test(p.unusual, k)) jt_num(out, k);
  jt_close(out, ']');
  jt_key(out, "moons");
  jt_open(out, '[');
  for (const moon_record& m : p.moons) {
    world_open(out, m, names);
    jt_field(out, "plnidx", m.plnidx);
    jt_field(out, "orbk", m.orbk);
    jt_close(out, '}');
  }
  jt_close(out, ']');
  jt_close(out, '}');
}

}  // namespace

std::string sys_json_line(const sysrec& sys, const std::vector<sys_world_name>* names) {
  std::string out;
  out.reserve(4096 + sys.plns.size() * 1024);
  jt_open(out, '{');
  jt_key(out, "name");
  jt_str(out, sys.name);
  jt_field(out, "id", sys.id);
  jt_key(out, "pos");
  jt_open(out, '[');
  jt_num(out, sys.pos.x);
  jt_num(out, sys.pos.y);
  jt_num(out, sys.pos.z);
  jt_close(out, ']');
  jt_key(out, "node");
  jt_str(out, sys.node ? std::string_view(sys.node->name) : std::string_view());
  jt_key(out, "star");
  star_json_write(out, sys.star, true);
  jt_field(out, "plncnt", sys.plncnt);
  jt_field(out, "pmcnt", sys.pmcnt);
  jt_field(out, "bodycnt", sys.bodycnt);
  jt_field(out, "starcnt", sys.starcnt);
  jt_key(out, "planets");
  jt_open(out, '[');
  for (const planet_record& p : sys.plns) planet_write(out, p, names);
  jt_close(out, ']');
  jt_close(out, '}');
  return out;
}

std::string sys_json_text(sysrec& sys) {
  const std::vector<sys_world_name> names = sys_world_names(&sys);
  std::string text = sys_json_line(sys, &names);
  // Building the objects gave the shown worlds their display names; the
  // records go on with the generated ones.
  for (const sys_world_name& n : names) const_cast<world_record*>(n.world)->name = n.generated;
  return text;
}
