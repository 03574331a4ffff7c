// catalogue/answer_json.cpp - the JSON documents of near, route, sector,
// children, report, objects and bodies.
#include "catalogue/answer_json.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "base/fpu.h"
#include "catalogue/cli_text.h"
#include "catalogue/sys_json.h"
#include "galaxy/locking.h"
#include "galaxy/sector.h"
#include "galaxy/startup.h"
#include "generation/star_names.h"
#include "search/report.h"
#include "search/world_names.h"
#include "universe/records.h"
#include "view/body_reports.h"
#include "view/motion.h"
#include "view/objects.h"

std::string answer_near_json(const sysrec& from, double radius, bool filtered,
                             const std::vector<near_item>& items, const std::string& next) {
  cli_json j;
  j["code"] = from.name;
  j["radius"] = cli_json_given(radius);
  j["pos"] = cli_json_vec(from.pos);
  cli_json systems = cli_json::array();
  for (const near_item& it : items) {
    cli_json s;
    s["code"] = it.code;
    s["distance"] = it.dist;
    s["pos"] = cli_json_vec(it.pos);
    s["stars"] = it.nstars;
    s["primary"] = it.primary;
    if (filtered) s["worlds"] = it.worlds;
    systems.push_back(std::move(s));
  }
  j["systems"] = std::move(systems);
  if (!next.empty()) j["next"] = next;
  return j.dump() + "\n";
}

// Builds the route document; from and to are read with front() and back(), so r.stops must hold at
// least one stop. Each stop carries its own jump length and the running total.
std::string answer_route_json(double jump, const route_result& r) {
  cli_json j;
  j["from"] = r.stops.front().code;
  j["to"] = r.stops.back().code;
  j["jump"] = cli_json_given(jump);
  cli_json stops = cli_json::array();
  for (const route_stop& s : r.stops)
    stops.push_back({{"code", s.code}, {"jump", s.jump}, {"total", s.total}});
  j["stops"] = std::move(stops);
  return j.dump() + "\n";
}

std::string answer_sector_json(const qtrnode& node, int32_t first, int32_t count, const std::string& next) {
  cli_json j;
  j["name"] = node.name;
  j["lv"] = node.lv;
  j["seed"] = node.seed;
  j["centre"] = cli_json_vec(node.centre);
  j["size"] = node.size;
  j["inhcnt"] = node.inhcnt;
  j["syscnt"] = node.syscnt;
  cli_json systems = cli_json::array();
  // A negative count means every system from first to the end; otherwise the window is clamped to
  // syscnt. For example, syscnt 10, first 8, count 5 gives end 10, so only indices 8 and 9 are
  // listed. A negative first is raised to 0 by the loop start.
  const int32_t end = count < 0 ? node.syscnt : std::min(node.syscnt, first + count);
  for (int32_t i = std::max(first, 0); i < end; ++i) {
    const sysent& e = node.sys[i];
    cli_json s;
    s["index"] = i;
    s["name"] = e.sys->name;
    s["id"] = e.sys->id;
    s["pos"] = cli_json_vec(e.sys->pos);
    s["inh"] = e.inh;
    s["star"] = cli_json_star(e.sys->star, false);
    systems.push_back(std::move(s));
  }
  j["systems"] = std::move(systems);
  // next is left out when empty, so its absence marks the last page; the near document follows the
  // same rule.
  if (!next.empty()) j["next"] = next;
  return j.dump() + "\n";
}

std::string answer_children_json(qtrnode* node, galaxyrec* galaxy) {
  // A node at the deepest level, or one without systems, has no children.
  if (!node->sub[0]) qtr_split(node, galaxy);
  cli_json j;
  j["name"] = node->name;
  j["lv"] = node->lv;
  j["syscnt"] = node->syscnt;
  cli_json children = cli_json::array();
  // Checking sub[0] on each pass yields an empty array when the split produced nothing. When
  // sub[0] is set, all eight sub-nodes are read.
  for (int32_t i = 0; i < 8 && node->sub[0]; ++i) {
    const qtrnode& c = *node->sub[i];
    children.push_back({{"octant", i}, {"name", c.name}, {"lv", c.lv}, {"inhcnt", c.inhcnt},
                        {"syscnt", c.syscnt}});
  }
  j["children"] = std::move(children);
  return j.dump() + "\n";
}

