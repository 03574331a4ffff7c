// tests/fixture_worlds.h - every planet, belt and moon of the reference
// systems (tests/fixtures/system/*.json) as world records, with the star data
// the characteristic steps take. The world tests feed each step the fields
// the fixture holds before that step and compare what it computes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "universe/records.h"

struct fx_world {
  std::string label;   // "system / world name"
  world_record w;      // every field as the fixture holds it
  bool moon = false;
  bool copy = false;   // a moon copied from its planet
  bool belt = false;
  uint8_t nmoons = 0;  // planets
  uint16_t orbk = 0;   // moons
  int32_t planet_diam = 0;  // moons: the planet's diameter
  uint8_t planet_typ = 0;   // moons: the planet's type
  int32_t pos = 1;     // star position 1 .. 3
  int32_t zin = 0, zmid = 0, zout = 0;
  float efflum = 0, star_mass = 0;
};

inline void fx_read_world(const nlohmann::json& j, world_record& w) {
  w.name = j["name"].get<std::string>();
  w.stno = j["stno"];
  w.diam = j["diam"];
  w.dens = j["dens"];
  w.ml = j["ml"];
  w.mass = j["mass"].get<float>();
  w.grav = j["grav"].get<float>();
  w.vesc = j["vesc"].get<float>();
  w.atmret = j["atmret"].get<float>();
  w.comp = j["comp"];
  w.atmcls = j["atmcls"];
  w.orbm = j["orbm"].get<double>();
  w.orbit = j["orbit"];
  w.press = j["press"].get<float>();
  w.flags = j["flags"];
  w.typ = j["typ"];
  w.wkind = j["wkind"];
  w.water = j["water"];
  w.ice = j["ice"];
  w.cloud = j["cloud"];
  w.albedo = j["albedo"];
  w.temp = j["temp"];
  w.tilt = j["tilt"];
  w.incl = j["incl"];
  w.ecc = j["ecc"];
  w.argp = j["argp"];
  w.node = j["node"];
  w.rot = j["rot"];
  for (int32_t i = 1; i <= 5; ++i) w.mineral[i] = j["mineral"][i - 1];
  w.seed = j["seed"];
  for (int32_t k = 1; k <= 95; ++k) w.dice[k] = j["dice"][k - 1];
  for (int32_t& p : w.preset) p = -1;
  w.life = j["life"];
}

inline std::vector<fx_world> fx_load_worlds() {
  std::vector<fx_world> out;
  const std::filesystem::path dir = std::filesystem::path(KESH_FIXTURES) / "system";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f);
    const nlohmann::json sys = nlohmann::json::parse(in);
    const auto& star = sys["star"];
    for (const auto& pj : sys["planets"]) {
      fx_world p;
      fx_read_world(pj, p.w);
      p.label = sys["name"].get<std::string>() + " / " + p.w.name;
      p.pos = p.w.stno + 1;
      p.zin = star["zin"][p.w.stno];
      p.zmid = star["zmid"][p.w.stno];
      p.zout = star["zout"][p.w.stno];
      p.efflum = star["efflum"][p.w.stno].get<float>();
      p.star_mass = star["mass"][p.w.stno].get<float>();
      p.nmoons = pj["nmoons"];
      p.belt = p.w.typ >= 15 && p.w.typ <= 18;
      out.push_back(p);
      bool copying = false;
      for (const auto& mj : pj["moons"]) {
        fx_world m = p;
        fx_read_world(mj, m.w);
        m.label = sys["name"].get<std::string>() + " / " + m.w.name;
        m.moon = true;
        m.belt = false;
        m.nmoons = 0;
        m.orbk = mj["orbk"];
        m.planet_diam = p.w.diam;
        m.planet_typ = p.w.typ;
        copying = copying || (m.w.dice[6] == 1 && p.nmoons == 1);
        m.copy = copying;
        out.push_back(m);
      }
    }
  }
  return out;
}

// A bare record holding only what the steps start from: the dice, presets,
// orbit and star position of the fixture world.
inline world_record fx_blank(const fx_world& f) {
  world_record w;
  w.name = f.w.name;
  w.stno = f.w.stno;
  w.orbit = f.w.orbit;
  w.seed = f.w.seed;
  w.dice = f.w.dice;
  w.preset = f.w.preset;
  return w;
}

// The reference world's size and mass fields on a bare record: what the
// atmosphere step starts from.
inline world_record fx_massive(const fx_world& f) {
  world_record w = fx_blank(f);
  w.diam = f.w.diam;
  w.dens = f.w.dens;
  w.mass = f.w.mass;
  w.grav = f.w.grav;
  w.vesc = f.w.vesc;
  w.flags = f.w.flags & 1;  // the icy core
  return w;
}

// Adds the atmosphere fields: what the type and climate steps start from.
inline world_record fx_with_air(const fx_world& f) {
  world_record w = fx_massive(f);
  w.atmret = f.w.atmret;
  w.ml = f.w.ml;
  w.press = f.w.press;
  w.atmcls = f.w.atmcls;
  return w;
}
