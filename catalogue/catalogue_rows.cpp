// catalogue/catalogue_rows.cpp - the catalogue's tables and the rows of a system.
#include "catalogue/catalogue_rows.h"

#include "base/maths.h"
#include "generation/star_names.h"
#include "catalogue/catalogue.h"
#include "catalogue/json_text.h"
#include "catalogue/sys_json.h"
#include "view/objects.h"

namespace {

// Multiplied as a long double and divided by light_year in system_cells to give the x_ly, y_ly and
// z_ly columns.
constexpr double metres_per_unit = 18921600000000.0;  // one galaxy unit

// Indexed by cat_table_id. Each column list follows the order in which system_cells emits cells,
// so a row's n-th cell belongs to the n-th column here: 17 for systems, 21 for stars and 59 for
// bodies, the widths that row() is given. A 64-bit keep mask covers each of these widths.
const cat_table tables[cat_table_count] = {
    {"systems",
     {{"code", "TEXT"},         {"node", "TEXT"},       {"idx", "INTEGER"},    {"id", "INTEGER"},
      {"x", "REAL"},            {"y", "REAL"},          {"z", "REAL"},         {"x_ly", "REAL"},
      {"y_ly", "REAL"},         {"z_ly", "REAL"},       {"nstars", "INTEGER"}, {"lifecls", "INTEGER"},
      {"primary_class", "TEXT"}, {"plncnt", "INTEGER"}, {"pmcnt", "INTEGER"},  {"bodycnt", "INTEGER"},
      {"starcnt", "INTEGER"}},
     "code",
     {"primary_class"}},
    {"stars",
     {{"code", "TEXT"},     {"star", "INTEGER"},  {"kind", "INTEGER"},  {"kind_name", "TEXT"},
      {"digit", "INTEGER"}, {"class", "TEXT"},    {"description", "TEXT"}, {"mass", "REAL"},
      {"lum", "REAL"},      {"efflum", "REAL"},   {"zin", "INTEGER"},  {"zmid", "INTEGER"},
      {"zout", "INTEGER"},  {"zin_au", "REAL"},   {"zmid_au", "REAL"}, {"zout_au", "REAL"},
      {"sep", "INTEGER"},   {"sep_au", "REAL"},   {"npln", "INTEGER"}, {"orbits", "TEXT"},
      {"display_name", "TEXT"}},
     "code, star",
     {"description"}},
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
     {"wkind, typ", "life"}},
    {"meta", {{"key", "TEXT"}, {"value", "TEXT"}}, "key", {}},
};

// The dice, comma-separated.
std::string joined_dice(const rarr<uint16_t, 1, 100>& a) {
  // Room for entries 1 to 95 only, each at most five digits for a uint16_t plus a comma. The last
  // comma is dropped, so entries 3 and 14 begin the text as "3,14,".
  char buf[95 * 6];
  char* p = buf;
  for (int32_t i = 1; i <= 95; ++i) {
    p = jt_u64_chars(p, a[i]);
    *p++ = ',';
  }
  return std::string(buf, p - 1);
}

// Rows as cat_value vectors (the CSV lines, the Python frames, the API).
struct row_lists {
  // Points at three row vectors indexed by table. row() appends an empty row and keeps r on it, so
  // each later call adds the next cell to that row; taking back() again after emplace_back keeps r
  // valid when the vector grows.
  std::vector<cat_row>* rows;  // [3]
  cat_row* r = nullptr;
  void row(int32_t table, size_t width) {
    rows[table].emplace_back();
    r = &rows[table].back();
    r->reserve(width);
  }
  // A default-constructed cat_value is the null cell.
  void null() { r->emplace_back(); }
  void num(int64_t i) {
    r->emplace_back();
    r->back().kind = cat_value::int_v;
    r->back().i = i;
  }
  void real(double x) {
    r->emplace_back();
    r->back().kind = cat_value::real_v;
    r->back().r = x;
  }
  void text(std::string t) {
    r->emplace_back();
    r->back().kind = cat_value::text_v;
    r->back().t = std::move(t);
  }
  void dice(const rarr<uint16_t, 1, 100>& a) { text(joined_dice(a)); }
};

