/* kesh.h - the kesh library: a deterministic universe of galaxies, star
 * systems, planets and moons, opened from one seed and read as plain structs.
 *
 * Every value is the one kesh-cli prints for the same code: kesh_system_json()
 * is the text of `kesh-cli system CODE --json`. Raw fields keep the
 * generator's own units (stated beside each); fields ending in a unit
 * (_m, _kg, _s, _pa, _k, ...) are the same value in SI units.
 *
 * Errors: every function that can fail returns a kesh_status; on failure
 * kesh_last_error() gives a message for the calling thread.
 *
 * Threads: a kesh_universe may be shared between threads; its calls are
 * serialised by a lock it owns, so two threads on one universe wait for each
 * other. For work in parallel give each thread its own universe: universes
 * share nothing, and the answers are the same in any thread. Results
 * (systems, lists) are plain memory owned by the caller, readable from any
 * thread, and independent of the universe (they outlive kesh_close).
 * kesh_region runs its own worker threads and hands systems to one caller
 * thread at a time.
 *
 * Version: this is interface 0 (libkesh.so.0). Structs only grow at the end
 * within one interface version.
 */
#ifndef KESH_KESH_H
#define KESH_KESH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KESH_API __attribute__((visibility("default")))
#define KESH_DEPRECATED(use) __attribute__((deprecated("use " use)))
#else
#define KESH_API
#define KESH_DEPRECATED(use)
#endif

typedef enum kesh_status {
  KESH_OK = 0,
  KESH_NOT_FOUND = 1,    /* the code or node names nothing */
  KESH_BAD_ARGUMENT = 2, /* a null pointer, a value out of its range */
  KESH_NO_ROUTE = 3,     /* no route: unreachable, or the search bound was passed */
  KESH_FAILED = 4,       /* the work failed (the motion at that time, a worker) */
  KESH_NO_MEMORY = 5
} kesh_status;

/* The library's version, "MAJOR.MINOR.PATCH". */
KESH_API const char* kesh_version(void);
/* The message of the last failing call on this thread ("" when none failed).
 * Valid until the next failing call on the same thread. */
KESH_API const char* kesh_last_error(void);

/* ------------------------------------------------------------------------
 * The universe: universe 5, galaxy 0, as the kesh programs open it. */
typedef struct kesh_universe kesh_universe;

KESH_API kesh_status kesh_open(kesh_universe** out);
KESH_API void kesh_close(kesh_universe* u); /* NULL: nothing */

/* How codes are read. The lookup is lenient: "2Abcqc3BOx0x2A" names
 * 2Abcqc3BOx42, and a character that is no symbol repeats the one before
 * it, so a garbled code may name another system. kesh_read_as writes the
 * code as the lookup reads `code` (the way kesh writes codes) into buf of
 * `size` bytes (KESH_BAD_ARGUMENT, with the size needed in the message,
 * when it is too small); KESH_NOT_FOUND when no code is read out of it. With kesh_set_strict(u, 1) every call on u that takes a code
 * answers KESH_NOT_FOUND for one not written as it reads (0: lenient, the
 * default). */
KESH_API kesh_status kesh_read_as(kesh_universe* u, const char* code, char* buf, int32_t size);
KESH_API kesh_status kesh_set_strict(kesh_universe* u, int32_t strict);

/* ------------------------------------------------------------------------
 * A star system with its stars, planets (and belts) and moons. */
typedef struct kesh_system kesh_system;

/* Physical constants used for the SI fields. */
#define KESH_LIGHT_YEAR_M 9460800000000000.0 /* metres per light year */
#define KESH_AU_M 149597870691.0             /* metres per AU */
#define KESH_GALAXY_UNIT_M 18921600000000.0  /* metres per galaxy unit (1/500 ly) */
#define KESH_SUN_MASS_KG 1.9889194444e30
#define KESH_SUN_LUMINOSITY_W 3.828e26
#define KESH_EARTH_MASS_KG 5.9722e24
#define KESH_DENSITY_UNIT_KG_M3 550.0        /* one unit of a world's dens (a tenth of 5500) */
#define KESH_STANDARD_GRAVITY 9.80665        /* m/s^2 per g */
#define KESH_ATMOSPHERE_PA 101325.0

