// api/api_system.cpp - systems: looked up by code, described, and turned
// into the C interface's structs.
#include "api/api_system.h"

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "api/api_error.h"
#include "api/api_universe.h"
#include "catalogue/sys_json.h"
#include "galaxy/locking.h"
#include "generation/star_names.h"

namespace {

// Belt types form one contiguous range of type numbers.
bool is_belt(uint8_t typ) { return typ >= wt_nickel_iron && typ <= wt_icy; }

// Unlike a null result, an out-of-range value or a null entry gives "", so the name fields of the
// C view are never null.
template <typename T>
const char* name_in(const T& table, int32_t v) {
  return v >= T::lo && v <= T::hi && table[v] ? table[v] : "";
}

// The text is stored in the system's deque, so the returned pointer stays valid for as long as the
// system lives.
const char* keep(kesh_system* s, std::string text) { return s->texts.emplace_back(std::move(text)).c_str(); }

// i is the star's 1-based position in the record's arrays.
kesh_star make_star(kesh_system* s, const star_record& st, int32_t i) {
  kesh_star k{};
  k.position = i;
  k.kind = st.kind[i];
  k.kind_name = name_in(kind_names, k.kind);
  k.digit = st.digit[i];
  // For kinds 1 to 13 the class is the kind name followed by the digit, so a kind name N with
  // digit 2 gives "N2"; other kinds use the bare name.
  k.class_name = k.kind >= 1 && k.kind <= 13 ? keep(s, k.kind_name + std::to_string(k.digit)) : k.kind_name;
  k.mass = st.mass[i];
  k.lum = st.lum[i];
  k.efflum = st.efflum[i];
  k.zin = st.zin[i];
  k.zmid = st.zmid[i];
  k.zout = st.zout[i];
  // Only stars from the second on have a separation; the first reports 0.
  k.sep = i > 1 ? st.sep[i] : 0;
  k.npln = st.npln[i];
  k.mass_kg = static_cast<double>(k.mass) * KESH_SUN_MASS_KG;
  k.luminosity_w = static_cast<double>(k.lum) * KESH_SUN_LUMINOSITY_W;
  // Zones and separation are held in tenths of an AU. For example, zin 15 is 1.5 AU, given here in
  // metres.
  const double tenth = KESH_AU_M / 10;
  k.zone_in_m = k.zin * tenth;
  k.zone_mid_m = k.zmid * tenth;
  k.zone_out_m = k.zout * tenth;
  k.sep_m = k.sep * tenth;
  k.description = star_description(k.kind);
  return k;
}

// The name points into the world record itself. That record lives inside the system's rec, so the
// pointer stays valid until the system is freed.
kesh_world make_world(const world_record& w, int32_t kind, int32_t planet, int32_t moon) {
  kesh_world k{};
  k.kind = kind;
  k.planet = planet;
  k.moon = moon;
  k.name = w.name.c_str();
  k.typ = w.typ;
  k.type_name = name_in(type_names, w.typ);
  k.stno = w.stno;
  k.diam = w.diam;
  k.dens = w.dens;
  k.ml = w.ml;
  k.mass = w.mass;
  k.grav = w.grav;
  k.vesc = w.vesc;
  k.atmret = w.atmret;
  k.comp = w.comp;
  k.comp_name = name_in(comp_names, w.comp);
  k.atmcls = w.atmcls;
  k.atm_name = name_in(atm_names, w.atmcls);
  k.orbm = w.orbm;
  k.orbit = w.orbit;
  k.press = w.press;
  k.flags = w.flags;
  k.wkind = w.wkind;
  k.water_name = name_in(water_names, w.wkind);
  k.water = w.water;
  k.ice = w.ice;
  k.cloud = w.cloud;
  k.albedo = w.albedo;
  k.temp = w.temp;
  k.tilt = w.tilt;
  k.incl = w.incl;
  k.ecc = w.ecc;
  k.argp = w.argp;
  k.node = w.node;
  k.rot = w.rot;
  // Minerals are 1-based in the record and 0-based in the C view.
  for (int32_t i = 0; i < 5; ++i) k.mineral[i] = w.mineral[i + 1];
  k.seed = w.seed;
  k.life = w.life;
  // Belts get a width from the table only for diam 1 to 11; otherwise the width stays 0, and belts
  // never get diameter_m.
  if (kind == KESH_BELT && w.diam >= 1 && w.diam <= 11) k.belt_width_au = belt_width[w.diam];
  if (kind != KESH_BELT) k.diameter_m = w.diam * 1000.0;
  k.density_kg_m3 = w.dens * KESH_DENSITY_UNIT_KG_M3;
  k.mass_kg = static_cast<double>(w.mass) * KESH_EARTH_MASS_KG;
  k.gravity_m_s2 = static_cast<double>(w.grav) * KESH_STANDARD_GRAVITY;
  // Escape velocity is stored in hundredths of a metre per second.
  k.escape_velocity_m_s = static_cast<double>(w.vesc) / 100;
  k.pressure_pa = static_cast<double>(w.press) * KESH_ATMOSPHERE_PA;
  // The temperature is stored in degrees Celsius.
  k.temperature_k = w.temp + 273.15;
  k.orbit_m = w.orbm;
  // Rotation is stored in hours.
  k.rotation_s = w.rot * 3600.0;
  // Eccentricity is stored in thousandths, so 167 gives 0.167.
  k.eccentricity = w.ecc / 1000.0;
  return k;
}

}  // namespace