// Rows packed for SQLite (cat_pack_rows): only the cells the file stores.
struct packer {
  // One bit per column of the table's definition; a clear bit drops that cell.
  const uint64_t* keep;  // [3] stored columns
  bool with_dice;
  std::string* out;      // [4]
  int32_t table = 0;
  int32_t col = 0;
  std::string key;  // a body row's code, pln and moon cells, for its dice row
  void row(int32_t t, size_t) {
    table = t;
    col = 0;
    key.clear();
  }
  // The first three cells of a body row (code, pln, moon) go into key whatever keep says. Any
  // other cell goes to out[table] only when its bit in keep is set, and nullptr tells the caller
  // to drop it.
  std::string* cell(char tag) {
    const int32_t c = col++;
    if (table == ct_bodies && c < 3) {
      key += tag;
      return &key;  // copied into the row below
    }
    if (!((keep[table] >> c) & 1)) return nullptr;
    out[table] += tag;
    return &out[table];
  }
  void put(char tag, const void* p, size_t n) {
    std::string* o = cell(tag);
    if (!o) return;
    o->append(static_cast<const char*>(p), n);
    // col is 3 only right after the moon cell, so the complete key is copied into the bodies text
    // once and stays for the body's dice row.
    if (o == &key && col == 3) out[ct_bodies] += key;
  }
  void null() { put(cat_cell_null, nullptr, 0); }
  void num(int64_t i) { put(cat_cell_int, &i, sizeof i); }
  void real(double x) { put(cat_cell_real, &x, sizeof x); }
  void text(const std::string& t) {
    const uint32_t n = static_cast<uint32_t>(t.size());
    std::string* o = cell(cat_cell_text);
    if (!o) return;
    // A text cell is its tag, a 32-bit length in native byte order, and then the bytes.
    o->append(reinterpret_cast<const char*>(&n), sizeof n);
    o->append(t);
    if (o == &key && col == 3) out[ct_bodies] += key;
  }
  // The dice column never reaches out[ct_bodies], but col still advances so later columns meet
  // their own keep bits. With with_dice, out[3] gets a row of the body's key cells and the dice as
  // one text cell.
  void dice(const rarr<uint16_t, 1, 100>& a) {
    ++col;
    if (!with_dice) return;
    const std::string t = joined_dice(a);
    const uint32_t n = static_cast<uint32_t>(t.size());
    out[3] += key;
    out[3] += cat_cell_text;
    out[3].append(reinterpret_cast<const char*>(&n), sizeof n);
    out[3] += t;
  }
};

// Stored as tenths of an AU: the AU as a real (exact to the tenth's double).
double tenths(int32_t v) { return static_cast<double>(v) / 10.0; }
double vfloat(float f) { return short_float(f); }

// Belt types are the values from wt_nickel_iron to wt_icy inclusive.
bool is_belt(uint8_t typ) { return typ >= wt_nickel_iron && typ <= wt_icy; }

// table[0] holds the name of lo. With lo 1 and hi 23, v 5 reads table[4], and v 0 gives "".
const char* name_or_empty(const char* const* table, int32_t lo, int32_t hi, int32_t v) {
  return v >= lo && v <= hi ? table[v - lo] : "";
}

