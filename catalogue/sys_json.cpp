// catalogue/sys_json.cpp - the JSON of generated records.
#include "catalogue/sys_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "catalogue/json_text.h"
#include "generation/star_names.h"
#include "universe/records.h"

double short_float(float v) {
  // Zero, a quarter of a catalogue's reals, is its own shortest text ("0" or
  // "-0"), read back as the same zero.
  if (v == 0) return static_cast<double>(v);
  // from_chars rounds correctly, as strtod does, and is several times faster.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  double d = 0;
  if (std::from_chars(buf, res.ptr, d).ec != std::errc()) return static_cast<double>(v);
  return static_cast<float>(d) == v ? d : static_cast<double>(v);
}

// A 32-bit real as a JSON number whose shortest double text is the float's shortest text.
cli_json cli_json_float(float v) { return cli_json(short_float(v)); }

cli_json cli_json_given(double v) {
  // A whole value below 9e15 in magnitude, which is under 2^53, converts to int64_t exactly, so
  // 10.0 is written as 10 while 2.5 stays a double. NaN fails the floor test and infinity fails
  // the bound, so both stay doubles.
  if (v == std::floor(v) && std::fabs(v) < 9e15) return cli_json(static_cast<int64_t>(v));
  return cli_json(v);
}

cli_json cli_json_vec(const vectyp& v) { return cli_json::array({v.x, v.y, v.z}); }

namespace {

// The entries first .. last of a per-star or per-slot array, as whole numbers.
template <typename T, int LO, int HI>
void int_array(jt_writer& w, const rarr<T, LO, HI>& a, int32_t first, int32_t last) {
  // For first greater than last, as sep is for a single star, the loop does not run and the array
  // is "[]".
  jt_ch(w, '[');
  for (int32_t i = first; i <= last; ++i) {
    if (i > first) jt_ch(w, ',');
    jt_wint(w, static_cast<int64_t>(a[i]));
  }
  jt_ch(w, ']');
}

template <typename T, int LO, int HI>
void float_array(jt_writer& w, const rarr<T, LO, HI>& a, int32_t first, int32_t last) {
  jt_ch(w, '[');
  for (int32_t i = first; i <= last; ++i) {
    if (i > first) jt_ch(w, ',');
    jt_wreal(w, short_float(a[i]));
  }
  jt_ch(w, ']');
}

// The 95 dice (1 .. 6 as rolled, any value written in full), one pass.
void dice_array(jt_writer& w, const rarr<uint16_t, 1, 100>& dice) {
  // Room for the worst case: '[' plus 95 entries of at most five digits (a uint16_t) and a comma
  // each. The raw writes through w.p below rely on this room.
  jt_need(w, 2 + 95 * 7);
  char* p = w.p;
  *p++ = '[';
  for (int32_t i = 1; i <= 95; ++i) {
    const uint16_t v = dice[i];
    // A rolled die, 1 .. 6, is one character; any larger value takes the general conversion.
    if (v < 10) *p++ = static_cast<char>('0' + v);
    else p = jt_u64_chars(p, v);
    *p++ = ',';
  }
  // The loop always writes 95 entries, so the last character is a comma, which becomes the closing
  // bracket.
  p[-1] = ']';
  w.p = p;
}

void star_write(jt_writer& w, const star_record& s, bool with_orbits) {
  // Clamped to 0 .. 3 entries per array. nstars itself is written as stored, so nstars 5 gives 3
  // entries and 0 or a negative count gives empty arrays.
  const int32_t n = s.nstars < 1 ? 0 : s.nstars > 3 ? 3 : s.nstars;
  jt_lit(w, "{\"nstars\":");
  jt_wnum(w, s.nstars);
  jt_lit(w, ",\"lifecls\":");
  jt_wnum(w, s.lifecls);
  jt_lit(w, ",\"kind\":");
  int_array(w, s.kind, 1, n);
  jt_lit(w, ",\"description\":[");
  for (int32_t i = 1; i <= n; ++i) {
    if (i > 1) jt_ch(w, ',');
    jt_wstr(w, star_description(s.kind[i]));
  }
  jt_lit(w, "],\"digit\":");
  int_array(w, s.digit, 1, n);
  jt_lit(w, ",\"mass\":");
  float_array(w, s.mass, 1, n);
  jt_lit(w, ",\"lum\":");
  float_array(w, s.lum, 1, n);
  jt_lit(w, ",\"efflum\":");
  float_array(w, s.efflum, 1, n);
  jt_lit(w, ",\"zin\":");
  int_array(w, s.zin, 1, n);
  jt_lit(w, ",\"zmid\":");
  int_array(w, s.zmid, 1, n);
  jt_lit(w, ",\"zout\":");
  int_array(w, s.zout, 1, n);
  if (with_orbits) {
    jt_lit(w, ",\"npln\":");
    int_array(w, s.npln, 1, n);
  }
  jt_lit(w, ",\"sep\":");
  // Separations start at the second star: with n of 1 the array is empty, with 3 it holds sep[2]
  // and sep[3].
  int_array(w, s.sep, 2, n);
  if (with_orbits) {
    jt_lit(w, ",\"orbit\":[");
    for (int32_t st = 1; st <= n; ++st) {
      if (st > 1) jt_ch(w, ',');
      jt_ch(w, '[');
      // At most 18 rows per star. The orbit table is indexed row first, star second.
      const int32_t np = s.npln[st] > 18 ? 18 : s.npln[st];
      for (int32_t row = 1; row <= np; ++row) {
        if (row > 1) jt_ch(w, ',');
        jt_wnum(w, s.orbit[row][st]);
      }
      jt_ch(w, ']');
    }
    jt_ch(w, ']');
  }
  jt_ch(w, '}');
}

}  // namespace