typedef struct kesh_system_info {
  const char* code;   /* "2Abcqc3BOx42": creating node + "x" + index */
  const char* node;   /* the creating node's code */
  int32_t index;      /* index in the creating node's list */
  int32_t id;         /* the system's seed */
  double pos[3];      /* galaxy units (1/500 light year), whole numbers */
  double pos_ly[3];   /* light years */
  int32_t nstars;     /* 1 .. 3 */
  int32_t lifecls;
  int32_t plncnt;     /* planets and belts */
  int32_t pmcnt;      /* planets, belts and moons */
  int32_t bodycnt;
  int32_t starcnt;
  int32_t nplanets;   /* entries of kesh_system_planets */
  int32_t nmoons;     /* entries of kesh_system_moons */
} kesh_system_info;

typedef struct kesh_star {
  int32_t position;       /* 1 the primary, 2 and 3 companions */
  int32_t kind;           /* 1 .. 22 */
  const char* kind_name;  /* "G", "M", "Pulsar", ... */
  int32_t digit;          /* spectral subclass 0 .. 9 */
  const char* class_name; /* "G2" for spectral kinds, else the kind's name */
  float mass;             /* solar masses */
  float lum;              /* solar luminosities */
  float efflum;           /* solar, own plus companions' at its place */
  int32_t zin, zmid, zout; /* temperate zone, tenths of an AU */
  int32_t sep;            /* companions: from the primary, tenths of an AU; 0 for the primary */
  int32_t npln;           /* planets and belts round it */
  /* The same in SI units, named as in the Python module. The first names
   * (lum_w, zin_m, zmid_m, zout_m) are the same memory and stay,
   * deprecated, for interface 0 only. */
  double mass_kg;
  union { double luminosity_w; double lum_w KESH_DEPRECATED("luminosity_w"); };
  union { double zone_in_m; double zin_m KESH_DEPRECATED("zone_in_m"); };
  union { double zone_mid_m; double zmid_m KESH_DEPRECATED("zone_mid_m"); };
  union { double zone_out_m; double zout_m KESH_DEPRECATED("zone_out_m"); };
  double sep_m;
  const char* description; /* "main sequence", "white dwarf", "giant", "black hole", ... */
} kesh_star;

typedef enum kesh_world_kind { KESH_PLANET = 0, KESH_BELT = 1, KESH_MOON = 2 } kesh_world_kind;

/* A planet, belt or moon (as the catalogue's bodies table: docs/catalogue.md). */
typedef struct kesh_world {
  int32_t kind;              /* kesh_world_kind */
  int32_t planet;            /* index of the planet in kesh_system_planets (its own for a planet) */
  int32_t moon;              /* 0 for a planet or belt, 1 .. for its moons */
  int32_t first_moon;        /* planets: index of its first moon in kesh_system_moons */
  int32_t nmoons;            /* planets: its moons */
  const char* name;          /* the generator's name */
  const char* display_name;  /* the viewer's name ("Dua Una"); NULL for belts and rings */
  int32_t typ;               /* world type 1 .. 23 */
  const char* type_name;     /* "Terran", "Gas Giant", ... */
  int32_t stno;              /* star orbited, counted from 0 */
  int32_t diam;              /* km; belts: size class 1 .. 11; rings 0 */
  int32_t dens;              /* tenths of 5500 kg/m^3 (about Earth's density) */
  int32_t ml;                /* molecular limit 1 .. 121 */
  float mass;                /* Earth masses */
  float grav;                /* g */
  float vesc;                /* cm/s */
  float atmret;              /* atmosphere retention factor */
  int32_t comp;              /* atmosphere composition 1 .. 21 */
  const char* comp_name;
  int32_t atmcls;            /* pressure class 1 .. 6 */
  const char* atm_name;
  double orbm;               /* metres: round the star (planet) or the planet (moon) */
  int32_t orbit;             /* tenths of an AU round the star (a moon: its planet's) */
  int32_t orbk;              /* moons: thousands of km round the planet; else 0 */
  float press;               /* atm */
  int32_t flags;             /* bit 0 icy core, bit 1 tidal lock, bit 2 tainted water */
  int32_t wkind;             /* water form 1 .. 6 */
  const char* water_name;
  int32_t water, ice, cloud, albedo; /* percent */
  int32_t temp;              /* mean surface temperature, degrees C */
  int32_t tilt, incl;        /* degrees */
  int32_t ecc;               /* thousandths */
  int32_t argp, node;        /* whole degrees 0 .. 359 */
  int32_t rot;               /* hours */
  int32_t mineral[5];        /* 1 .. 100; 0 for gas giants and brown dwarfs */
  int32_t seed;
  int32_t life;              /* 0 .. 4 on planets, 0 on moons */
  uint8_t unusual[5];        /* planets: characteristic k is bit (k-1)%8 of byte (k-1)/8 */
  double belt_width_au;      /* belts: width in AU; else 0 */
  /* The same values in SI units. */
  double diameter_m, density_kg_m3, mass_kg, gravity_m_s2, escape_velocity_m_s;
  double pressure_pa, temperature_k, orbit_m, rotation_s, eccentricity;
} kesh_world;