// The world fields and their readable forms; `planet` or `moon` adds its own.
template <class Out>
void body_row(Out& o, const std::string& code, int32_t pln, int32_t moon, const world_record& w,
              const planet_record* planet, const moon_record* mn, const std::string* display) {
  // The cells must follow the bodies column list in tables exactly. A set mn makes a moon row;
  // otherwise planet is the record, and typ decides between belt and planet.
  o.row(ct_bodies, 59);
  o.text(code);
  o.num(pln);
  o.num(moon);
  o.text(mn ? "moon" : is_belt(w.typ) ? "belt" : "planet");
  o.text(w.name);
  o.num(w.stno);
  o.num(w.diam);
  o.num(w.dens);
  o.num(w.ml);
  o.real(vfloat(w.mass));
  o.real(vfloat(w.grav));
  o.real(vfloat(w.vesc));
  o.real(vfloat(w.atmret));
  o.num(w.comp);
  o.num(w.atmcls);
  o.real(w.orbm);
  o.num(w.orbit);
  o.real(vfloat(w.press));
  o.num(w.flags);
  o.num(w.typ);
  o.num(w.wkind);
  o.num(w.water);
  o.num(w.ice);
  o.num(w.cloud);
  o.num(w.albedo);
  o.num(w.temp);
  o.num(w.tilt);
  o.num(w.incl);
  o.num(w.ecc);
  o.num(w.argp);
  o.num(w.node);
  o.num(w.rot);
  for (int32_t i = 1; i <= 5; ++i) o.num(w.mineral[i]);
  o.num(w.seed);
  o.dice(w.dice);
  o.num(w.life);
  std::string unusual, unusual_text;
  // Only planets carry nmoons and the unusual lists. Flags 2 and 5 give "2,5", and their names
  // joined with "; "; a moon gets two nulls here and a null unusual_names.
  if (planet) {
    o.num(planet->nmoons);
    for (int32_t k = 1; k <= unusual_count; ++k) {
      if (!unusual_test(planet->unusual, k)) continue;
      if (!unusual.empty()) {
        unusual += ',';
        unusual_text += "; ";
      }
      unusual += std::to_string(k);
      unusual_text += unusual_names[k];
    }
    o.text(unusual);
  } else {
    o.null();
    o.null();
  }
  // plnidx, orbk and orbk_km belong to moons only; planets and belts get null.
  if (mn) o.num(mn->plnidx);
  else o.null();
  if (mn) o.num(mn->orbk);
  else o.null();
  o.text(name_or_empty(type_names.v, 1, 23, w.typ));
  o.text(name_or_empty(comp_names.v, 1, 21, w.comp));
  o.text(name_or_empty(atm_names.v, 1, 6, w.atmcls));
  o.text(name_or_empty(water_names.v, 1, 6, w.wkind));
  // Readable forms of stored integers: dens 55 gives 5.5, ecc 250 gives 0.25 and orbit 15 gives
  // 1.5.
  o.real(static_cast<double>(w.dens) / 10.0);
  o.real(static_cast<double>(w.ecc) / 1000.0);
  o.real(tenths(w.orbit));
  o.real(w.orbm / 1000.0);
  // orbk is widened to 64 bits before it is multiplied by 1000.
  if (mn) o.num(static_cast<int64_t>(mn->orbk) * 1000);
  else o.null();
  // belt_width is read only for belt types with diam 1 to 11; every other body gets null.
  if (is_belt(w.typ) && w.diam >= 1 && w.diam <= 11) o.real(belt_width[w.diam]);
  else o.null();
  o.num(bit_test(w.flags, wf_icy_core));
  o.num(bit_test(w.flags, wf_tidal_lock));
  o.num(bit_test(w.flags, wf_tainted_water));
  if (planet) o.text(unusual_text);
  else o.null();
  // An empty display name is stored as null, the same as a missing one.
  if (display && !display->empty()) o.text(*display);
  else o.null();
}

