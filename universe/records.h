// universe/records.h - the records of the universe model: universe, galaxies,
// the sector tree with its system lists and linked lists, star systems, the
// stars, planets and moons of a system, the display objects of the system
// view and the lines of a body report. Plain data; the operations live in the
// modules that fill them. Also the bit sets of the world records.
//
// Ownership is in the types: std::vector / std::unique_ptr for what a record
// owns, raw pointers for references (tree links, list links, back-references).
// Arrays that the tables count from 1 are `rarr<T, LO, HI>`, indexed LO .. HI.
#pragma once
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/maths.h"

// A fixed array indexed LO .. HI, as the record tables count it
// (star positions 1 .. 3, dice slots 1 .. 100, companions 2 .. 3).
// Value-initialised (`rarr<...> a{}`) it is all zero. An index outside
// LO .. HI stops a debug build (the -O0 test run) at the faulty access.
template <typename T, int LO, int HI>
struct rarr {
  static_assert(HI >= LO);
  static constexpr int lo = LO;
  static constexpr int hi = HI;
  T v[HI - LO + 1]{};

  constexpr T& operator[](int i) {
    assert(i >= LO && i <= HI);
    return v[i - LO];
  }
  constexpr const T& operator[](int i) const {
    assert(i >= LO && i <= HI);
    return v[i - LO];
  }
  static constexpr std::size_t size() { return HI - LO + 1; }
  constexpr T* begin() { return v; }
  constexpr T* end() { return v + (HI - LO + 1); }
  constexpr const T* begin() const { return v; }
  constexpr const T* end() const { return v + (HI - LO + 1); }
  friend constexpr bool operator==(const rarr&, const rarr&) = default;
};

// ---------------------------------------------------------------------------
// Bit sets: bits of a byte numbered 1 .. 8, bit n has the value 2^(n-1).

bool bit_test(uint8_t b, int32_t n);  // true when bit n is set; n outside 1 .. 8 tests true
void bit_set(uint8_t& b, int32_t n);  // no change for n outside 1 .. 8
void bit_clr(uint8_t& b, int32_t n);  // no change for n outside 1 .. 8

// ---------------------------------------------------------------------------
// Enumerations of the star and world records (named as in the name tables).

// Star kinds (`star_record.kind`); kinds 4 .. 7 are the only ones with planets.
enum star_kind : uint8_t {
  sk_a = 1,
  sk_m2 = 2,
  sk_f3 = 3,
  sk_f4 = 4,
  sk_g = 5,
  sk_k = 6,
  sk_m7 = 7,
  sk_m8 = 8,
  sk_f9 = 9,
  sk_m10 = 10,
  sk_b = 11,
  sk_m12 = 12,
  sk_o = 13,
  sk_none = 14,
  sk_nebula = 15,
  sk_pulsar = 16,
  sk_black_hole = 17,
  sk_quasar = 18,
  sk_ion_storms = 19,
  sk_space_rift = 22,
};

// World types (`world_record.typ`); 15 .. 18 are asteroid belts.
enum world_type : uint8_t {
  wt_ice_ball = 1,
  wt_rock = 2,
  wt_gas_giant = 3,
  wt_hot_house = 4,
  wt_failed_core = 5,
  wt_asteroid_belt = 6,  // never produced by the generators
  wt_chunk = 7,
  wt_arid = 8,
  wt_steppe = 9,
  wt_terran = 10,
  wt_jungle = 11,
  wt_ocean = 12,
  wt_desert = 13,
  wt_glacier = 14,
  wt_nickel_iron = 15,
  wt_stony = 16,
  wt_carbonaceous = 17,
  wt_icy = 18,
  wt_ring = 19,
  wt_brown_dwarf = 20,
  wt_post_garden = 21,
  wt_pre_garden = 22,
  wt_tundra = 23,
};

// Atmosphere compositions (`world_record.comp`).
enum atmos_comp : uint8_t {
  ac_none = 1,
  ac_nitrogen_oxygen = 2,
  ac_carbon_dioxyde = 3,
  ac_nitrogen = 4,
  ac_chlorine = 5,
  ac_methane_ammonia_hydrogen = 6,
  ac_ammonia = 7,
  ac_methane = 8,
  ac_peroxyde_nitrogen = 9,
  ac_exotic = 10,
  ac_co2_so2 = 11,
  ac_nitrogen_chlorine = 12,
  ac_nitric_acid_co2 = 13,
  ac_peroxyde_sulfide = 14,
  ac_nitrogen_co2 = 15,
  ac_methane_ammonia = 16,
  ac_chlorine_co2 = 17,
  ac_chlorine_disulfur = 18,
  ac_nitrogen_sulfuric = 19,
  ac_hydrogen = 20,
  ac_methane_water = 21,
};