// Lists the distance to each reference code, then each neighbouring system with its worlds. Worlds
// are named by the numeral of their index and the type name for their typ.
std::string answer_report_json(univ_rec& univ, const sysrec& from, qtr_apart* apart) {
  cli_json j;
  j["code"] = from.name;
  cli_json distances = cli_json::array();
  for (const std::string& code : ref_codes) {
    const std::optional<double> d = report_distance(univ, from, code, apart);
    cli_json entry;
    entry["code"] = code;
    // A missing distance becomes JSON null rather than a dropped key, so every entry keeps the
    // same fields. Found distances are divided by light_year.
    entry["light_years"] = d ? cli_json(*d / light_year) : cli_json(nullptr);
    distances.push_back(std::move(entry));
  }
  j["distances"] = std::move(distances);
  cli_json neighbours = cli_json::array();
  for (const report_neighbour& s : report_neighbour_list(from)) {
    cli_json worlds = cli_json::array();
    for (const report_world& w : s.worlds)
      worlds.push_back({{"name", numeral(w.index)}, {"type", type_names[w.typ]}});
    neighbours.push_back({{"code", s.name}, {"worlds", std::move(worlds)}});
  }
  j["neighbours"] = std::move(neighbours);
  return j.dump() + "\n";
}

namespace {

// Linear search for the object whose pointer equals the body's parent pointer. It returns -1 when
// no entry matches, and costs objcnt steps for each body.
int32_t parent_index(const sysrec& sys, const cbtyp& c) {
  for (int32_t i = 0; i < sys.objcnt; ++i)
    if (sys.objs[i].get() == c.obj.parent) return i;
  return -1;
}

}  // namespace

// Everything runs under fpu_guard. The view is built first; if motion_time_kept rejects t, the
// function returns before moving and els is left as it was. Otherwise els is reset to objcnt
// default entries (0 when objcnt is negative). Elements are filled for each body from index 1 that
// has a parent, so index 0 and parentless bodies keep default values.
answer_motion answer_objects_move(sysrec* sys, double t, std::vector<orbit_elements>* els) {
  bool kept = true;
  const bool sound = fpu_guard([&] {
    view_build(sys, t);
    kept = motion_time_kept(sys, t);
    if (!kept) return;
    move_system(sys, t);
    els->assign(sys->objcnt > 0 ? sys->objcnt : 0, orbit_elements{});
    for (int32_t i = 1; i < sys->objcnt; ++i) {
      const cbtyp& c = *sys->objs[i];
      if (c.obj.parent != nullptr) (*els)[i] = body_orbit_elements(c.obj.parent->obj, c.obj);
    }
  });
  // A failed guard outranks the kept flag, so am_failed is returned even when the time was kept.
  return !sound ? am_failed : kept ? am_moved : am_time_lost;
}

// els is indexed by object index without checks, so it must hold at least objcnt entries, as
// answer_objects_move leaves it after am_moved. The orb, period and elements keys appear only for
// bodies with a parent.
std::string answer_objects_json(const sysrec& sys, const std::vector<orbit_elements>& els) {
  cli_json list = cli_json::array();
  for (int32_t i = 0; i < sys.objcnt; ++i) {
    const cbtyp& c = *sys.objs[i];
    const objtype& o = c.obj;
    cli_json j;
    j["index"] = i;
    j["kind"] = o.kind;
    j["name"] = cli_utf8(o.name);
    j["mass"] = o.mass;
    j["rad"] = o.rad;
    j["pos"] = {o.pos.x, o.pos.y, o.pos.z};
    j["vel"] = {o.vel.x, o.vel.y, o.vel.z};
    j["parent"] = parent_index(sys, c);
    if (o.parent != nullptr) {
      const orbit_desc& d = c.orb;
      const orbit_elements& el = els[i];
      j["orb"] = {{"ecc", d.ecc}, {"semi_major", d.semi_major}, {"incl", d.incl}, {"arg_peri", d.arg_peri},
                  {"asc_node", d.asc_node}, {"mean_anom", d.mean_anom}};
      j["period"] = c.orbc.period;
      j["elements"] = {{"semi_major", el.semi_major}, {"ecc", el.ecc}, {"incl", el.incl},
                       {"asc_node", el.asc_node}, {"peri_long", el.peri_long}};
    }
    list.push_back(std::move(j));
  }
  return list.dump() + "\n";
}

