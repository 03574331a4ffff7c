// catalogue/catalogue_rows.cpp - the catalogue's tables and the rows of a system.
#include "catalogue/catalogue_rows.h"

#include "base/maths.h"
#include "generation/star_names.h"
#include "catalogue/catalogue.h"
#include "catalogue/json_text.h"
#include "catalogue/sys_json.h"
#include "view/objects.h"

namespace {

constexpr double metres_per_unit = 18921600000000.0;  // one galaxy unit

const cat_table tables[cat_table_count] = {
    {"systems",
     {{"code", "TEXT"},         {"node", "TEXT"},       {"idx", "INTEGER"},    {"id", "INTEGER"},
      {"x", "REAL"},            {"y", "REAL"},          {"z", "REAL"},         {"x_ly", "REAL"},
      {"y_ly", "REAL"},         {"z_ly", "REAL"},       {"nstars", "INTEGER"}, {"lifecls", "INTEGER"},
      {"primary_class", "TEXT"}, {"plncnt", "INTEGER"}, {"pmcnt", "INTEGER"},  {"bodycnt", "INTEGER"},
      {"starcnt", "INTEGER"}},
     "code",
     {"node", "primary_class"}},
    {"stars",
     {{"code", "TEXT"},     {"star", "INTEGER"},  {"kind", "INTEGER"},  {"kind_name", "TEXT"},
      {"digit", "INTEGER"}, {"class", "TEXT"},    {"description", "TEXT"}, {"mass", "REAL"},
      {"lum", "REAL"},      {"efflum", "REAL"},   {"zin", "INTEGER"},  {"zmid", "INTEGER"},
      {"zout", "INTEGER"},  {"zin_au", "REAL"},   {"zmid_au", "REAL"}, {"zout_au", "REAL"},
      {"sep", "INTEGER"},   {"sep_au", "REAL"},   {"npln", "INTEGER"}, {"orbits", "TEXT"},
      {"display_name", "TEXT"}},
     "code, star",
     {"kind, digit", "class", "description"}},
    {"bodies",
     {{"code", "TEXT"},         {"pln", "INTEGER"},     {"moon", "INTEGER"},
      {"kind", "TEXT"},         {"name", "TEXT"},       {"stno", "INTEGER"},
      {"diam", "INTEGER"},      {"dens", "INTEGER"},    {"ml", "INTEGER"},
      {"mass", "REAL"},         {"grav", "REAL"},       {"vesc", "REAL"},
      {"atmret", "REAL"},       {"comp", "INTEGER"},    {"atmcls", "INTEGER"},
      {"orbm", "REAL"},         {"orbit", "INTEGER"},   {"press", "REAL"},
      {"flags", "INTEGER"},     {"typ", "INTEGER"},     {"wkind", "INTEGER"},
      {"water", "INTEGER"},     {"ice", "INTEGER"},     {"cloud", "INTEGER"},
      {"albedo", "INTEGER"},    {"temp", "INTEGER"},    {"tilt", "INTEGER"},
      {"incl", "INTEGER"},      {"ecc", "INTEGER"},     {"argp", "INTEGER"},
      {"node", "INTEGER"},      {"rot", "INTEGER"},     {"mineral1", "INTEGER"},
      {"mineral2", "INTEGER"},  {"mineral3", "INTEGER"}, {"mineral4", "INTEGER"},
      {"mineral5", "INTEGER"},  {"seed", "INTEGER"},    {"dice", "TEXT"},
      {"life", "INTEGER"},      {"nmoons", "INTEGER"},  {"unusual", "TEXT"},
      {"plnidx", "INTEGER"},    {"orbk", "INTEGER"},    {"type_name", "TEXT"},
      {"comp_name", "TEXT"},    {"atm_name", "TEXT"},   {"water_name", "TEXT"},
      {"dens_earth", "REAL"},   {"ecc_real", "REAL"},   {"orbit_au", "REAL"},
      {"orbm_km", "REAL"},      {"orbk_km", "INTEGER"}, {"belt_width_au", "REAL"},
      {"icy_core", "INTEGER"},  {"tidal_lock", "INTEGER"}, {"tainted_water", "INTEGER"},
      {"unusual_names", "TEXT"}, {"display_name", "TEXT"}},
     "code, pln, moon",
     {"typ", "wkind, typ", "life", "temp"}},
    {"meta", {{"key", "TEXT"}, {"value", "TEXT"}}, "key", {}},
};

cat_value vnull() { return cat_value{}; }
cat_value vint(int64_t i) {
  cat_value v;
  v.kind = cat_value::int_v;
  v.i = i;
  return v;
}
cat_value vreal(double r) {
  cat_value v;
  v.kind = cat_value::real_v;
  v.r = r;
  return v;
}
cat_value vfloat(float f) { return vreal(short_float(f)); }
cat_value vtext(std::string t) {
  cat_value v;
  v.kind = cat_value::text_v;
  v.t = std::move(t);
  return v;
}

// Stored as tenths of an AU: the AU as a real (exact to the tenth's double).
double tenths(int32_t v) { return static_cast<double>(v) / 10.0; }

// The dice, comma-separated.
std::string joined_dice(const rarr<uint16_t, 1, 100>& a) {
  char buf[95 * 6];
  char* p = buf;
  for (int32_t i = 1; i <= 95; ++i) {
    p = jt_u64_chars(p, a[i]);
    *p++ = ',';
  }
  return std::string(buf, p - 1);
}

bool is_belt(uint8_t typ) { return typ >= wt_nickel_iron && typ <= wt_icy; }

const char* name_or_empty(const char* const* table, int32_t lo, int32_t hi, int32_t v) {
  return v >= lo && v <= hi ? table[v - lo] : "";
}

// The world fields and their readable forms; `planet` or `moon` adds its own.
cat_row body_row(const std::string& code, int32_t pln, int32_t moon, const world_record& w,
                 const planet_record* planet, const moon_record* mn, const std::string* display) {
  cat_row r;
  r.reserve(59);
  r.push_back(vtext(code));
  r.push_back(vint(pln));
  r.push_back(vint(moon));
  r.push_back(vtext(mn ? "moon" : is_belt(w.typ) ? "belt" : "planet"));
  r.push_back(vtext(w.name));
  r.push_back(vint(w.stno));
  r.push_back(vint(w.diam));
  r.push_back(vint(w.dens));
  r.push_back(vint(w.ml));
  r.push_back(vfloat(w.mass));
  r.push_back(vfloat(w.grav));
  r.push_back(vfloat(w.vesc));
  r.push_back(vfloat(w.atmret));
  r.push_back(vint(w.comp));
  r.push_back(vint(w.atmcls));
  r.push_back(vreal(w.orbm));
  r.push_back(vint(w.orbit));
  r.push_back(vfloat(w.press));
  r.push_back(vint(w.flags));
  r.push_back(vint(w.typ));
  r.push_back(vint(w.wkind));
  r.push_back(vint(w.water));
  r.push_back(vint(w.ice));
  r.push_back(vint(w.cloud));
  r.push_back(vint(w.albedo));
  r.push_back(vint(w.temp));
  r.push_back(vint(w.tilt));
  r.push_back(vint(w.incl));
  r.push_back(vint(w.ecc));
  r.push_back(vint(w.argp));
  r.push_back(vint(w.node));
  r.push_back(vint(w.rot));
  for (int32_t i = 1; i <= 5; ++i) r.push_back(vint(w.mineral[i]));
  r.push_back(vint(w.seed));
  r.push_back(vtext(joined_dice(w.dice)));
  r.push_back(vint(w.life));
  std::string unusual, unusual_text;
  if (planet) {
    r.push_back(vint(planet->nmoons));
    for (int32_t k = 1; k <= unusual_count; ++k) {
      if (!unusual_test(planet->unusual, k)) continue;
      if (!unusual.empty()) {
        unusual += ',';
        unusual_text += "; ";
      }
      unusual += std::to_string(k);
      unusual_text += unusual_names[k];
    }
    r.push_back(vtext(unusual));
  } else {
    r.push_back(vnull());
    r.push_back(vnull());
  }
  r.push_back(mn ? vint(mn->plnidx) : vnull());
  r.push_back(mn ? vint(mn->orbk) : vnull());
  r.push_back(vtext(name_or_empty(type_names.v, 1, 23, w.typ)));
  r.push_back(vtext(name_or_empty(comp_names.v, 1, 21, w.comp)));
  r.push_back(vtext(name_or_empty(atm_names.v, 1, 6, w.atmcls)));
  r.push_back(vtext(name_or_empty(water_names.v, 1, 6, w.wkind)));
  r.push_back(vreal(static_cast<double>(w.dens) / 10.0));
  r.push_back(vreal(static_cast<double>(w.ecc) / 1000.0));
  r.push_back(vreal(tenths(w.orbit)));
  r.push_back(vreal(w.orbm / 1000.0));
  r.push_back(mn ? vint(static_cast<int64_t>(mn->orbk) * 1000) : vnull());
  r.push_back(is_belt(w.typ) && w.diam >= 1 && w.diam <= 11 ? vreal(belt_width[w.diam]) : vnull());
  r.push_back(vint(bit_test(w.flags, wf_icy_core)));
  r.push_back(vint(bit_test(w.flags, wf_tidal_lock)));
  r.push_back(vint(bit_test(w.flags, wf_tainted_water)));
  r.push_back(planet ? vtext(unusual_text) : vnull());
  r.push_back(display && !display->empty() ? vtext(*display) : vnull());
  return r;
}

}  // namespace