/* The system a code names, fully generated; free it with kesh_system_free.
 * KESH_NOT_FOUND when the code names nothing. */
KESH_API kesh_status kesh_system_get(kesh_universe* u, const char* code, kesh_system** out);
KESH_API void kesh_system_free(kesh_system* s); /* NULL: nothing */
KESH_API const kesh_system_info* kesh_system_info_of(const kesh_system* s);
/* Arrays owned by the system; *count gets their length. */
KESH_API const kesh_star* kesh_system_stars(const kesh_system* s, int32_t* count);
KESH_API const kesh_world* kesh_system_planets(const kesh_system* s, int32_t* count);
KESH_API const kesh_world* kesh_system_moons(const kesh_system* s, int32_t* count);
/* The system's JSON text, one line without its end: `kesh-cli system --json`. */
KESH_API const char* kesh_system_json(const kesh_system* s);

/* ------------------------------------------------------------------------
 * Bodies at a time: the display objects (stars, planets, moons shown; no
 * belts or rings) moved to a simulated time, as `kesh-cli objects`. */
typedef struct kesh_object {
  int32_t kind;        /* 0 star, 1 planet, 2 moon */
  const char* name;    /* display name */
  int32_t parent;      /* index of the body orbited; -1 for the primary star */
  double mass_kg;
  double radius_m;
  double pos_m[3];     /* system frame, the primary star at the origin */
  double vel_m_s[3];
  double period_s;     /* orbit round the parent; 0 for the primary */
} kesh_object;
typedef struct kesh_objects kesh_objects;

/* The viewer's start time, seconds: the default of `kesh-cli objects`. */
KESH_API double kesh_start_time(void);
/* time_s: simulated seconds, finite. */
KESH_API kesh_status kesh_objects_at(kesh_universe* u, const char* code, double time_s,
                                     kesh_objects** out);
KESH_API const kesh_object* kesh_objects_items(const kesh_objects* o, int32_t* count);
KESH_API void kesh_objects_free(kesh_objects* o);

/* ------------------------------------------------------------------------
 * Neighbourhood: every system within a radius, nearest first (ties by code). */
typedef struct kesh_filter {
  int32_t habitable;  /* non-zero: worlds of a habitable type */
  int32_t life;       /* non-zero: worlds with life */
  int32_t typ;        /* world type 1 .. 23; 0 any */
  const char* star;   /* class of the world's star: "G", "g2", ...; NULL any */
} kesh_filter;

typedef struct kesh_near_item {
  const char* code;
  double dist_ly;
  double pos[3];            /* galaxy units */
  int32_t nstars;
  int32_t primary;          /* kind of the primary star */
  int32_t nworlds;          /* with a filter: the worlds that pass */
  const char* const* worlds; /* their display names */
} kesh_near_item;
typedef struct kesh_near_list kesh_near_list;