template <class Out>
void system_cells(const cat_system& s, Out& o) {
  const star_record& st = s.star;
  // n is nstars clamped to 0..3 and sets the number of star rows. 5 gives 3, and 0 or less gives
  // no star rows and an empty primary_class.
  const int32_t n = st.nstars < 1 ? 0 : st.nstars > 3 ? 3 : st.nstars;
  // The node is the code up to its last 'x', so "abcx12" gives "abc". With no 'x', rfind gives
  // npos and substr takes the whole code.
  const size_t dot = s.code.rfind('x');
  const long double to_ly = static_cast<long double>(metres_per_unit) / light_year;
  // The stars that get a display object, as view_build counts them.
  int32_t shown_stars = s.starcnt < 3 ? s.starcnt : 3;
  if (shown_stars > s.bodycnt) shown_stars = s.bodycnt;
  o.row(ct_systems, 17);
  o.text(s.code);
  o.text(s.code.substr(0, dot));
  o.num(s.index);
  o.num(s.id);
  o.real(s.pos.x);
  o.real(s.pos.y);
  o.real(s.pos.z);
  o.real(static_cast<double>(s.pos.x * to_ly));
  o.real(static_cast<double>(s.pos.y * to_ly));
  o.real(static_cast<double>(s.pos.z * to_ly));
  o.num(st.nstars);
  o.num(st.lifecls);
  o.text(n ? star_class_text(st, 1) : std::string());
  o.num(s.plncnt);
  o.num(s.pmcnt);
  o.num(s.bodycnt);
  o.num(s.starcnt);
  for (int32_t i = 1; i <= n; ++i) {
    // The orbits list takes at most 18 entries, while the npln column keeps the unclamped count.
    const int32_t np = st.npln[i] > 18 ? 18 : st.npln[i];
    std::string orbits;
    for (int32_t row = 1; row <= np; ++row) {
      if (row > 1) orbits += ',';
      orbits += std::to_string(st.orbit[row][i]);
    }
    o.row(ct_stars, 21);
    o.text(s.code);
    o.num(i);
    o.num(st.kind[i]);
    o.text(st.kind[i] >= 1 && st.kind[i] <= 22 ? kind_names[st.kind[i]] : "");
    o.num(st.digit[i]);
    o.text(star_class_text(st, i));
    o.text(star_description(st.kind[i]));
    o.real(vfloat(st.mass[i]));
    o.real(vfloat(st.lum[i]));
    o.real(vfloat(st.efflum[i]));
    o.num(st.zin[i]);
    o.num(st.zmid[i]);
    o.num(st.zout[i]);
    o.real(tenths(st.zin[i]));
    o.real(tenths(st.zmid[i]));
    o.real(tenths(st.zout[i]));
    // The first star has no separation, so its sep and sep_au are null.
    if (i > 1) {
      o.num(st.sep[i]);
      o.real(tenths(st.sep[i]));
    } else {
      o.null();
      o.null();
    }
    o.num(st.npln[i]);
    o.text(orbits);
    // view_star_name counts the stars from 0.
    if (i - 1 < shown_stars) o.text(view_star_name(s.code, i - 1));
    else o.null();
  }
  // Hands out display names in the order bodies are emitted, a planet and then its moons. Once the
  // list runs out it returns nullptr, as it does after a prepare hook has emptied it, and those
  // bodies get a null display_name.
  size_t world = 0;  // index into display_names: planets each followed by its moons
  auto display = [&s, &world]() {
    const size_t k = world++;
    return k < s.display_names.size() ? &s.display_names[k] : nullptr;
  };
  // pln is the 0-based planet index, and moon is 0 for the planet and m + 1 for each of its moons.
  // This makes (code, pln, moon) unique within a system, as the bodies key needs.
  for (size_t p = 0; p < s.plns.size(); ++p) {
    const planet_record& pl = s.plns[p];
    body_row(o, s.code, static_cast<int32_t>(p), 0, pl, &pl, nullptr, display());
    for (size_t m = 0; m < pl.moons.size(); ++m)
      body_row(o, s.code, static_cast<int32_t>(p), static_cast<int32_t>(m) + 1, pl.moons[m], nullptr,
               &pl.moons[m], display());
  }
}

}  // namespace

// table is a cat_table_id from 0 to 3.
const cat_table& cat_table_def(int32_t table) { return tables[table]; }

// Appends to rows[0..2] without clearing them.
void cat_system_rows(const cat_system& s, std::vector<cat_row>* rows) {
  row_lists o{rows};
  system_cells(s, o);
}

void cat_pack_rows(const cat_system& s, const uint64_t* keep, bool with_dice, std::string* out) {
  packer o{keep, with_dice, out, 0, 0, {}};
  system_cells(s, o);
}

// For each system the scratch rows are cleared and rebuilt, then handed over table by table: its
// systems row, then its star rows, then its body rows. The first false from row ends the whole
// group.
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

// Seven key and value rows, both cells text, with numbers written in decimal by std::to_string.
std::vector<cat_row> cat_meta_rows(const cat_meta& m) {
  auto row = [](const char* k, std::string v) {
    cat_row r(2);
    r[0].kind = r[1].kind = cat_value::text_v;
    r[0].t = k;
    r[1].t = std::move(v);
    return r;
  };
  return {row("kesh_version", m.version),
          row("universe_seed", std::to_string(m.univ_seed)),
          row("galaxy", std::to_string(m.galaxy)),
          row("region", m.region),
          row("depth", std::to_string(m.depth)),
          row("count", std::to_string(m.count)),
          row("digest", m.digest)};
}
