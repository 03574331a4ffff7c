// view/objects.cpp - display objects of a system.
#include "view/objects.h"

#include <array>
#include <cmath>
#include <memory>

#include "base/strval.h"
#include "universe/records.h"
#include "galaxy/starfield.h"
#include "view/motion.h"

namespace {

constexpr std::array<const char*, 10> numeral_names = {
    "Una", "Dua", "Tria", "Quada", "Penta", "Hexa", "Septa", "Octa", "Nona", "Deca",
};

constexpr std::array<const char*, 2> companion_suffix = {" Beta", " Gamma"};

bool slot_free(const sysrec* sys, int32_t d) {
  return sys != nullptr && d >= 0 && d < static_cast<int32_t>(sys->objs.size()) && sys->objs[d] != nullptr;
}

void star_object(sysrec* sys, int32_t j) {
  cbtyp& c = *sys->objs[j];
  const star_record& st = sys->star;
  c.obj.kind = ok_star;
  c.obj.rad = star_size(st.kind[j + 1]);
  c.obj.mass = static_cast<double>(sun_mass * st.mass[j + 1]);
  c.obj.name = view_star_name(sys->name, j);
  if (j == 0) return;
  c.obj.parent = sys->objs[0].get();
  const int32_t s = st.sep[j + 1];
  c.orb.ecc = companion_ecc(s);
  c.orb.semi_major = static_cast<double>(s / 10.0L * astro_unit);
  orbit_setup(c.orbc, c.orb, c.obj);
}

}  // namespace

// Asteroid belts (6, 15 .. 18) and rings (19) are not shown.
bool view_shown_type(uint8_t typ) { return typ != 6 && (typ < 15 || typ > 19); }

std::string view_star_name(const std::string& system, int32_t j) {
  return j == 0 ? system + " Prime" : system + companion_suffix[j - 1];
}

std::string numeral(int32_t n) {
  if (n >= 0 && n < static_cast<int32_t>(numeral_names.size())) return numeral_names[n];
  return int_str(n);
}

double companion_ecc(int32_t s) {
  // A separation of 1000 would give e = 1, a radial orbit whose motion divides
  // by zero at periapsis; it keeps the largest eccentricity any other
  // separation gives (0.999).
  if (s > 999) s = 999;
  return static_cast<double>(s / 1000.0L);
}

void view_build(sysrec* sys, double t) {
  if (sys == nullptr || !sys->gen || sys->vis) return;
  sys->objs.clear();
  const int32_t total = sys->bodycnt > 0 ? sys->bodycnt : 0;
  sys->objs.reserve(total);
  for (int32_t i = 0; i < total; ++i) sys->objs.push_back(std::make_unique<cbtyp>());

  // Stars: the primary, then up to two companions orbiting it.
  int32_t stars = sys->starcnt;
  if (stars > 3) stars = 3;
  if (stars > total) stars = total;
  for (int32_t j = 0; j < stars; ++j) star_object(sys, j);

  int32_t d = stars > 0 ? stars : 0;
  for (int32_t p = 0; p < sys->plncnt; ++p)
    if (view_add_planet(sys, d, p, t)) ++d;
  for (int32_t l = 0; l < static_cast<int32_t>(sys->plns.size()); ++l)
    for (int32_t k = 0; k < sys->plns[l].nmoons; ++k)
      if (view_add_moon(sys, d, k, l, t)) ++d;

  sys->objcnt = d;
  sys->objs.resize(d);
  sys->vis = true;
}

bool view_add_planet(sysrec* sys, int32_t d, int32_t p, double t) {
  if (!slot_free(sys, d) || p < 0 || p >= static_cast<int32_t>(sys->plns.size())) return false;
  planet_record& pl = sys->plns[p];
  // A planet round a star without an object has nothing to orbit.
  if (pl.stno < 0 || pl.stno >= sys->starcnt || pl.stno >= d) return false;
  cbtyp& c = *sys->objs[d];
  c = cbtyp{};  // a reused slot keeps nothing of the body that was refused before
  c.pln = &pl;
  c.obj.kind = ok_planet;
  c.obj.parent = sys->objs[pl.stno].get();
  pl.objidx = d;  // written even when the planet is then not kept: its moons look it up
  return view_body_setup(sys, d, p, c, t);
}

bool view_add_moon(sysrec* sys, int32_t d, int32_t k, int32_t l, double t) {
  if (!slot_free(sys, d) || l < 0 || l >= static_cast<int32_t>(sys->plns.size())) return false;
  planet_record& pl = sys->plns[l];
  if (k < 0 || k >= static_cast<int32_t>(pl.moons.size())) return false;
  // The planet's object must be one already built (a belt's slot is reused).
  if (pl.objidx < 0 || pl.objidx >= d) return false;
  cbtyp& c = *sys->objs[d];
  c = cbtyp{};  // a reused slot keeps nothing of the body that was refused before
  c.moon = &pl.moons[k];
  c.obj.kind = ok_moon;
  c.obj.parent = sys->objs[pl.objidx].get();
  return view_body_setup(sys, d, k, c, t);
}

bool view_body_setup(sysrec* sys, int32_t /*d*/, int32_t n, cbtyp& c, double /*t*/) {
  c.sys = sys;
  // The body just hung on c, by its kind.
  world_record* w = c.obj.kind == ok_moon ? static_cast<world_record*>(c.moon) : static_cast<world_record*>(c.pln);
  if (w == nullptr || c.obj.parent == nullptr || !view_shown_type(w->typ)) return false;

  orbit_desc_from_world(*w, c.orb);
  // Diameter in metres as a 32-bit integer (wrapping), then halved as a real.
  const int32_t diam_m = static_cast<int32_t>(static_cast<uint32_t>(w->diam) * 1000u);
  c.obj.rad = static_cast<double>(diam_m / 2.0L);
  const long double rho = w->dens / 10.0L * world_dens_unit;
  const long double r = c.obj.rad;
  c.obj.mass = static_cast<double>(4 * rho * pi_ext * r * r * r / 3);

  c.obj.name = c.obj.kind == ok_moon ? c.obj.parent->obj.name + " " + numeral(n) : numeral(n);
  w->name = c.obj.name;  // the world takes its display name
  orbit_setup(c.orbc, c.orb, c.obj);
  return true;
}