// Pressure classes (`world_record.atmcls`), by surface pressure in atm.
enum atmos_class : uint8_t {
  acl_massive = 1,    // 5 or more
  acl_dense = 2,      // 1.5 up to 5
  acl_standard = 3,   // 0.65 up to 1.5
  acl_thin = 4,       // 0.2 up to 0.65
  acl_very_thin = 5,  // 0.001 up to 0.2
  acl_vacuum = 6,     // below 0.001
};

// Water forms (`world_record.wkind`).
enum water_kind : uint8_t {
  wk_none = 1,
  wk_rare_ice = 2,
  wk_ice = 3,
  wk_crystals = 4,
  wk_oceans = 5,
  wk_ice_sheets = 6,
};

// Bit numbers of `world_record.flags`.
enum world_flag : int32_t {
  wf_icy_core = 1,
  wf_tidal_lock = 2,
  wf_tainted_water = 3,
};

// Unusual characteristics, numbered 1 .. 37 (bits of `planet_record.unusual`).
enum unusual_char : int32_t {
  uc_extreme_vulcanism = 1,
  uc_atmos_contaminants = 2,
  uc_meteors_storms = 3,
  uc_high_radiation = 4,
  uc_violent_storms = 5,
  uc_microbes = 6,
  uc_orbital_conjunction = 7,
  uc_rugged_terrain = 8,
  uc_retrograde_rotation = 9,
  uc_unstable_climate = 10,
  uc_orbital_eccentricity = 11,
  uc_unstable_world = 12,
  uc_strong_magnetic_field = 13,
  uc_cloud_cover = 14,
  uc_no_axial_tilt = 15,
  uc_high_tides = 16,
  uc_tidal_lock = 17,
  uc_extreme_axial_tilt = 18,
  uc_int_lifeforms = 19,
  uc_semi_int_lifeforms = 20,
  uc_high_humidity = 21,
  uc_low_humidity = 22,
  uc_corrosive_atmosphere = 23,
  uc_insidious_atmosphere = 24,
  uc_twin_world = 25,
  uc_roche_world = 26,
  uc_climatic_vortex = 27,
  uc_alien_artifacts = 28,
  uc_recent_city_ruins = 29,
  uc_remains_dead_civ = 30,
  uc_space_cemetery = 31,
  uc_wonder_of_galaxy = 32,
  uc_holy_site = 33,
  uc_proto_organisms = 34,
  uc_primitive_lifeforms = 35,
  uc_high_population = 36,
  uc_terraformed = 37,
};
constexpr int32_t unusual_count = 37;

// The five bytes of a planet's unusual characteristics.
using unusual_set = rarr<uint8_t, 1, 5>;

// Characteristic k is bit ((k-1) mod 8) + 1 of byte (k-1) div 8 + 1.
// k outside 1 .. 40 (outside the five bytes) tests false and changes nothing.
bool unusual_test(const unusual_set& u, int32_t k);
void unusual_add(unusual_set& u, int32_t k);
void unusual_del(unusual_set& u, int32_t k);

// ---------------------------------------------------------------------------
// Star and world records. Orbits and zone edges in tenths of an AU.

// The stars of one system; per-star arrays indexed by position 1 .. 3
// (1 the primary). Only the first `nstars` positions are meaningful.
struct star_record {
  uint8_t nstars{};
  std::string name;  // the system's name, copied when the planets are generated
  uint8_t lifecls{};
  rarr<uint8_t, 1, 3> kind{};
  rarr<uint8_t, 1, 3> digit{};  // spectral subclass 0 .. 9
  rarr<uint8_t, 1, 3> npln{};
  rarr<float, 1, 3> efflum{};  // solar units, own plus companions' at its place
  rarr<float, 1, 3> lum{};     // solar units
  rarr<float, 1, 3> mass{};    // solar masses
  rarr<int32_t, 1, 3> zin{};
  rarr<int32_t, 1, 3> zout{};
  rarr<int32_t, 1, 3> zmid{};  // never 0
  rarr<int32_t, 2, 3> sep{};   // companion 2 and 3 from the primary
  // orbit[n][s]: planet n (1 .. 18) of star s (1 .. 3); negative for a belt.
  rarr<rarr<int32_t, 1, 3>, 1, 18> orbit{};
};