// The key must be followed directly by its value, as in compact JSON. A null value gives an empty
// entry; otherwise the scan runs from the opening quote to the first unescaped quote, stepping
// over each backslash with the character after it. The quoted text is then parsed so that its
// escapes are decoded.
std::vector<std::optional<std::string>> api_display_names(const std::string& json) {
  static constexpr std::string_view key = "\"display_name\":";
  std::vector<std::optional<std::string>> names;
  for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
    at += key.size();
    if (json.compare(at, 4, "null") == 0) {
      names.emplace_back();
      continue;
    }
    size_t end = at + 1;  // past the opening quote; the string ends at an unescaped quote
    while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
    names.emplace_back(nlohmann::json::parse(json.substr(at, end + 1 - at)).get<std::string>());
    // The next search starts after this value.
    at = end;
  }
  return names;
}

cat_system api_describe(sysrec& sys) {
  cat_system cs;
  cs.code = sys.name;
  cs.index = sys.ent;
  cs.id = sys.id;
  cs.pos = sys.pos;
  // sys_json_text builds the JSON and fills the record's display names in the same pass.
  cs.json = sys_json_text(sys, &cs.display_names);  // the names for the catalogue's rows too
  cs.plncnt = sys.plncnt;
  cs.pmcnt = sys.pmcnt;
  cs.bodycnt = sys.bodycnt;
  cs.starcnt = sys.starcnt;
  cs.star = sys.star;
  cs.plns = sys.plns;
  return cs;
}