void star_json_write(std::string& out, const star_record& s, bool with_orbits) {
  // When appending after an earlier value, a comma separates them. None is added to an empty
  // string or right after an opening brace, bracket or colon.
  if (!out.empty() && out.back() != '{' && out.back() != '[' && out.back() != ':') out += ',';
  jt_writer w;
  jt_begin(w, out);
  star_write(w, s, with_orbits);
  jt_end(w);
}

cli_json cli_json_star(const star_record& s, bool with_orbits) {
  std::string text;
  star_json_write(text, s, with_orbits);
  // The text is parsed back so both forms carry the same numbers, including the short_float reals.
  return cli_json::parse(text);
}

namespace {

// The world fields, in the order of the record, left open for the fields of
// a planet or moon; with its names, the display name beside the generated one.
void world_open(jt_writer& w, const world_record& r, const std::vector<sys_world_name>* names) {
  // A world missing from `names` keeps the record's own name. Its display_name, when names are
  // given, is null.
  const sys_world_name* n = names ? sys_name_of(*names, &r) : nullptr;
  jt_lit(w, "{\"name\":");
  jt_wstr(w, n ? n->generated : r.name);
  // Without `names` the key is left out altogether, not written as null.
  if (names) {
    jt_lit(w, ",\"display_name\":");
    if (n && n->display)
      jt_wstr(w, *n->display);
    else
      jt_lit(w, "null");
  }
  jt_lit(w, ",\"stno\":");
  jt_wnum(w, r.stno);
  jt_lit(w, ",\"diam\":");
  jt_wnum(w, r.diam);
  jt_lit(w, ",\"dens\":");
  jt_wnum(w, r.dens);
  jt_lit(w, ",\"ml\":");
  jt_wnum(w, r.ml);
  jt_lit(w, ",\"mass\":");
  jt_wreal(w, short_float(r.mass));
  jt_lit(w, ",\"grav\":");
  jt_wreal(w, short_float(r.grav));
  jt_lit(w, ",\"vesc\":");
  jt_wreal(w, short_float(r.vesc));
  jt_lit(w, ",\"atmret\":");
  jt_wreal(w, short_float(r.atmret));
  jt_lit(w, ",\"comp\":");
  jt_wnum(w, r.comp);
  jt_lit(w, ",\"atmcls\":");
  jt_wnum(w, r.atmcls);
  jt_lit(w, ",\"orbm\":");
  jt_wnum(w, r.orbm);
  jt_lit(w, ",\"orbit\":");
  jt_wnum(w, r.orbit);
  jt_lit(w, ",\"press\":");
  jt_wreal(w, short_float(r.press));
  jt_lit(w, ",\"flags\":");
  jt_wnum(w, r.flags);
  jt_lit(w, ",\"typ\":");
  jt_wnum(w, r.typ);
  jt_lit(w, ",\"wkind\":");
  jt_wnum(w, r.wkind);
  jt_lit(w, ",\"water\":");
  jt_wnum(w, r.water);
  jt_lit(w, ",\"ice\":");
  jt_wnum(w, r.ice);
  jt_lit(w, ",\"cloud\":");
  jt_wnum(w, r.cloud);
  jt_lit(w, ",\"albedo\":");
  jt_wnum(w, r.albedo);
  jt_lit(w, ",\"temp\":");
  jt_wnum(w, r.temp);
  jt_lit(w, ",\"tilt\":");
  jt_wnum(w, r.tilt);
  jt_lit(w, ",\"incl\":");
  jt_wnum(w, r.incl);
  jt_lit(w, ",\"ecc\":");
  jt_wnum(w, r.ecc);
  jt_lit(w, ",\"argp\":");
  jt_wnum(w, r.argp);
  jt_lit(w, ",\"node\":");
  jt_wnum(w, r.node);
  jt_lit(w, ",\"rot\":");
  jt_wnum(w, r.rot);
  jt_lit(w, ",\"mineral\":");
  int_array(w, r.mineral, 1, 5);
  jt_lit(w, ",\"seed\":");
  jt_wnum(w, r.seed);
  jt_lit(w, ",\"dice\":");
  dice_array(w, r.dice);
  jt_lit(w, ",\"life\":");
  jt_wnum(w, r.life);
}

// world_open leaves the object open. The planet's fields follow, and each moon is opened the same
// way and closed with its own brace. The final "]}" closes the moons array and then the planet.
void planet_write(jt_writer& w, const planet_record& p, const std::vector<sys_world_name>* names) {
  world_open(w, p, names);
  jt_lit(w, ",\"nmoons\":");
  jt_wnum(w, p.nmoons);
  jt_lit(w, ",\"unusual\":[");
  bool first = true;
  // Unusual features are written as the list of flag numbers k that are set, e.g. [2,5], not as
  // the stored bits.
  for (int32_t k = 1; k <= unusual_count; ++k)
    if (unusual_test(p.unusual, k)) {
      if (!first) jt_ch(w, ',');
      first = false;
      jt_wnum(w, k);
    }
  jt_lit(w, "],\"moons\":[");
  for (size_t i = 0; i < p.moons.size(); ++i) {
    const moon_record& m = p.moons[i];
    if (i) jt_ch(w, ',');
    world_open(w, m, names);
    jt_lit(w, ",\"plnidx\":");
    jt_wnum(w, m.plnidx);
    jt_lit(w, ",\"orbk\":");
    jt_wnum(w, m.orbk);
    jt_ch(w, '}');
  }
  jt_lit(w, "]}");
}

}  // namespace