const cat_table& cat_table_def(int32_t table) { return tables[table]; }

void cat_system_rows(const cat_system& s, std::vector<cat_row>* rows) {
  const star_record& st = s.star;
  const int32_t n = st.nstars < 1 ? 0 : st.nstars > 3 ? 3 : st.nstars;
  const size_t dot = s.code.rfind('x');
  const long double to_ly = static_cast<long double>(metres_per_unit) / light_year;
  // The stars that get a display object, as view_build counts them.
  int32_t shown_stars = s.starcnt < 3 ? s.starcnt : 3;
  if (shown_stars > s.bodycnt) shown_stars = s.bodycnt;
  rows[ct_systems].push_back(cat_row{
      vtext(s.code), vtext(s.code.substr(0, dot)), vint(s.index), vint(s.id), vreal(s.pos.x),
      vreal(s.pos.y), vreal(s.pos.z), vreal(static_cast<double>(s.pos.x * to_ly)),
      vreal(static_cast<double>(s.pos.y * to_ly)), vreal(static_cast<double>(s.pos.z * to_ly)),
      vint(st.nstars), vint(st.lifecls), vtext(n ? star_class_text(st, 1) : std::string()),
      vint(s.plncnt), vint(s.pmcnt), vint(s.bodycnt), vint(s.starcnt)});
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t np = st.npln[i] > 18 ? 18 : st.npln[i];
    std::string orbits;
    for (int32_t row = 1; row <= np; ++row) {
      if (row > 1) orbits += ',';
      orbits += std::to_string(st.orbit[row][i]);
    }
    rows[ct_stars].push_back(cat_row{
        vtext(s.code), vint(i), vint(st.kind[i]),
        vtext(st.kind[i] >= 1 && st.kind[i] <= 22 ? kind_names[st.kind[i]] : ""),
        vint(st.digit[i]), vtext(star_class_text(st, i)), vtext(star_description(st.kind[i])),
        vfloat(st.mass[i]), vfloat(st.lum[i]),
        vfloat(st.efflum[i]), vint(st.zin[i]), vint(st.zmid[i]), vint(st.zout[i]),
        vreal(tenths(st.zin[i])), vreal(tenths(st.zmid[i])), vreal(tenths(st.zout[i])),
        i > 1 ? vint(st.sep[i]) : vnull(), i > 1 ? vreal(tenths(st.sep[i])) : vnull(),
        vint(st.npln[i]), vtext(orbits),
        i - 1 < shown_stars ? vtext(view_star_name(s.code, i - 1)) : vnull()});
  }
  size_t world = 0;  // index into display_names: planets each followed by its moons
  auto display = [&s, &world]() {
    const size_t k = world++;
    return k < s.display_names.size() ? &s.display_names[k] : nullptr;
  };
  for (size_t p = 0; p < s.plns.size(); ++p) {
    const planet_record& pl = s.plns[p];
    rows[ct_bodies].push_back(body_row(s.code, static_cast<int32_t>(p), 0, pl, &pl, nullptr, display()));
    for (size_t m = 0; m < pl.moons.size(); ++m)
      rows[ct_bodies].push_back(body_row(s.code, static_cast<int32_t>(p),
                                         static_cast<int32_t>(m) + 1, pl.moons[m], nullptr,
                                         &pl.moons[m], display()));
  }
}

bool cat_group_rows(const cat_group& g, std::vector<cat_row>* scratch,
                    bool (*row)(void* ctx, int32_t table, const cat_row& r), void* ctx) {
  for (const cat_system& s : g.systems) {
    for (int32_t t = 0; t < 3; ++t) scratch[t].clear();
    cat_system_rows(s, scratch);
    for (int32_t t = 0; t < 3; ++t)
      for (const cat_row& r : scratch[t])
        if (!row(ctx, t, r)) return false;
  }
  return true;
}

void cat_prepare_rows(cat_group* g) {
  for (cat_system& s : g->systems) {
    cat_system_rows(s, g->rows);
    s.plns = aprec();  // the rows hold what the writer needs
    s.display_names = {};
  }
  g->prepared = true;
}

std::vector<cat_row> cat_meta_rows(const cat_meta& m) {
  auto row = [](const char* k, std::string v) { return cat_row{vtext(k), vtext(std::move(v))}; };
  return {row("kesh_version", m.version),
          row("universe_seed", std::to_string(m.univ_seed)),
          row("galaxy", std::to_string(m.galaxy)),
          row("region", m.region),
          row("depth", std::to_string(m.depth)),
          row("count", std::to_string(m.count)),
          row("digest", m.digest)};
}
