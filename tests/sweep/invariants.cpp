// tests/sweep/invariants.cpp - the checks of one system (see invariants.h).
#include "tests/sweep/invariants.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/cli/cli.h"
#include "app/cli/cli_text.h"
#include "base/fpu.h"
#include "view/body_reports.h"
#include "galaxy/locking.h"
#include "universe/records.h"
#include "view/objects.h"
#include "view/motion.h"

namespace {

using json = nlohmann::json;

// Only the stored texts are capped; tally.kinds keeps counting every finding of a kind.
constexpr size_t kept_per_kind = 5;       // finding texts kept of each kind
constexpr double closure_tolerance = 1e-6;  // relative, after one period

// One checker per check call: its destructor adds one to tally.faulty when any finding was made,
// so faulty counts systems with findings, not findings, and code prefixes every text.
struct checker {
  inv_tally& tally;
  const std::string code;
  bool found = false;

  ~checker() { tally.faulty += found; }
  void find(const std::string& kind, const std::string& detail) {
    found = true;
    // The count before this finding is compared, so the first five findings of a kind keep their
    // text and the sixth only raises the count.
    if (tally.kinds[kind]++ < static_cast<int64_t>(kept_per_kind))
      tally.findings.push_back(code + ": " + kind + ": " + detail);
  }
};

// Belts and types from wt_nickel_iron through wt_ring get no display object; inv_check_system
// tallies them as belts or rings instead.
bool shown_type(uint8_t typ) { return typ != wt_asteroid_belt && (typ < wt_nickel_iron || typ > wt_ring); }

bool finite(const vectyp& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double length(const vectyp& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

vectyp minus(const vectyp& a, const vectyp& b) { return vectyp{a.x - b.x, a.y - b.y, a.z - b.z}; }

// ---------------------------------------------------------------------------
// Display objects against the planets and moons.

void check_objects(const sysrec& sys, checker& ck) {
  // At most three stars are objects, in slots 0 to 2; a higher starcnt still expects three.
  const int32_t stars = sys.starcnt < 3 ? sys.starcnt : 3;
  if (sys.objcnt != static_cast<int32_t>(sys.objs.size()))
    ck.find("objects", "objcnt " + std::to_string(sys.objcnt) + ", list " + std::to_string(sys.objs.size()));
  // Walking the smaller of objcnt and the list keeps a mismatch, already reported, from indexing
  // past the list.
  const int32_t cnt = std::min<int32_t>(sys.objcnt, static_cast<int32_t>(sys.objs.size()));
  if (!sys.vis) ck.find("objects", "vis clear after the build");

  // Which object shows which world; every shown world exactly once.
  std::map<const world_record*, int32_t> shown_by;
  for (int32_t i = 0; i < cnt; ++i) {
    const cbtyp& c = *sys.objs[i];
    const std::string at = "object " + std::to_string(i) + " (" + c.obj.name + ")";
    if (i < stars) {
      if (c.obj.kind != ok_star) ck.find("objects", at + ": not the star of its slot");
      continue;
    }
    // The world comes from the kind alone; an object must then carry exactly one of pln and moon.
    const world_record* w = c.obj.kind == ok_planet ? static_cast<const world_record*>(c.pln)
                            : c.obj.kind == ok_moon ? static_cast<const world_record*>(c.moon)
                                                    : nullptr;
    if (w == nullptr || (c.pln != nullptr && c.moon != nullptr)) {
      ck.find("objects", at + ": kind " + std::to_string(c.obj.kind) + " without its one world");
      continue;
    }
    if (c.sys != &sys) ck.find("objects", at + ": another system's");
    // A second object showing the same world is reported against the first; shown_by then keeps
    // the later index.
    if (shown_by.count(w)) ck.find("objects", at + ": the world of object " + std::to_string(shown_by[w]));
    shown_by[w] = i;
  }

  // want counts the objects the records call for: the star slots plus each shown planet and moon.
  // Two stars, three planets of which one is a belt, and one shown moon give 2 + 2 + 1 = 5, which
  // must equal objcnt.
  int32_t want = stars;
  for (int32_t p = 0; p < static_cast<int32_t>(sys.plns.size()); ++p) {
    const planet_record& pl = sys.plns[p];
    if (!shown_type(pl.typ)) {
      if (shown_by.count(&pl)) ck.find("objects", "belt " + std::to_string(p) + " has an object");
      continue;
    }
    ++want;
    auto it = shown_by.find(&pl);
    if (it == shown_by.end()) {
      ck.find("objects", "planet " + std::to_string(p) + " (" + pl.name + ") has no object");
      continue;
    }
    const cbtyp& c = *sys.objs[it->second];
    // The star objects sit at indices 0 to stars - 1, so stno outside that range can have no
    // parent object.
    if (pl.stno < 0 || pl.stno >= stars || c.obj.parent != sys.objs[pl.stno].get())
      ck.find("objects", "planet " + std::to_string(p) + ": parent is not its star");
    // The object name must be numeral(p), and the record must carry the same name.
    if (c.obj.name != numeral(p) || pl.name != c.obj.name)
      ck.find("objects", "planet " + std::to_string(p) + " named '" + c.obj.name + "' / '" + pl.name + "'");
    for (int32_t k = 0; k < static_cast<int32_t>(pl.moons.size()); ++k) {
      const moon_record& m = pl.moons[k];
      const std::string at = "moon " + std::to_string(k) + " of planet " + std::to_string(p);
      if (!shown_type(m.typ)) {
        if (shown_by.count(&m)) ck.find("objects", at + ": a ring with an object");
        continue;
      }
      ++want;
      auto mt = shown_by.find(&m);
      if (mt == shown_by.end()) {
        ck.find("objects", at + " (" + m.name + ") has no object");
        continue;
      }
      const cbtyp& mc = *sys.objs[mt->second];
      if (mc.obj.parent != &c) ck.find("objects", at + ": parent is not its planet");
      // A moon's name is its planet's numeral, a space, then its own numeral.
      const std::string name = numeral(p) + " " + numeral(k);
      if (mc.obj.name != name || m.name != name)
        ck.find("objects", at + " named '" + mc.obj.name + "' / '" + m.name + "', want '" + name + "'");
    }
  }
  if (sys.objcnt != want)
    ck.find("objects", "objcnt " + std::to_string(sys.objcnt) + ", want " + std::to_string(want));
}

// ---------------------------------------------------------------------------
// Motion: finite everywhere, and every orbit closes after one period.

void check_finite(const sysrec& sys, double t, checker& ck) {
  for (int32_t i = 0; i < sys.objcnt; ++i) {
    const objtype& o = sys.objs[i]->obj;
    if (!finite(o.pos) || !finite(o.vel))
      ck.find("motion", "object " + std::to_string(i) + " not finite at t = " + std::to_string(t));
  }
}

void check_closure(sysrec& sys, double t, checker& ck) {
  // Relative positions are taken at t before any move, because move_system overwrites every
  // position; index 0 is left unfilled.
  std::vector<vectyp> rel(static_cast<size_t>(sys.objcnt));
  for (int32_t i = 1; i < sys.objcnt; ++i) {
    const objtype& o = sys.objs[i]->obj;
    if (o.parent) rel[i] = minus(o.pos, o.parent->obj.pos);
  }
  for (int32_t i = 1; i < sys.objcnt; ++i) {
    const cbtyp& c = *sys.objs[i];
    if (!c.obj.parent) continue;
    // Each object is checked by moving the whole system straight from t to t plus that object's
    // own period, so the moves do not add up.
    const double t1 = t + c.orbc.period;
    if (!fpu_guard([&] { move_system(&sys, t1); }))
      ck.find("fpu", "motion at t + period of object " + std::to_string(i));
    check_finite(sys, t1, ck);
    const vectyp back = minus(c.obj.pos, c.obj.parent->obj.pos);
    const double off = length(minus(back, rel[i]));
    // The negated test also fails a NaN offset. The bound is relative: an orbit 1e11 m from its
    // parent may end up to 1e5 m off.
    if (!(off <= closure_tolerance * length(rel[i])))
      ck.find("orbit", "object " + std::to_string(i) + " (" + c.obj.name + ") is " + std::to_string(off) +
                           " m off after one period of " + std::to_string(c.orbc.period) + " s");
    ++ck.tally.orbits;
  }
  // Restores the positions at t for the checks after this one; a fault here is not reported again.
  fpu_guard([&] { move_system(&sys, t); });
}

// ---------------------------------------------------------------------------
// kesh-cli system --json: it parses, and every number reads back as the
// value stored, at the width it is stored in.

struct stored {
  // The width the value is stored at, so reads_back compares at that precision.
  enum width_t { integer, f32, f64 } width;
  long double value;
};
using stored_fields = std::vector<std::pair<const char*, stored>>;

stored I(int64_t v) { return {stored::integer, static_cast<long double>(v)}; }
stored F(float v) { return {stored::f32, v}; }
stored D(double v) { return {stored::f64, v}; }

bool reads_back(const json& j, const stored& s) {
  switch (s.width) {
    // An integer field must be an integer token in the JSON; 3.0 fails even though it equals 3.
    case stored::integer: return j.is_number_integer() && j.get<int64_t>() == static_cast<int64_t>(s.value);
    // A float field reads back when the JSON number, rounded to float, equals the stored float, so
    // any text that rounds to that float passes.
    case stored::f32: return j.is_number() && static_cast<float>(j.get<double>()) == static_cast<float>(s.value);
    case stored::f64: return j.is_number() && j.get<double>() == static_cast<double>(s.value);
  }
  // Reached only for a width outside the enum.
  return false;
}

struct stored_object {
  stored_fields fields;
  std::vector<std::pair<std::string, std::vector<stored>>> arrays;
};

// Elements first .. last of a record array, at the array's width.
template <typename T, int LO, int HI>
void add_array(stored_object& o, const char* key, const rarr<T, LO, HI>& a, int32_t first, int32_t last) {
  std::vector<stored> v;
  // first and last are both included: mineral 1..5 gives five elements.
  for (int32_t i = first; i <= last; ++i) {
    // Float arrays are compared at f32; every other element type is compared as an integer.
    if constexpr (std::is_same_v<T, float>) v.push_back(F(a[i]));
    else v.push_back(I(a[i]));
  }
  o.arrays.emplace_back(key, std::move(v));
}

stored_object world_fields(const world_record& w) {
  stored_object o;
  o.fields = {
      {"stno", I(w.stno)},   {"diam", I(w.diam)},     {"dens", I(w.dens)},     {"ml", I(w.ml)},
      {"mass", F(w.mass)},   {"grav", F(w.grav)},     {"vesc", F(w.vesc)},     {"atmret", F(w.atmret)},
      {"comp", I(w.comp)},   {"atmcls", I(w.atmcls)}, {"orbm", D(w.orbm)},     {"orbit", I(w.orbit)},
      {"press", F(w.press)}, {"flags", I(w.flags)},   {"typ", I(w.typ)},       {"wkind", I(w.wkind)},
      {"water", I(w.water)}, {"ice", I(w.ice)},       {"cloud", I(w.cloud)},   {"albedo", I(w.albedo)},
      {"temp", I(w.temp)},   {"tilt", I(w.tilt)},     {"incl", I(w.incl)},     {"ecc", I(w.ecc)},
      {"argp", I(w.argp)},   {"node", I(w.node)},     {"rot", I(w.rot)},       {"seed", I(w.seed)},
      {"life", I(w.life)},
  };
  add_array(o, "mineral", w.mineral, 1, 5);
  add_array(o, "dice", w.dice, 1, 95);
  return o;
}

// Compares one JSON object with the stored values; a number the list does
// not know is a finding too (a field written but never checked).
void compare_object(const json& j, const stored_object& want, const std::string& at, checker& ck) {
  // find returns void, so return ck.find(...) reports and stops in one statement.
  if (!j.is_object()) return ck.find("json", at + ": not an object");
  std::map<std::string, bool> known;
  for (const auto& [key, s] : want.fields) {
    known[key] = true;
    if (!j.contains(key) || !reads_back(j[key], s))
      ck.find("json", at + "." + key + ": " + (j.contains(key) ? j[key].dump() : "missing"));
  }
  for (const auto& [key, v] : want.arrays) {
    known[key] = true;
    // A missing key yields null, which fails is_array and is reported as null.
    const json a = j.value(key, json());
    bool same = a.is_array() && a.size() == v.size();
    for (size_t i = 0; same && i < v.size(); ++i) same = reads_back(a[i], v[i]);
    if (!same) ck.find("json", at + "." + key + ": " + a.dump());
  }
  // Only numeric members are checked for being listed; strings, arrays and nested objects are
  // never flagged as unchecked.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_number() && !known.count(it.key())) ck.find("json", at + "." + it.key() + ": unchecked");
}

// The parsed text, or a finding and a discarded value.
json parse_output(const std::string& text, const char* command, checker& ck) {
  // With exceptions off, bad text gives a discarded value instead of throwing.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) ck.find("json", std::string(command) + " does not parse");
  return j;
}

void check_system_json(const sysrec& sys, const std::string& text, checker& ck) {
  const json j = parse_output(text, "system --json", ck);
  if (j.is_discarded()) return;
  stored_object top;
  top.fields = {{"id", I(sys.id)},           {"plncnt", I(sys.plncnt)},   {"pmcnt", I(sys.pmcnt)},
                {"bodycnt", I(sys.bodycnt)}, {"starcnt", I(sys.starcnt)}};
  top.arrays.emplace_back("pos", std::vector<stored>{D(sys.pos.x), D(sys.pos.y), D(sys.pos.z)});
  compare_object(j, top, "system", ck);
  // The name is a string, so it is compared here and not in the stored list.
  if (j.value("name", std::string()) != sys.name) ck.find("json", "system.name");

  const star_record& st = sys.star;
  // Star arrays hold the first n stars only, at most three; sep starts at index 2, so with one
  // star the JSON must hold an empty array.
  const int32_t n = st.nstars < 3 ? st.nstars : 3;
  stored_object star;
  star.fields = {{"nstars", I(st.nstars)}, {"lifecls", I(st.lifecls)}};
  add_array(star, "kind", st.kind, 1, n);
  add_array(star, "digit", st.digit, 1, n);
  add_array(star, "mass", st.mass, 1, n);
  add_array(star, "lum", st.lum, 1, n);
  add_array(star, "efflum", st.efflum, 1, n);
  add_array(star, "zin", st.zin, 1, n);
  add_array(star, "zmid", st.zmid, 1, n);
  add_array(star, "zout", st.zout, 1, n);
  add_array(star, "npln", st.npln, 1, n);
  add_array(star, "sep", st.sep, 2, n);
  compare_object(j.value("star", json()), star, "star", ck);

  const json planets = j.value("planets", json());
  // The planets are matched by position, so a count mismatch ends the check here.
  if (!planets.is_array() || planets.size() != sys.plns.size()) return ck.find("json", "planets: count");
  for (size_t p = 0; p < sys.plns.size(); ++p) {
    const planet_record& pl = sys.plns[p];
    const std::string at = "planet " + std::to_string(p);
    stored_object want = world_fields(pl);
    want.fields.push_back({"nmoons", I(pl.nmoons)});
    std::vector<stored> unusual;
    // The unusual flags become the ascending list of set indices from 1 to unusual_count.
    for (int32_t k = 1; k <= unusual_count; ++k)
      if (unusual_test(pl.unusual, k)) unusual.push_back(I(k));
    want.arrays.emplace_back("unusual", std::move(unusual));
    compare_object(planets[p], want, at, ck);
    const json moons = planets[p].value("moons", json());
    if (!moons.is_array() || moons.size() != pl.moons.size()) {
      ck.find("json", at + ".moons: count");
      continue;
    }
    for (size_t k = 0; k < pl.moons.size(); ++k) {
      stored_object mw = world_fields(pl.moons[k]);
      mw.fields.push_back({"plnidx", I(pl.moons[k].plnidx)});
      mw.fields.push_back({"orbk", I(pl.moons[k].orbk)});
      compare_object(moons[k], mw, at + ".moon " + std::to_string(k), ck);
    }
  }
}

// kesh-cli objects --json: one entry per object, its values exactly.
void check_objects_json(const sysrec& sys, const std::string& text, checker& ck) {
  const json j = parse_output(text, "objects --json", ck);
  if (j.is_discarded()) return;
  if (!j.is_array() || static_cast<int32_t>(j.size()) != sys.objcnt)
    return ck.find("json", "objects --json: not one entry per object");
  for (int32_t i = 0; i < sys.objcnt; ++i) {
    const cbtyp& c = *sys.objs[i];
    stored_object want;
    want.fields = {{"index", I(i)}, {"kind", I(c.obj.kind)}, {"mass", D(c.obj.mass)}, {"rad", D(c.obj.rad)}};
    want.arrays = {{"pos", {D(c.obj.pos.x), D(c.obj.pos.y), D(c.obj.pos.z)}},
                   {"vel", {D(c.obj.vel.x), D(c.obj.vel.y), D(c.obj.vel.z)}}};
    // A linear search gives the parent's object index; -1 when there is no parent or it is not in
    // the list.
    int32_t parent = -1;
    for (int32_t k = 0; k < sys.objcnt; ++k)
      if (sys.objs[k].get() == c.obj.parent) parent = k;
    want.fields.push_back({"parent", I(parent)});
    // Only objects with a parent expect a period; a period in a parentless entry would be reported
    // as unchecked.
    if (c.obj.parent) want.fields.push_back({"period", D(c.orbc.period)});
    compare_object(j[i], want, "objects[" + std::to_string(i) + "]", ck);
    // The name is compared as cli_utf8 produces it, as the command writes it.
    if (j[i].value("name", std::string()) != cli_utf8(c.obj.name)) ck.find("json", "objects name " + c.obj.name);
  }
}

// kesh-cli bodies: one entry per planet and moon object, in object order.
void check_bodies(const sysrec& sys, const std::string& text, checker& ck) {
  std::vector<std::string> heads, want;
  std::istringstream lines(text);
  // Each line starting with "== " is one entry heading.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("== ", 0) == 0) heads.push_back(line);
  // The expected headings skip object 0 and every object that is not a planet or a moon, and must
  // match in count, order and text.
  for (int32_t i = 1; i < sys.objcnt; ++i) {
    const objtype& o = sys.objs[i]->obj;
    if (o.kind == ok_planet || o.kind == ok_moon) want.push_back("== " + std::to_string(i) + " " + cli_utf8(o.name));
  }
  if (heads != want)
    ck.find("bodies", std::to_string(heads.size()) + " entries for " + std::to_string(want.size()) + " objects");
}

}  // namespace

void inv_check_objects(const sysrec& sys, inv_tally& tally) {
  // The checker ends with this function, so faulty is raised here if objects had any finding.
  checker ck{tally, sys.name};
  check_objects(sys, ck);
}

void inv_check_system_json(const sysrec& sys, const std::string& text, inv_tally& tally) {
  checker ck{tally, sys.name};
  check_system_json(sys, text, ck);
}

int64_t inv_finding_count(const inv_tally& tally) {
  int64_t n = 0;
  // Sums every finding, including those past the kept texts.
  for (const auto& [kind, count] : tally.kinds) n += count;
  return n;
}

void inv_check_system(univ_rec& univ, sysrec* sys, inv_tally& tally, inv_live_bytes live) {
  checker ck{tally, sys->name};
  const double t = sim_start_time;
  ++tally.systems;

  // A lock cycle, as the viewer's neighbour report makes it, gives back
  // every byte it took.
  if (live) {
    // The live bytes are read before the lock and after the unlock; any difference is memory the
    // cycle did not give back.
    const int64_t before = live();
    sys_lock(sys);
    view_build(sys, t);
    move_system(sys, t);
    sys_unlock(sys);
    const int64_t kept = live() - before;
    if (kept != 0) ck.find("memory", "a lock cycle keeps " + std::to_string(kept) + " bytes");
  }

  // Locking generates the system; a floating-point fault here is a generation finding.
  if (!fpu_guard([&] { sys_lock(sys); })) ck.find("fpu", "generation");
  // Before the view is built: building it gives the worlds their display names.
  std::ostringstream system, err;
  // The first argument after the name asks for JSON, as in `system --json`.
  cli_system_in(univ, system, err, sys->name, true);
  check_system_json(*sys, system.str(), ck);
  if (!fpu_guard([&] {
        view_build(sys, t);
        move_system(sys, t);
      }))
    ck.find("fpu", "display objects and motion");

  // The tallies count what was generated, whether or not the checks below find anything.
  tally.stars += sys->starcnt;
  for (const planet_record& p : sys->plns) {
    // The conditional is used only for its side effect: each planet is counted as a planet or as a
    // belt.
    shown_type(p.typ) ? ++tally.planets : ++tally.belts;
    for (const moon_record& m : p.moons) shown_type(m.typ) ? ++tally.moons : ++tally.rings;
  }
  tally.objects += sys->objcnt;
  check_objects(*sys, ck);
  check_finite(*sys, t, ck);
  check_closure(*sys, t, ck);

  info_record info;
  for (int32_t i = 1; i < sys->objcnt; ++i) {
    // Both fact-box pages of every object after the first are built; stars are checked only for
    // faults, not for empty pages, and are not counted.
    for (int32_t page = 1; page <= 2; ++page) {
      if (!fpu_guard([&] { get_body_infos(sys->objs[i].get(), page, info); }))
        ck.find("fpu", "fact box " + std::to_string(page) + " of object " + std::to_string(i));
      // info is reused across calls, so cnt reflects only the page just built.
      if (sys->objs[i]->obj.kind == ok_star) continue;
      if (info.cnt == 0) ck.find("facts", "empty page of object " + std::to_string(i));
      ++tally.pages;
    }
  }

  // The commands, while the lock is held (they see the same objects).
  std::ostringstream bodies, objects;
  if (!fpu_guard([&] { cli_bodies_in(univ, bodies, err, sys->name); })) ck.find("fpu", "bodies");
  check_bodies(*sys, bodies.str(), ck);
  cli_objects_in(univ, objects, err, sys->name, t, true);
  check_objects_json(*sys, objects.str(), ck);
  // err collects the error text of every command run so far, and any of it is one cli finding.
  if (!err.str().empty()) ck.find("cli", err.str());
  // Unlocking before the next call makes that call generate the system from nothing.
  sys_unlock(sys);

  // Generated again from nothing, the system is the same.
  std::ostringstream again;
  cli_system_in(univ, again, err, sys->name, true);
  // The whole text is compared byte for byte, so any changed number, name or order is a finding.
  if (again.str() != system.str()) ck.find("relock", "system --json differs after a relock");
}