std::string sys_json_line(const sysrec& sys, const std::vector<sys_world_name>* names) {
  std::string out;
  // About 700 bytes a world: one growth at most.
  out.reserve(2048 + static_cast<size_t>(sys.pmcnt > 0 ? sys.pmcnt : 0) * 1024);
  jt_writer w;
  jt_begin(w, out);
  jt_lit(w, "{\"name\":");
  jt_wstr(w, sys.name);
  jt_lit(w, ",\"id\":");
  jt_wnum(w, sys.id);
  jt_lit(w, ",\"pos\":[");
  jt_wnum(w, sys.pos.x);
  jt_ch(w, ',');
  jt_wnum(w, sys.pos.y);
  jt_ch(w, ',');
  jt_wnum(w, sys.pos.z);
  jt_lit(w, "],\"node\":");
  // A system without a node writes the empty string.
  jt_wstr(w, sys.node ? std::string_view(sys.node->name) : std::string_view());
  jt_lit(w, ",\"star\":");
  star_write(w, sys.star, true);
  jt_lit(w, ",\"plncnt\":");
  jt_wnum(w, sys.plncnt);
  jt_lit(w, ",\"pmcnt\":");
  jt_wnum(w, sys.pmcnt);
  jt_lit(w, ",\"bodycnt\":");
  jt_wnum(w, sys.bodycnt);
  jt_lit(w, ",\"starcnt\":");
  jt_wnum(w, sys.starcnt);
  jt_lit(w, ",\"planets\":[");
  for (size_t i = 0; i < sys.plns.size(); ++i) {
    if (i) jt_ch(w, ',');
    planet_write(w, sys.plns[i], names);
  }
  jt_lit(w, "]}");
  jt_end(w);
  return out;
}

std::string sys_json_text(sysrec& sys, std::vector<std::string>* display) {
  // Read before the names are gathered. It decides whether the records' names must be set back
  // afterwards.
  const bool built = sys.vis;
  const std::vector<sys_world_name> names = sys_world_names_only(&sys);
  std::string text = sys_json_line(sys, &names);
  if (display)
    for (const sys_world_name& n : names) display->push_back(n.display ? *n.display : std::string());
  // Objects built before gave the shown worlds their display names; the
  // records go on with the generated ones.
  if (built)
    for (const sys_world_name& n : names) const_cast<world_record*>(n.world)->name = n.generated;
  // The text was made with the generated and display names side by side. Each record's name now
  // holds the generated one, whatever it held before.
  return text;
}