// The record is moved into the system before any pointer is taken into its strings, so the C view
// points at the copy the system owns.
kesh_system* api_system_make(cat_system&& rec) {
  auto s = std::make_unique<kesh_system>();
  s->rec = std::move(rec);
  const cat_system& r = s->rec;
  kesh_system_info& in = s->info;
  in.code = r.code.c_str();
  // The node is the code up to its last 'x', so "abcx12" gives "abc"; a code without an 'x' gives
  // the whole code, because substr(0, npos) takes everything.
  in.node = keep(s.get(), r.code.substr(0, r.code.rfind('x')));
  in.index = r.index;
  in.id = r.id;
  const double p[3] = {r.pos.x, r.pos.y, r.pos.z};
  // The factor is computed in long double so that pos_ly matches the catalogue's x_ly values.
  const long double to_ly = static_cast<long double>(KESH_GALAXY_UNIT_M) / KESH_LIGHT_YEAR_M;
  for (int32_t i = 0; i < 3; ++i) {
    in.pos[i] = p[i];
    in.pos_ly[i] = static_cast<double>(p[i] * to_ly);  // as the catalogue's x_ly
  }
  in.nstars = r.star.nstars;
  in.lifecls = r.star.lifecls;
  in.plncnt = r.plncnt;
  in.pmcnt = r.pmcnt;
  in.bodycnt = r.bodycnt;
  in.starcnt = r.starcnt;
  // At most three stars are described, taken from positions 1 onward.
  for (int32_t i = 1; i <= in.nstars && i <= 3; ++i) s->stars.push_back(make_star(s.get(), r.star, i));

  const std::vector<std::optional<std::string>> shown = api_display_names(r.json);
  size_t world = 0;
  // Names are matched to worlds by position, in the order the loop below visits them: each planet,
  // then its moons. The counter advances even for worlds without a name, which keeps later worlds
  // aligned, and worlds beyond the list get no name.
  auto display = [&](kesh_world& k) {
    if (world < shown.size() && shown[world]) k.display_name = keep(s.get(), *shown[world]);
    ++world;
  };
  for (size_t p = 0; p < r.plns.size(); ++p) {
    const planet_record& pl = r.plns[p];
    const int32_t pi = static_cast<int32_t>(p);
    kesh_world k = make_world(pl, is_belt(pl.typ) ? KESH_BELT : KESH_PLANET, pi, 0);
    // first_moon is the index in moons where this planet's moons begin, since moons are appended
    // planet by planet.
    k.first_moon = static_cast<int32_t>(s->moons.size());
    k.nmoons = static_cast<int32_t>(pl.moons.size());
    // The unusual flags are copied starting from index 1 of the record's array.
    std::memcpy(k.unusual, &pl.unusual[1], sizeof k.unusual);
    display(k);
    s->planets.push_back(k);
    for (size_t m = 0; m < pl.moons.size(); ++m) {
      // Planets are numbered from 0 and moons from 1.
      kesh_world km = make_world(pl.moons[m], KESH_MOON, pi, static_cast<int32_t>(m) + 1);
      km.orbk = pl.moons[m].orbk;
      display(km);
      s->moons.push_back(km);
    }
  }
  in.nplanets = static_cast<int32_t>(s->planets.size());
  in.nmoons = static_cast<int32_t>(s->moons.size());
  return s.release();
}

extern "C" {

kesh_status kesh_system_get(kesh_universe* u, const char* code, kesh_system** out) {
  for (auto [p, what] : {std::pair<const void*, const char*>{u, "universe"}, {code, "code"}, {out, "out"}})
    if (kesh_status st = api_need(p, what); st != KESH_OK) return st;
  *out = nullptr;
  return api_guard([&] {
    cat_system rec;
    {
      std::lock_guard<std::mutex> held(u->lock);
      // The system stays locked inside the universe lock while it is described. If describing
      // throws, the catch unlocks it and rethrows to api_guard; building the C view happens after
      // both locks are released.
      sysrec* sys = sys_lock(api_find(u, code));
      if (!sys) return api_no_system(u, code);
      try {
        rec = api_describe(*sys);
      } catch (...) {
        sys_unlock(sys);
        throw;
      }
      sys_unlock(sys);
    }
    *out = api_system_make(std::move(rec));
    return KESH_OK;
  });
}

void kesh_system_free(kesh_system* s) { delete s; }

const kesh_system_info* kesh_system_info_of(const kesh_system* s) { return s ? &s->info : nullptr; }

const kesh_star* kesh_system_stars(const kesh_system* s, int32_t* count) {
  if (count) *count = s ? static_cast<int32_t>(s->stars.size()) : 0;
  return s ? s->stars.data() : nullptr;
}

const kesh_world* kesh_system_planets(const kesh_system* s, int32_t* count) {
  if (count) *count = s ? static_cast<int32_t>(s->planets.size()) : 0;
  return s ? s->planets.data() : nullptr;
}

const kesh_world* kesh_system_moons(const kesh_system* s, int32_t* count) {
  if (count) *count = s ? static_cast<int32_t>(s->moons.size()) : 0;
  return s ? s->moons.data() : nullptr;
}

// The JSON pointer stays valid until the system is freed.
const char* kesh_system_json(const kesh_system* s) { return s ? s->rec.json.c_str() : nullptr; }

}  // extern "C"