/* filter: NULL or none set gives every system. radius_ly in (0, 1000];
 * limit > 0 keeps the nearest `limit`. */
KESH_API kesh_status kesh_near(kesh_universe* u, const char* code, double radius_ly,
                               const kesh_filter* filter, int64_t limit, kesh_near_list** out);
KESH_API const kesh_near_item* kesh_near_items(const kesh_near_list* l, int64_t* count);
KESH_API void kesh_near_free(kesh_near_list* l);

/* The nearest systems that pass every condition set (none set: the nearest
 * systems of all), searched in spheres each twice as wide as the one before
 * up to bound_ly; memory stays that of one path down the sector tree. */
typedef struct kesh_nearest_query {
  kesh_filter worlds;       /* a world passing these, as kesh_near's filter */
  const char* kind;         /* a star so described: "black hole", "white dwarf", "giant" ...; NULL any */
  const char* star_class;   /* a star of this class: "G", "g2" (with kind: one star both); NULL any */
  int32_t stars;            /* exactly this many stars, 1 .. 3; 0 any */
  int64_t count;            /* the nearest `count`, 1 .. 1000; 0: 1 */
  double bound_ly;          /* search no farther, (0, 1000]; 0: 50 */
} kesh_nearest_query;

/* The answer as a near list, nearest first, ties by code; *radius_ly is the
 * last item's distance, or the bound when fewer than count were found (none
 * at all is KESH_OK with an empty list): a near search over that radius with
 * the same conditions (kesh-cli near) gives the same items. */
KESH_API kesh_status kesh_nearest(kesh_universe* u, const char* code, const kesh_nearest_query* q,
                                  kesh_near_list** out, double* radius_ly);

/* ------------------------------------------------------------------------
 * Route: the fewest jumps of at most jump_ly, then the shortest total. */
typedef struct kesh_route_stop {
  const char* code;
  double jump_ly;   /* from the previous stop; 0 for the start */
  double total_ly;  /* from the start */
} kesh_route_stop;
typedef struct kesh_route kesh_route;

/* jump_ly in (0, 100]; max_looked <= 0: the default bound. KESH_NO_ROUTE
 * when the target cannot be reached or the bound is passed. */
KESH_API kesh_status kesh_route_find(kesh_universe* u, const char* from, const char* to,
                                     double jump_ly, int64_t max_looked, kesh_route** out);
KESH_API const kesh_route_stop* kesh_route_stops(const kesh_route* r, int32_t* count);
KESH_API int64_t kesh_route_explored(const kesh_route* r);
KESH_API void kesh_route_free(kesh_route* r);

/* ------------------------------------------------------------------------
 * A sector node and the systems it lists (inherited entries first). */
typedef struct kesh_sector_info {
  const char* name;
  int32_t lv;          /* 0 the root .. 12 */
  int32_t seed;
  double centre[3];    /* galaxy units */
  double size;         /* edge, galaxy units */
  int32_t inhcnt;      /* entries taken over from the parent */
  int32_t syscnt;
} kesh_sector_info;

typedef struct kesh_sector_entry {
  int32_t index;
  const char* code;
  int32_t id;
  double pos[3];       /* galaxy units */
  int32_t inherited;   /* non-zero: taken over from the parent */
  int32_t nstars;
  int32_t kind[3];     /* per star; 0 past nstars */
  int32_t digit[3];
} kesh_sector_entry;
typedef struct kesh_sector kesh_sector;

KESH_API kesh_status kesh_sector_get(kesh_universe* u, const char* node, kesh_sector** out);
KESH_API const kesh_sector_info* kesh_sector_info_of(const kesh_sector* s);
KESH_API const kesh_sector_entry* kesh_sector_entries(const kesh_sector* s, int32_t* count);
KESH_API void kesh_sector_free(kesh_sector* s);

/* ------------------------------------------------------------------------
 * A region: every system of a node and its descendants `depth` levels down,
 * in the catalogue's order (`kesh-cli catalogue NODE --depth D`), generated
 * on `jobs` threads; memory stays bounded whatever the region's size. */
typedef struct kesh_region kesh_region;