std::vector<answer_body> answer_bodies(univ_rec& univ, sysrec* sys) {
  std::vector<answer_body> bodies;
  // As the viewer: locked, display objects built and placed at the start time.
  sysrec* const shown = univ.cursys;
  univ.cursys = sys_lock(sys);
  const std::vector<sys_world_name> names = sys_world_names(sys);  // builds the objects
  // Placing at sim_start_time must follow sys_world_names, which builds the objects being moved.
  move_system(sys, sim_start_time);
  info_record info;
  for (int32_t i = 1; i < sys->objcnt; i++) {
    const cbtyp* body = sys->objs[static_cast<size_t>(i)].get();
    // Index 0 and null entries are skipped, and only planets and moons are kept.
    if (!body || (body->obj.kind != ok_planet && body->obj.kind != ok_moon)) continue;
    answer_body b;
    b.index = i;
    b.name = cli_utf8(body->obj.name);
    // A planet record is used when present, otherwise the moon record.
    const world_record* world = body->pln ? static_cast<const world_record*>(body->pln) : body->moon;
    // generated keeps its default when no generated name matches this world.
    if (const sys_world_name* name = sys_name_of(names, world)) b.generated = cli_utf8(name->generated);
    get_body_facts(body, &b.facts);
    // Pages 1 and 2 go to pages[0] and pages[1]. info is reused, and only its first cnt lines are
    // read on each call.
    for (int32_t page = 1; page <= 2; page++) {
      get_body_infos(body, page, info);
      for (int32_t l = 0; l < info.cnt; l++)
        b.pages[page - 1].push_back(cli_utf8(info.lines[static_cast<size_t>(l)]));
    }
    bodies.push_back(std::move(b));
  }
  sys_unlock(sys);
  univ.cursys = shown;
  return bodies;
}

namespace {

// The facts as fields: what the body is, then its values by kind (names,
// reals, whole numbers), the ones a page leaves out absent.
void facts_fields(const body_facts& f, cli_json& j) {
  // Writes key only when v holds a value; float values go through cli_json_float, and other types
  // are stored as they are.
  auto maybe = [&j](const char* key, const auto& v) {
    if (!v) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, float>) j[key] = cli_json_float(*v);
    else j[key] = *v;
  };
  j["kind"] = f.kind;
  j["type"] = f.type;
  j["orbit_m"] = f.orbit_m;
  maybe("belt_width_m", f.belt_width_m);
  maybe("inclination", f.inclination);
  if (!f.minerals.empty()) j["minerals"] = f.minerals;
  // Belts stop here with only the orbit, width, inclination and mineral fields.
  if (f.kind == "belt") return;
  maybe("radius_m", f.radius_m);
  maybe("mass_earths", f.mass_earths);
  maybe("gravity_g", f.gravity_g);
  maybe("escape_velocity_m_s", f.escape_velocity_m_s);
  maybe("pressure_atm", f.pressure_atm);
  // Unlike its neighbours, oxygen is written for every non-belt body, never skipped.
  j["oxygen_atm"] = cli_json_float(f.oxygen_atm);
  maybe("molecular_limit", f.molecular_limit);
  maybe("magnetic_field_gauss", f.magnetic_field_gauss);
  // These groups are written unconditionally for every non-belt body, each key taking its member's
  // value directly.
  for (auto [key, v] : {std::pair{"atmosphere", &f.atmosphere}, {"composition", &f.composition},
                        {"water", &f.water}, {"core", &f.core}})
    j[key] = *v;
  for (auto [key, v] : {std::pair{"density", f.density}, {"albedo", f.albedo}, {"eccentricity", f.eccentricity},
                        {"max_increase_c", f.max_increase_c}, {"max_decrease_c", f.max_decrease_c}})
    j[key] = v;
  for (auto [key, v] : {std::pair{"water_pct", f.water_pct}, {"ice_pct", f.ice_pct}, {"cloud_pct", f.cloud_pct},
                        {"boiling_point_c", f.boiling_point_c}, {"temperature_c", f.temperature_c},
                        {"rotation_hours", f.rotation_hours}, {"axial_tilt_deg", f.axial_tilt_deg},
                        {"ecc_effect_c", f.ecc_effect_c}, {"day_increase_c", f.day_increase_c},
                        {"night_decrease_c", f.night_decrease_c}})
    j[key] = v;
  maybe("equator_increase_c", f.equator_increase_c);
  maybe("polar_decrease_c", f.polar_decrease_c);
  // unusual is present only when kind is "planet".
  if (f.kind == "planet") j["unusual"] = f.unusual;
}

}  // namespace

// Each body gives one object: index, name and generated (written even when empty), then the facts
// fields, then the two info pages as an array of two line arrays.
std::string answer_bodies_json(const std::vector<answer_body>& bodies) {
  cli_json j = cli_json::array();
  for (const answer_body& b : bodies) {
    cli_json one;
    one["index"] = b.index;
    one["name"] = b.name;
    one["generated"] = b.generated;
    facts_fields(b.facts, one);
    one["pages"] = {b.pages[0], b.pages[1]};
    j.push_back(std::move(one));
  }
  return j.dump() + "\n";
}