// One planet or moon.
struct world_record {
  std::string name;
  int32_t stno{};                  // star the world (or its planet) orbits, counted from 0
  int32_t diam{};                  // km; 0 for a ring; size class 1 .. 11 for a belt
  uint8_t dens{};                  // tenths of Earth's density
  uint8_t ml{};                    // molecular limit 1 .. 121 (121 keeps nothing)
  float mass{};                    // Earth masses
  float grav{};                    // g
  float vesc{};                    // cm/s
  float atmret{};                  // atmosphere retention factor
  uint8_t comp{};                  // atmos_comp
  uint8_t atmcls{};                // atmos_class
  double orbm{};                   // metres: round the star (planet) or the planet (moon)
  int32_t orbit{};                 // tenths of an AU round the star (a moon holds its planet's)
  float press{};                   // atm
  uint8_t flags{};                 // bits: world_flag
  uint8_t typ{};                   // world_type
  uint8_t wkind{};                 // water_kind
  uint8_t water{};                 // percent liquid-water cover
  uint8_t ice{};                   // percent
  uint8_t cloud{};                 // percent
  uint8_t albedo{};                // percent
  int32_t temp{};                  // mean surface temperature, degrees C
  uint8_t tilt{};                  // degrees
  uint8_t incl{};                  // degrees
  uint16_t ecc{};                  // thousandths
  uint16_t argp{};                 // whole degrees 0 .. 359
  uint16_t node{};                 // whole degrees 0 .. 359
  int32_t rot{};                   // hours
  rarr<uint8_t, 1, 5> mineral{};   // 1 .. 100; 0 for gas giants and brown dwarfs
  int32_t seed{};                  // 0 .. 999999999
  rarr<uint16_t, 1, 100> dice{};   // 1 .. 95 rolled, 96 .. 100 stay 0
  rarr<int32_t, 1, 100> preset{};  // all -1 from the generators
  int32_t life{};                  // 0 .. 4 on planets, 0 on moons
};

// A moon: a world record followed by its own fields.
struct moon_record : world_record {
  int32_t plnidx{};  // its planet's index in the system's planet array
  uint16_t orbk{};   // orbit round the planet, thousands of km
};
using amrec = std::vector<moon_record>;

// A planet or belt: a world record followed by its own fields.
struct planet_record : world_record {
  int32_t objidx{};  // index of its display object in the system's `objs`
  uint8_t nmoons{};
  amrec moons;  // `nmoons` entries, owned
  unusual_set unusual{};
};
using aprec = std::vector<planet_record>;

// ---------------------------------------------------------------------------
// Display objects of the system view: one per star, planet and moon shown.

struct cbtyp;
struct sysrec;

// A body's orbit round its parent, as generated (field `orb` of cbtyp); the motion
// of the view fills and moves it.
struct orbit_desc {
  double ecc = 0;         // 0 <= e < 1 for every body that moves
  double semi_major = 0;  // metres
  double incl = 0;        // radians
  double arg_peri = 0;    // radians
  double asc_node = 0;    // radians
  double mean_anom = 0;   // radians at the last move; written by move_system
};

// Derived once by orbit_setup (field `orbc` of cbtyp).
struct orbit_consts {
  double period = 0;  // seconds
  double cos_node = 0, sin_node = 0;
  double cos_incl = 0, sin_incl = 0;
  vectyp pvec;               // unit vector from the focus toward periapsis
  vectyp qvec;               // in the orbit plane, 90 degrees ahead of pvec
  double t_in_period = 0;    // simulated time modulo period; written by move_system
};


enum obj_kind : int32_t { ok_star = 0, ok_planet = 1, ok_moon = 2 };

struct objtype {
  int32_t kind{};    // obj_kind
  std::string name;  // display name
  double mass{};     // kg
  double rad{};      // m
  vectyp pos;        // m, system frame (primary star at the origin)
  vectyp vel;        // m/s
  cbtyp* parent{};   // the body orbited; nullptr for the primary star
};

struct cbtyp {
  planet_record* pln{};  // the planet of a planet object
  moon_record* moon{};   // the moon of a moon object
  sysrec* sys{};         // the owning system
  objtype obj;
  orbit_desc orb;
  orbit_consts orbc;
};

// ---------------------------------------------------------------------------
// The lines of a body report: text and packed colour of each.

struct info_record {
  std::vector<std::string> lines;
  std::vector<uint32_t> cols;
  int32_t cnt{};  // lines in use
};

// ---------------------------------------------------------------------------
// Universe, galaxies, the sector tree, its lists and star systems.

// Markers written into `mag` when a tree record or list item is made; set to
// 0 just before an item is freed.
constexpr uint32_t mag_qtrnode = 0xAAEEFF99u;
constexpr uint32_t mag_sysent = 0xAAEEFF88u;
constexpr uint32_t mag_nodeitem = 0xAAEEFF77u;  // leaf and split lists
constexpr uint32_t mag_lckitem = 0xAABBFF77u;   // locked-system list

struct qtrnode;
struct galaxyrec;