/* depth 0 .. 12, jobs 1 .. 256. The region uses the universe's seed and
 * galaxy; it runs on its own universes, so u may be closed or used meanwhile. */
KESH_API kesh_status kesh_region_open(kesh_universe* u, const char* node, int32_t depth, int32_t jobs,
                                      kesh_region** out);
/* The next system (free it with kesh_system_free), or *out = NULL at the end. */
KESH_API kesh_status kesh_region_next(kesh_region* r, kesh_system** out);
/* After the end: the region digest (`catalogue --digest`), "" before. */
KESH_API const char* kesh_region_digest(const kesh_region* r);
/* Stops the workers (also before the end) and frees the region. */
KESH_API void kesh_region_close(kesh_region* r);

/* ------------------------------------------------------------------------
 * Names of the numbered values the structs hold. Each _name gives the name
 * of a number, as type_name, comp_name, atm_name, water_name and the star's
 * description show it (NULL outside the range); each _from_name gives the
 * number of a name, ASCII case ignored ("gas giant" is 3), or 0 for a name
 * none has (and for NULL). */
KESH_API const char* kesh_type_name(int32_t typ);           /* world types 1 .. 23: "Terran", "Gas Giant" */
KESH_API int32_t kesh_type_from_name(const char* name);
KESH_API const char* kesh_atmosphere_name(int32_t comp);    /* atmosphere compositions 1 .. 21: "Nitrogen/Oxygen" */
KESH_API int32_t kesh_atmosphere_from_name(const char* name);
KESH_API const char* kesh_pressure_name(int32_t atmcls);    /* pressure classes 1 .. 6: "Standard", "Vacuum" */
KESH_API int32_t kesh_pressure_from_name(const char* name);
KESH_API const char* kesh_water_name(int32_t wkind);        /* water forms 1 .. 6: "Oceans", "Ice Sheets" */
KESH_API int32_t kesh_water_from_name(const char* name);
KESH_API const char* kesh_unusual_name(int32_t k);          /* unusual characteristics 1 .. 37: "Tidal Lock" */
KESH_API int32_t kesh_unusual_from_name(const char* name);
/* Star descriptions 1 .. 11, the texts kesh_nearest_query.kind takes:
 * "giant", "main sequence", "white dwarf", ..., "black hole", "space rift". */
KESH_API const char* kesh_description_name(int32_t d);
KESH_API int32_t kesh_description_from_name(const char* name);
/* Star kinds 1 .. 22 (kesh_star.kind): the kind's letter or name ("G",
 * "Pulsar"; "" for 14, 20 and 21, which no star is), and what a star of it
 * is (its description). Kinds share letters, so a letter names no one kind:
 * a star class such as "G2" is matched by kesh_filter.star and
 * kesh_nearest_query.star_class. */
KESH_API const char* kesh_kind_name(int32_t kind);
KESH_API const char* kesh_kind_description(int32_t kind);

/* ------------------------------------------------------------------------
 * "Did you mean": the systems a code typed slightly wrong may have meant,
 * as kesh-cli and the HTTP API suggest them (the message of a
 * KESH_NOT_FOUND for a code names the first of them too). */
typedef struct kesh_suggestion {
  const char* code; /* the system's own code */
  const char* why;  /* "O and 0" (a letter O for a zero, or back), "case", "node" (a sector node's system) */
} kesh_suggestion;
typedef struct kesh_suggestions kesh_suggestions;

/* At most 8, in the order tried: each O/0 swapped alone, then all, each
 * letter's case, the whole text's case, and for a sector node's code its
 * first systems. A system's own code gets the systems its O/0 swaps name
 * (a zero typed for an O names another real system); a text of more than
 * 40 bytes gets none. None is KESH_OK with an empty list. */
KESH_API kesh_status kesh_suggest(kesh_universe* u, const char* code, kesh_suggestions** out);
KESH_API const kesh_suggestion* kesh_suggestions_items(const kesh_suggestions* l, int32_t* count);
KESH_API void kesh_suggestions_free(kesh_suggestions* l); /* NULL: nothing */

#ifdef __cplusplus
}
#endif
#endif