// One item of a doubly linked list (leaf list, split list, locked-system list).
// The list head and count are fields of the galaxy; the item is owned by the
// listed node (`qtrnode.item`) or system (`sysrec.lck`).
struct lstitem {
  uint32_t mag{};
  lstitem* next{};                                      // toward the tail; nullptr at the tail
  lstitem* prev{};                                      // toward the head; nullptr at the head
  std::variant<std::monostate, qtrnode*, sysrec*> obj;  // the listed node or system
};

// The listed node or system of an item; nullptr when it lists the other kind.
inline qtrnode* lst_node(const lstitem* it) {
  auto p = it ? std::get_if<qtrnode*>(&it->obj) : nullptr;
  return p ? *p : nullptr;
}
inline sysrec* lst_sys(const lstitem* it) {
  auto p = it ? std::get_if<sysrec*>(&it->obj) : nullptr;
  return p ? *p : nullptr;
}

// One star system.
struct sysrec {
  // Index of the system's entry in its creating node's `sys` list (the list
  // is shortened after filling, so an index, not an address); -1 once
  // forgotten. Nothing reads it.
  int32_t ent = -1;
  bool gen{};        // planets and moons generated
  bool vis{};        // display objects built
  bool lcked{};      // at least one lock held
  int32_t id{};      // the system's seed
  std::string name;  // creating node's name + "x" + index in that node's list
  int32_t lckcnt{};
  vectyp pos;     // galaxy units, whole-numbered
  vectyp galpos;  // copy of the galaxy's pos
  star_record star;
  aprec plns;                                // empty unless gen
  std::vector<std::unique_ptr<cbtyp>> objs;  // display objects, owned
  std::unique_ptr<lstitem> lck;              // item in the locked-system list
  qtrnode* node{};                           // the creating node
  int32_t objcnt{};
  int32_t pmcnt{};    // planets plus moons
  int32_t plncnt{};   // planets
  int32_t bodycnt{};  // planets plus moons plus stars
  int32_t starcnt{};
};

// One entry of a node's system list.
struct sysent {
  uint32_t mag{};  // mag_sysent
  sysrec* sys{};
  vectyp pos;       // copy of the system's pos
  bool own{};       // the system was created in this node
  bool inh{};       // the entry was taken over from the parent
  qtrnode* node{};  // the node whose list holds this entry
};

// One sector node: a cube of the galaxy.
struct qtrnode {
  uint32_t mag{};                               // mag_qtrnode
  std::array<std::unique_ptr<qtrnode>, 8> sub;  // children by octant, owned
  std::array<qtrnode*, 6> nb{};                 // face neighbours: +y, -y, -x, +x, -z, +z
  qtrnode* parent{};                            // nullptr for the root
  std::string name;                             // the node's code; "B0" for the root
  int32_t lckcnt{};                             // locks held on systems created here
  int64_t born{};                               // microseconds on the sector timer slot
  int32_t inhcnt{};                             // entries taken over from the parent
  int32_t seed{};
  int32_t lv{};                   // 0 for the root
  vectyp centre;                  // galaxy units
  double size{};                  // edge length, galaxy units
  std::unique_ptr<lstitem> item;  // its item in the leaf or split list, owned
  galaxyrec* gal{};
  std::vector<sysent> sys;  // inherited entries first, then own systems
  int32_t syscnt{};
  // The systems created in this node (the `own` entries refer to them).
  std::vector<std::unique_ptr<sysrec>> owned;
};

// Metres per galaxy unit: galaxy coordinates count in it (1/500 light year).
constexpr double dist_unit = 18921600000000.0;

// One galaxy.
struct galaxyrec {
  int32_t seed{};
  int32_t idx{};    // index in univ_rec.gals
  int32_t maxlv{};  // deepest node level: 12
  std::string name;
  std::unique_ptr<qtrnode> root;  // the sector tree, owned
  lstitem* leafedge{};            // head of the leaf list
  lstitem* splitedge{};           // head of the split list
  int32_t leafcnt{};
  int32_t splitcnt{};
  int32_t totsys{};
  lstitem* lckedge{};  // head of the locked-system list
  int32_t lckcnt{};
  vectyp pos;       // whole-numbered, -100 .. 99
  double radius{};  // galaxy units, 1000000 .. 9999999
  double size2{};   // not read
};
using agalaxyrec = std::vector<galaxyrec>;

// The universe.
struct univ_rec {
  int32_t seed = -1;    // universe number; -1 before the first set-up
  galaxyrec* curgal{};  // the selected galaxy, an element of gals
  sysrec* cursys{};     // the system the viewer shows
  int32_t galcnt{};     // 1200 galaxies
  agalaxyrec gals;      // owned; element i has idx i
};
