// bindings/python/module.cpp - the Python module kesh._kesh on the C
// interface: universes, systems with their stars and worlds, the answers of
// near, route, sector and objects, a region's systems as an iterator and as
// column chunks for pandas. The GIL is released while kesh generates.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/api_system.h"
#include "catalogue/catalogue_rows.h"
#include "kesh/kesh.h"

namespace py = pybind11;

namespace {

// The failures of the library as Python exceptions: a code or node that
// names nothing is a KeyError, a bad argument a ValueError.
PyObject* no_route_error = nullptr;

// Turns a library status into a Python exception, and KESH_OK returns before kesh_last_error is
// read. The message is copied first, since every other branch throws. Not found becomes KeyError,
// a bad argument ValueError, no memory MemoryError by way of std::bad_alloc, and any status not
// listed RuntimeError.
void check(kesh_status st) {
  if (st == KESH_OK) return;
  const std::string msg = kesh_last_error();
  switch (st) {
    case KESH_NOT_FOUND: throw py::key_error(msg);
    case KESH_BAD_ARGUMENT: throw py::value_error(msg);
    // NoRouteError is a Python exception object, not a C++ type, so it is set as the pending error
    // and error_already_set makes pybind11 raise it as it is; no_route_error is set only once the
    // module has been initialised.
    case KESH_NO_ROUTE: PyErr_SetString(no_route_error, msg.c_str()); throw py::error_already_set();
    case KESH_NO_MEMORY: throw std::bad_alloc();
    default: throw std::runtime_error(msg);
  }
}

// Runs a call of the library without the GIL, then raises its failure.
template <typename F>
void call_free(F&& call) {
  // The status is kept outside the block so that check runs once the GIL is held again, since
  // raising any Python exception needs it. The call itself must touch no Python object, because it
  // runs without the GIL.
  kesh_status st;
  {
    py::gil_scoped_release free;
    st = call();
  }
  check(st);
}

// A text for the C interface: a NUL inside would cut it short unseen.
std::string c_text(const std::string& s, const char* what) {
  // The c_str() of a text with an inner NUL would end there, so 'ab\0cd' would reach the library
  // as 'ab'; such texts are refused instead. The text comes back as a copy, which the callers keep
  // alive across the library call.
  if (s.find('\0') != std::string::npos) throw py::value_error(std::string(what) + " contains a NUL character");
  return s;
}

using universe_ptr = std::shared_ptr<kesh_universe>;
using system_ptr = std::shared_ptr<kesh_system>;

// vec3 reads exactly three doubles from v into a tuple, and opt_text maps a null text to None
// rather than to an empty str.
py::tuple vec3(const double* v) { return py::make_tuple(v[0], v[1], v[2]); }
py::object opt_text(const char* s) { return s ? py::object(py::str(s)) : py::object(py::none()); }

// A Star holds the shared owner as well as its pointer, so the system's memory stays alive while
// any Star or World drawn from it is reachable from Python, even after the System object is gone;
// s points into the owner's star array.
struct py_star {
  system_ptr owner;
  const kesh_star* s;
};

// As with a Star, w points into the owner's planet or moon array, and owner keeps that array
// alive.
struct py_world {
  system_ptr owner;
  const kesh_world* w;
};

struct py_system {
  system_ptr s;
  const kesh_system_info& info() const { return *kesh_system_info_of(s.get()); }
};

// Takes ownership of a library system: kesh_system_free runs when the last System, Star or World
// sharing the pointer is released.
py_system wrap(kesh_system* raw) { return py_system{system_ptr(raw, kesh_system_free)}; }

// A planet's moons are the slice first_moon .. first_moon + nmoons - 1 of the system's moon array;
// for example, first_moon 3 and nmoons 2 give moons[3] and moons[4]. Each World made shares the
// system's owner.
std::vector<py_world> moons_of(const py_world& p) {
  int32_t n = 0;
  const kesh_world* moons = kesh_system_moons(p.owner.get(), &n);
  std::vector<py_world> out;
  for (int32_t i = 0; i < p.w->nmoons; ++i) out.push_back({p.owner, &moons[p.w->first_moon + i]});
  return out;
}

// Every kind other than planet and belt is named 'moon'.
const char* world_kind(int32_t k) { return k == KESH_PLANET ? "planet" : k == KESH_BELT ? "belt" : "moon"; }

struct py_universe {
  universe_ptr u;
  // The shared pointer takes the universe before strict is set, so if kesh_set_strict fails, the
  // exception unwinds u and kesh_close still runs.
  explicit py_universe(bool strict = false) {
    kesh_universe* raw = nullptr;
    check(kesh_open(&raw));
    u.reset(raw, kesh_close);
    check(kesh_set_strict(raw, strict ? 1 : 0));
  }

  // Unlike system, read_as calls the library with the GIL held; the answer is taken from the
  // 256-byte buffer up to its first NUL.
  std::string read_as(const std::string& code) {
    const std::string c = c_text(code, "code");
    char buf[256];
    check(kesh_read_as(u.get(), c.c_str(), buf, sizeof buf));
    return buf;
  }

  // "Did you mean": (code, why) pairs.
  std::vector<std::pair<std::string, std::string>> suggest(const std::string& code) {
    const std::string c = c_text(code, "code");
    kesh_suggestions* raw = nullptr;
    // The suggestions are made without the GIL; the list is then owned by l, so it is freed after
    // copying even if a conversion throws. Each item's code and why become Python strs.
    call_free([&] { return kesh_suggest(u.get(), c.c_str(), &raw); });
    std::unique_ptr<kesh_suggestions, void (*)(kesh_suggestions*)> l(raw, kesh_suggestions_free);
    int32_t n = 0;
    const kesh_suggestion* items = kesh_suggestions_items(raw, &n);
    std::vector<std::pair<std::string, std::string>> out;
    for (int32_t i = 0; i < n; ++i) out.emplace_back(items[i].code, items[i].why);
    return out;
  }

  py_system system(const std::string& code) {
    const std::string c = c_text(code, "code");
    kesh_system* raw = nullptr;
    // On any failing status call_free raises before wrap, so wrap only takes a pointer the library
    // gave with KESH_OK.
    call_free([&] { return kesh_system_get(u.get(), c.c_str(), &raw); });
    return wrap(raw);
  }
};

// --- near, route, sector, objects: plain records -----------------------

struct py_near {
  std::string code;
  double distance;
  py::tuple pos;
  int32_t nstars, primary;
  std::vector<std::string> worlds;
};

// Universe.nearest's answer: the systems, and the radius a near search
// over which gives the same.
struct py_nearest {
  std::vector<py_near> systems;
  double radius;
};

struct py_stop {
  std::string code;
  double jump, total;
};

struct py_entry {
  int32_t index;
  std::string code;
  int32_t id;
  py::tuple pos;
  bool inherited;
  int32_t nstars;
  // One kind and one digit per star, so both vectors have nstars entries.
  std::vector<int32_t> kinds, digits;
};

struct py_sector {
  std::string name;
  int32_t lv, seed;
  py::tuple centre;
  double size;
  int32_t inhcnt, syscnt;
  std::vector<py_entry> systems;
};

struct py_object {
  int32_t index, kind;
  std::string name;
  int32_t parent;
  double mass, radius;
  py::tuple pos, vel;
  double period;
};

// A near list as Neighbours; the list is freed.
std::vector<py_near> neighbours_of(kesh_near_list* raw) {
  // Owning the list before any copy means it is freed on every path out, including an exception
  // from a conversion.
  std::unique_ptr<kesh_near_list, void (*)(kesh_near_list*)> l(raw, kesh_near_free);
  int64_t n = 0;
  const kesh_near_item* items = kesh_near_items(raw, &n);
  std::vector<py_near> out;
  out.reserve(n);
  for (int64_t i = 0; i < n; ++i) {
    const kesh_near_item& it = items[i];
    // Each item's worlds are nworlds text pointers, copied into strs; the position becomes a
    // tuple.
    out.push_back({it.code, it.dist_ly, vec3(it.pos), it.nstars, it.primary,
                   std::vector<std::string>(it.worlds, it.worlds + it.nworlds)});
  }
  return out;
}

// The names of a numbered value 1 .. as a tuple (kesh.TYPES, ...).
py::tuple names_of(const char* (*name)(int32_t)) {
  // Names are asked for 1, 2, 3, ... until one comes back null, so the tuple's entry n - 1 names
  // value n; if name(3) is null, the tuple holds two names. Each name is fetched twice, once to
  // test it and once to append it.
  py::list out;
  for (int32_t v = 1; name(v); ++v) out.append(name(v));
  return py::tuple(out);
}

std::string joined(const py::tuple& names) {
  std::string out;
  // Joins the names with ', ' between them: ('A', 'B', 'C') gives 'A, B, C'.
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i].cast<std::string>();
  return out;
}

// A world type given by name (case ignored) or number; 0 for None.
int32_t world_type_of(const py::object& type) {
  // None means no type filter. The choices text is built for every other input, even one that
  // passes, because both error messages quote it.
  if (type.is_none()) return 0;
  const std::string choices = "one of " + joined(names_of(kesh_type_name)) + " (case ignored), or its number 1 .. 23";
  if (py::isinstance<py::str>(type)) {
    const std::string name = c_text(type.cast<std::string>(), "type");
    // kesh_type_from_name gives 0 for a name it does not know, which falls through to the
    // ValueError; the library handles case.
    if (int32_t t = kesh_type_from_name(name.c_str())) return t;
    throw py::value_error("no world type is named '" + name + "': the type is " + choices);
  }
  // Any whole number (numpy's and pandas' too), but not True or False.
  if (PyIndex_Check(type.ptr()) && !py::isinstance<py::bool_>(type)) {
    const py::int_ whole(type);
    int overflow = 0;
    // A number too large for long long, such as 10**30, sets overflow instead of wrapping, and
    // lands in the ValueError together with 0, negatives and 24 and above.
    const long long t = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
    if (!overflow && t >= 1 && t <= 23) return static_cast<int32_t>(t);
    throw py::value_error("no world type has the number " + py::repr(whole).cast<std::string>() +
                          ": the type is " + choices);
  }
  throw py::type_error("the world type is a name or a number, not " +
                       py::str(type.get_type().attr("__name__")).cast<std::string>());
}

std::vector<py_near> near(py_universe& pu, const std::string& code, double radius, bool habitable, bool life,
                          const py::object& type, std::optional<std::string> star, int64_t limit) {
  const std::string c = c_text(code, "code");
  const std::string sc = star ? c_text(*star, "star") : std::string();
  // The filter's star text points into sc, which outlives the call; with no star given the pointer
  // is null rather than an empty text. world_type_of runs here with the GIL still held, and its
  // errors come before any library call.
  kesh_filter f{habitable, life, world_type_of(type), star ? sc.c_str() : nullptr};
  kesh_near_list* raw = nullptr;
  kesh_status st;
  {
    py::gil_scoped_release free;
    // Written out like call_free: the status is checked once the GIL is back, and only then is the
    // list taken over.
    st = kesh_near(pu.u.get(), c.c_str(), radius, &f, limit, &raw);
  }
  check(st);
  return neighbours_of(raw);
}

py_nearest nearest(py_universe& pu, const std::string& code, int64_t count, bool habitable, bool life,
                   const py::object& type, std::optional<std::string> kind,
                   std::optional<std::string> star_class, int32_t stars, double bound) {
  const std::string c = c_text(code, "code");
  const std::string k = kind ? c_text(*kind, "kind") : std::string();
  const std::string sc = star_class ? c_text(*star_class, "class_") : std::string();
  // q{} zeroes every field the lines below do not set; k and sc keep the kind and class texts
  // alive while kesh_nearest reads them.
  kesh_nearest_query q{};
  q.worlds = kesh_filter{habitable, life, world_type_of(type), nullptr};
  q.kind = kind ? k.c_str() : nullptr;
  q.star_class = star_class ? sc.c_str() : nullptr;
  q.stars = stars;
  q.count = count;
  q.bound_ly = bound;
  // Only a count of 0 is refused here, and only after the type has been read, so a bad type is
  // reported before a zero count; other counts go to kesh_nearest as given.
  if (count == 0) throw py::value_error("the count must be 1 .. 1000");
  kesh_near_list* raw = nullptr;
  double radius = 0;
  kesh_status st;
  {
    py::gil_scoped_release free;
    // radius comes back from the library beside the list and is returned with it as the Nearest.
    st = kesh_nearest(pu.u.get(), c.c_str(), &q, &raw, &radius);
  }
  check(st);
  return {neighbours_of(raw), radius};
}

std::vector<py_stop> route(py_universe& pu, const std::string& from, const std::string& to, double jump,
                           int64_t max_looked) {
  // Both codes are checked before the search, so a NUL in either raises ValueError without any
  // library call.
  const std::string a = c_text(from, "from"), b = c_text(to, "to");
  kesh_route* raw = nullptr;
  kesh_status st;
  {
    py::gil_scoped_release free;
    st = kesh_route_find(pu.u.get(), a.c_str(), b.c_str(), jump, max_looked, &raw);
  }
  check(st);
  // The route is taken over only after check has passed; its stops are copied out and it is freed
  // on leaving.
  std::unique_ptr<kesh_route, void (*)(kesh_route*)> r(raw, kesh_route_free);
  int32_t n = 0;
  const kesh_route_stop* stops = kesh_route_stops(raw, &n);
  std::vector<py_stop> out;
  for (int32_t i = 0; i < n; ++i) out.push_back({stops[i].code, stops[i].jump_ly, stops[i].total_ly});
  return out;
}

py_sector sector(py_universe& pu, const std::string& node) {
  const std::string c = c_text(node, "node");
  kesh_sector* raw = nullptr;
  kesh_status st;
  {
    py::gil_scoped_release free;
    st = kesh_sector_get(pu.u.get(), c.c_str(), &raw);
  }
  check(st);
  std::unique_ptr<kesh_sector, void (*)(kesh_sector*)> s(raw, kesh_sector_free);
  const kesh_sector_info& in = *kesh_sector_info_of(raw);
  // The header's fields are copied first, with systems left empty and filled from the entries
  // below.
  py_sector out{in.name, in.lv, in.seed, vec3(in.centre), in.size, in.inhcnt, in.syscnt, {}};
  int32_t n = 0;
  const kesh_sector_entry* es = kesh_sector_entries(raw, &n);
  for (int32_t i = 0; i < n; ++i) {
    const kesh_sector_entry& e = es[i];
    // Each entry's kind and digit arrays hold nstars values, one per star, and the int inherited
    // flag becomes a bool.
    out.systems.push_back({e.index, e.code, e.id, vec3(e.pos), e.inherited != 0, e.nstars,
                           std::vector<int32_t>(e.kind, e.kind + e.nstars),
                           std::vector<int32_t>(e.digit, e.digit + e.nstars)});
  }
  return out;
}

std::vector<py_object> objects(py_universe& pu, const std::string& code, std::optional<double> time) {
  const std::string c = c_text(code, "code");
  kesh_objects* raw = nullptr;
  kesh_status st;
  {
    py::gil_scoped_release free;
    // value_or evaluates kesh_start_time() even when a time is given; both run without the GIL.
    st = kesh_objects_at(pu.u.get(), c.c_str(), time.value_or(kesh_start_time()), &raw);
  }
  check(st);
  std::unique_ptr<kesh_objects, void (*)(kesh_objects*)> o(raw, kesh_objects_free);
  int32_t n = 0;
  const kesh_object* items = kesh_objects_items(raw, &n);
  std::vector<py_object> out;
  for (int32_t i = 0; i < n; ++i) {
    const kesh_object& b = items[i];
    // A body's index is its place in this list, the same numbering that the parent field uses.
    out.push_back({i, b.kind, b.name, b.parent, b.mass_kg, b.radius_m, vec3(b.pos_m), vec3(b.vel_m_s), b.period_s});
  }
  return out;
}

// --- regions ---------------------------------------------------------------

struct py_region {
  // The region handle starts empty and kesh_region_close closes it when it is reset or destroyed;
  // done records that the end or a failure was reached.
  std::unique_ptr<kesh_region, void (*)(kesh_region*)> r{nullptr, kesh_region_close};
  bool done = false;

  // If opening fails, check raises before reset, so r stays null and the half-built Region closes
  // nothing.
  py_region(py_universe& pu, const std::string& node, int32_t depth, int32_t jobs) {
    const std::string c = c_text(node, "node");
    kesh_region* raw = nullptr;
    kesh_status st;
    {
      py::gil_scoped_release free;
      st = kesh_region_open(pu.u.get(), c.c_str(), depth, jobs, &raw);
    }
    check(st);
    r.reset(raw);
  }

  // The next system, or nullptr at the end.
  kesh_system* next_raw() {
    // A region that is closed, finished or failed answers nullptr without calling the library
    // again.
    if (done || !r) return nullptr;
    kesh_system* raw = nullptr;
    kesh_status st;
    {
      py::gil_scoped_release free;
      st = kesh_region_next(r.get(), &raw);
    }
    // done is set before check raises, so after a failure the next call reports the end instead of
    // repeating the error; a null system with KESH_OK is the region's end.
    if (st != KESH_OK) done = true;
    check(st);
    if (!raw) done = true;
    return raw;
  }

  py_system next() {
    kesh_system* raw = next_raw();
    // A nullptr from next_raw becomes StopIteration, which ends a Python for loop.
    if (!raw) throw py::stop_iteration();
    return wrap(raw);
  }

  // A closed region has no handle, so its digest is the empty text.
  std::string digest() const { return r ? kesh_region_digest(r.get()) : ""; }
  // kesh_region_close runs without the GIL; afterwards r is null and done is set, so next_raw
  // returns nullptr and iteration ends.
  void close() {
    py::gil_scoped_release free;
    r.reset();
    done = true;
  }
};

// Column chunks of the catalogue's tables: per table a dict of column name
// to (values, nulls); integers as int64, reals as float64, texts as lists.
// Repeated texts (the code on every row, type names) share one object.
struct column_chunk {
  // col points at the column's definition from cat_table_def, and its type picks which of ints,
  // reals and texts takes the values.
  const cat_column* col;
  std::vector<int64_t> ints;
  std::vector<double> reals;
  py::list texts;
  // One byte per row, 1 where the value was null.
  std::vector<uint8_t> nulls;
  // last_text and last_obj remember this column's previous text and its Python str, so equal texts
  // on consecutive rows share one object.
  std::string last_text;
  py::object last_obj;
};

py::object chunk_object(std::vector<column_chunk>& cols) {
  py::dict out;
  for (column_chunk& c : cols) {
    py::object values;
    const std::string type = c.col->type;
    // A py::array_t built from a size and a pointer copies the vector's data into a new numpy
    // array, so the chunk's vectors may be freed afterwards; any type other than INTEGER or REAL
    // is given as the list of texts.
    if (type == "INTEGER") values = py::array_t<int64_t>(c.ints.size(), c.ints.data());
    else if (type == "REAL") values = py::array_t<double>(c.reals.size(), c.reals.data());
    else values = c.texts;
    // Each column maps to (values, nulls); nulls holds 0 or 1 per row and is read as numpy bools.
    out[c.col->name] = py::make_tuple(values, py::array_t<bool>(c.nulls.size(), reinterpret_cast<bool*>(c.nulls.data())));
  }
  return out;
}

void append(column_chunk& c, const cat_value& v) {
  // Every value adds one entry to nulls and one to the column's values, so all lists of a column
  // stay the same length; a null is stored as 0, NaN or None by column kind.
  const bool null = v.kind == cat_value::null_v;
  c.nulls.push_back(null);
  // Only the first letter of the type is tested here: 'I' for integer, 'R' for real, anything else
  // for text. A real column also takes an integer value, as a double.
  const char t = c.col->type[0];
  if (t == 'I') c.ints.push_back(null ? 0 : v.i);
  else if (t == 'R') c.reals.push_back(null ? std::numeric_limits<double>::quiet_NaN() : v.kind == cat_value::int_v ? double(v.i) : v.r);
  else if (null) c.texts.append(py::none());
  else {
    // Only the previous text is compared, so 'A', 'A', 'B', 'A' make three str objects: one shared
    // by the first two rows, one for 'B' and a new one for the last 'A'.
    if (!c.last_obj || v.t != c.last_text) {
      c.last_text = v.t;
      c.last_obj = py::str(v.t);
    }
    c.texts.append(c.last_obj);
  }
}

// Up to `rows` systems that `next` gives (nullptr: no more) as a chunk of
// each table. No system at all: None, or with `empty_ok` the tables'
// columns with no rows.
template <typename Next>
py::object tables_of(Next&& next, int64_t rows, bool empty_ok) {
  // Three tables, each a list of column chunks in the order of cat_table_def's columns, which is
  // the order a row's values are read in below.
  std::vector<column_chunk> tables[3];
  for (int32_t t = 0; t < 3; ++t)
    for (const cat_column& col : cat_table_def(t).columns) {
      tables[t].emplace_back();
      tables[t].back().col = &col;
    }
  // scratch holds one system's rows per table and is cleared before each system, so its storage is
  // reused.
  std::vector<cat_row> scratch[3];
  int64_t got = 0;
  while (got < rows) {
    // Each system is freed as soon as its rows are appended, and next returning nullptr stops the
    // loop before rows is reached.
    std::unique_ptr<kesh_system, void (*)(kesh_system*)> s(next(), kesh_system_free);
    if (!s) break;
    for (auto& t : scratch) t.clear();
    // One system may give several rows of a table, so rows limits systems, not table rows; value i
    // of a row goes to column i.
    cat_system_rows(s->rec, scratch);
    for (int32_t t = 0; t < 3; ++t)
      for (const cat_row& r : scratch[t])
        for (size_t i = 0; i < r.size(); ++i) append(tables[t][i], r[i]);
    ++got;
  }
  // With no system at all, None tells the reader that the source is done; with empty_ok the column
  // layout comes back with empty arrays instead.
  if (!empty_ok && got == 0) return py::none();
  py::dict out;
  // The answer is a dict keyed by each table's name.
  for (int32_t t = 0; t < 3; ++t) out[cat_table_def(t).name] = chunk_object(tables[t]);
  return out;
}

// Up to `rows` systems of the region as a chunk of each table; None at the
// end. Without a region: the tables' columns with no rows.
py::object frame_chunk(py_region* reg, int64_t rows) {
  // No rows would read as the region's end.
  if (reg && rows < 1) throw py::value_error("a chunk holds 1 system or more, not " + std::to_string(rows));
  // With a region, empty_ok is false, so a region already at its end gives None; without one, the
  // lambda answers nullptr at once and the empty tables come back.
  return tables_of([&]() -> kesh_system* { return reg ? reg->next_raw() : nullptr; }, rows, !reg);
}

// The systems of `codes`, in that order, as a chunk of each table.
py::object systems_chunk(py_universe& pu, const std::vector<std::string>& codes) {
  // at is captured by reference and moves on one code per call, so the limit of codes.size()
  // systems ends the loop at the same point as the nullptr. A code that names nothing raises
  // KeyError inside the loop, and no chunk is returned.
  size_t at = 0;
  return tables_of([&]() -> kesh_system* {
    if (at == codes.size()) return nullptr;
    const std::string c = c_text(codes[at++], "code");
    kesh_system* raw = nullptr;
    call_free([&] { return kesh_system_get(pu.u.get(), c.c_str(), &raw); });
    return raw;
  }, static_cast<int64_t>(codes.size()), true);
}

}  // namespace

// Each macro adds a read-only property whose lambda binds the wrapped record to w, s or i, so that
// expr can name its fields; FIELD exposes a struct member directly.
#define WORLD(name, expr, doc) \
  .def_property_readonly(name, [](const py_world& x) { const kesh_world& w = *x.w; return expr; }, doc)
#define STAR(name, expr, doc) \
  .def_property_readonly(name, [](const py_star& x) { const kesh_star& s = *x.s; return expr; }, doc)
#define SYS(name, expr, doc) \
  .def_property_readonly(name, [](const py_system& x) { const kesh_system_info& i = x.info(); return expr; }, doc)
#define FIELD(cls, name, member, doc) .def_readonly(name, &cls::member, doc)

PYBIND11_MODULE(_kesh, m) {
  m.doc() = "kesh: a deterministic universe of star systems (the compiled part of the kesh package)";
  // NoRouteError derives from LookupError, so except LookupError catches it along with KeyError.
  // It is created before any method can run, since check raises it through this global.
  no_route_error = PyErr_NewExceptionWithDoc("kesh.NoRouteError",
                                             "No route: the target cannot be reached in jumps of that length, "
                                             "or the search bound was passed.",
                                             PyExc_LookupError, nullptr);
  m.attr("NoRouteError") = py::handle(no_route_error);
  m.attr("__version__") = kesh_version();
  // START_TIME is the time objects() uses when none is given.
  m.attr("START_TIME") = kesh_start_time();
  // The names the filters and the worlds' fields take; number n is entry n - 1.
  m.attr("TYPES") = names_of(kesh_type_name);
  m.attr("KINDS") = names_of(kesh_description_name);
  // Unlike the other tuples, the spectral classes are a fixed tuple of seven letters, not read
  // from the library.
  m.attr("CLASSES") = py::make_tuple("O", "B", "A", "F", "G", "K", "M");
  m.attr("ATMOSPHERES") = names_of(kesh_atmosphere_name);
  m.attr("PRESSURES") = names_of(kesh_pressure_name);
  m.attr("WATERS") = names_of(kesh_water_name);

  // Each property reads the kesh_star the Star points at on every access; type_name gives the same
  // text as class_name.
  py::class_<py_star>(m, "Star", "A star of a system: raw values as generated, and the same in SI units.")
      STAR("position", s.position, "1 for the primary, 2 and 3 for companions")
      STAR("kind", s.kind, "star kind 1 .. 22")
      STAR("kind_name", std::string(s.kind_name), "the kind's name: 'G', 'M', 'Pulsar', ...")
      STAR("digit", s.digit, "spectral subclass 0 .. 9")
      STAR("description", std::string(s.description), "what the star is: 'main sequence', 'white dwarf', 'giant', 'black hole', ...")
      STAR("class_name", std::string(s.class_name), "'G2' for spectral kinds, else the kind's name")
      STAR("type_name", std::string(s.class_name), "the same as class_name")
      STAR("mass", s.mass, "solar masses")
      STAR("lum", s.lum, "solar luminosities")
      STAR("efflum", s.efflum, "effective luminosity at its place, solar")
      STAR("zin", s.zin, "inner edge of the temperate zone, tenths of an AU")
      STAR("zmid", s.zmid, "middle of the temperate zone, tenths of an AU")
      STAR("zout", s.zout, "outer edge of the temperate zone, tenths of an AU")
      STAR("sep", s.sep, "companions: distance from the primary, tenths of an AU (0 for the primary)")
      STAR("npln", s.npln, "planets and belts round it")
      STAR("mass_kg", s.mass_kg, "kg")
      STAR("luminosity_w", s.luminosity_w, "W")
      STAR("zone_in_m", s.zone_in_m, "m")
      STAR("zone_mid_m", s.zone_mid_m, "m")
      STAR("zone_out_m", s.zone_out_m, "m")
      STAR("sep_m", s.sep_m, "m")
      .def("__repr__", [](const py_star& x) { return "<kesh.Star " + std::string(x.s->class_name) + ">"; });

  // display_name is None where the library gives a null name; the other texts are copied into strs
  // on each access.
  py::class_<py_world>(m, "World", "A planet, asteroid belt or moon: raw values as generated, and SI values.")
      WORLD("kind", std::string(world_kind(w.kind)), "'planet', 'belt' or 'moon'")
      WORLD("planet", w.planet, "index of the planet (its own for a planet or belt)")
      WORLD("moon", w.moon, "0 for a planet or belt, 1 .. for a moon")
      WORLD("name", std::string(w.name), "the generator's name")
      WORLD("display_name", opt_text(w.display_name), "the viewer's name ('Dua Una'); None for belts and rings")
      WORLD("typ", w.typ, "world type 1 .. 23")
      WORLD("type_name", std::string(w.type_name), "'Terran', 'Gas Giant', ...")
      WORLD("stno", w.stno, "the star orbited, counted from 0")
      WORLD("diam", w.diam, "diameter, km (belts: size class 1 .. 11)")
      WORLD("dens", w.dens, "density, tenths of 5500 kg/m^3")
      WORLD("ml", w.ml, "molecular limit 1 .. 121")
      WORLD("mass", w.mass, "Earth masses")
      WORLD("grav", w.grav, "surface gravity, g")
      WORLD("vesc", w.vesc, "escape velocity, cm/s")
      WORLD("atmret", w.atmret, "atmosphere retention factor")
      WORLD("comp", w.comp, "atmosphere composition 1 .. 21")
      WORLD("comp_name", std::string(w.comp_name), "the composition's name")
      WORLD("atmcls", w.atmcls, "pressure class 1 .. 6")
      WORLD("atm_name", std::string(w.atm_name), "the pressure class's name")
      WORLD("orbm", w.orbm, "orbit round the star (planet) or the planet (moon), m")
      WORLD("orbit", w.orbit, "orbit round the star, tenths of an AU (a moon: its planet's)")
      WORLD("orbk", w.orbk, "moons: orbit round the planet, thousands of km")
      WORLD("press", w.press, "surface pressure, atm")
      WORLD("flags", w.flags, "bit 0 icy core, bit 1 tidal lock, bit 2 tainted water")
      WORLD("wkind", w.wkind, "water form 1 .. 6")
      WORLD("water_name", std::string(w.water_name), "the water form's name")
      WORLD("water", w.water, "liquid water cover, percent")
      WORLD("ice", w.ice, "ice cover, percent")
      WORLD("cloud", w.cloud, "cloud cover, percent")
      WORLD("albedo", w.albedo, "percent")
      WORLD("temp", w.temp, "mean surface temperature, degrees C")
      WORLD("tilt", w.tilt, "axial tilt, degrees")
      WORLD("incl", w.incl, "orbital inclination, degrees")
      WORLD("ecc", w.ecc, "eccentricity, thousandths")
      WORLD("argp", w.argp, "argument of periapsis, degrees")
      WORLD("node", w.node, "longitude of the ascending node, degrees")
      WORLD("rot", w.rot, "day, hours")
      WORLD("mineral", std::vector<int32_t>(w.mineral, w.mineral + 5), "five mineral values 1 .. 100")
      WORLD("seed", w.seed, "the world's seed")
      WORLD("life", w.life, "life level 0 .. 4 (planets)")
      WORLD("unusual", [&] {
        // The flags are a bitset: characteristic k is bit (k - 1) % 8 of byte (k - 1) / 8, so k =
        // 10 is bit 1 of byte 1. Numbers 1 .. 40 are scanned, which is five bytes. The lambda is
        // called at once and captures w by reference.
        std::vector<int32_t> u;
        for (int32_t k = 1; k <= 40; ++k)
          if (w.unusual[(k - 1) / 8] & (1u << ((k - 1) % 8))) u.push_back(k);
        return u;
      }(), "unusual characteristics (planets), their numbers 1 .. 37")
      WORLD("belt_width_au", w.belt_width_au, "belts: width in AU")
      WORLD("diameter_m", w.diameter_m, "m (0 for belts)")
      WORLD("density_kg_m3", w.density_kg_m3, "kg/m^3")
      WORLD("mass_kg", w.mass_kg, "kg")
      WORLD("gravity_m_s2", w.gravity_m_s2, "m/s^2")
      WORLD("escape_velocity_m_s", w.escape_velocity_m_s, "m/s")
      WORLD("pressure_pa", w.pressure_pa, "Pa")
      WORLD("temperature_k", w.temperature_k, "K")
      WORLD("orbit_m", w.orbit_m, "m: orbm")
      WORLD("rotation_s", w.rotation_s, "day, s")
      WORLD("eccentricity", w.eccentricity, "eccentricity as a number")
      .def_property_readonly("moons", &moons_of, "the moons of a planet, in order (empty for moons and belts)")
      .def("__repr__", [](const py_world& x) {
        // Falls back to the generator's name where display_name is null.
        return "<kesh.World " + std::string(x.w->display_name ? x.w->display_name : x.w->name) + ": " +
               x.w->type_name + ">";
      });

  py::class_<py_system>(m, "System", "A star system, fully generated: stars, planets and belts with their moons.")
      SYS("code", std::string(i.code), "the system's code")
      SYS("node", std::string(i.node), "the creating node's code")
      SYS("index", i.index, "index in the creating node's list")
      SYS("id", i.id, "the system's seed")
      SYS("pos", vec3(i.pos), "position, galaxy units (1/500 light year)")
      SYS("pos_ly", vec3(i.pos_ly), "position, light years")
      SYS("nstars", i.nstars, "stars, 1 .. 3")
      SYS("lifecls", i.lifecls, "life class")
      SYS("plncnt", i.plncnt, "planets and belts")
      SYS("pmcnt", i.pmcnt, "planets, belts and moons")
      SYS("bodycnt", i.bodycnt, "bodies")
      SYS("starcnt", i.starcnt, "stars counted as bodies")
      .def_property_readonly("stars", [](const py_system& x) {
        // Each Star shares x.s, so it keeps the system alive after the System object goes.
        int32_t n = 0;
        const kesh_star* s = kesh_system_stars(x.s.get(), &n);
        std::vector<py_star> out;
        for (int32_t k = 0; k < n; ++k) out.push_back({x.s, &s[k]});
        return out;
      }, "the stars, primary first")
      .def_property_readonly("planets", [](const py_system& x) {
        int32_t n = 0;
        const kesh_world* w = kesh_system_planets(x.s.get(), &n);
        std::vector<py_world> out;
        for (int32_t k = 0; k < n; ++k) out.push_back({x.s, &w[k]});
        return out;
      }, "planets and asteroid belts in order, each with its moons")
      .def_property_readonly("json", [](const py_system& x) { return std::string(kesh_system_json(x.s.get())); },
                             "the JSON text of `kesh-cli system CODE --json` (without the line end)")
      .def("to_dict", [](const py_system& x) {
        // The json module is imported on each call and parses the library's JSON text, so the dict
        // holds the same keys and values as json.
        return py::module_::import("json").attr("loads")(kesh_system_json(x.s.get()));
      }, "the system as a dict, equal to the JSON of `kesh-cli system CODE --json`")
      .def("__repr__", [](const py_system& x) { return "<kesh.System " + std::string(x.info().code) + ">"; })
      // A code names one system for good: two lookups of it are equal, and a
      // pickle holds the code alone (loading it generates the system again).
      .def("__eq__", [](const py_system& a, const py::object& b) -> py::object {
        // Any other object gives NotImplemented, so Python tries the other side's __eq__ and then
        // falls back to identity; Systems compare by code alone.
        if (!py::isinstance<py_system>(b)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        return py::bool_(std::string(a.info().code) == b.cast<const py_system&>().info().code);
      })
      .def("__hash__", [](const py_system& x) { return py::hash(py::str(x.info().code)); })
      .def(py::pickle([](const py_system& x) { return py::make_tuple(std::string(x.info().code)); },
                      [](const py::tuple& t) {
                        if (t.size() != 1) throw py::value_error("a pickled System holds its code alone");
                        // Loading opens a fresh Universe with strict left false, looks the saved
                        // code up again and generates the system anew.
                        return py_universe().system(t[0].cast<std::string>());
                      }));

  py::class_<py_near>(m, "Neighbour", "A system found by Universe.near.")
      FIELD(py_near, "code", code, "the system's code")
      FIELD(py_near, "distance", distance, "light years")
      FIELD(py_near, "pos", pos, "galaxy units")
      FIELD(py_near, "nstars", nstars, "stars")
      FIELD(py_near, "primary", primary, "kind of the primary star")
      FIELD(py_near, "worlds", worlds, "with a filter: display names of the worlds that pass")
      .def("__repr__", [](const py_near& x) { return "<kesh.Neighbour " + x.code + ">"; });
  py::class_<py_nearest>(m, "Nearest", "The answer of Universe.nearest: a sequence of Neighbours, nearest first.")
      FIELD(py_nearest, "systems", systems, "the systems found, nearest first (ties by code)")
      FIELD(py_nearest, "radius", radius,
            "light years: the last system's distance, or the bound when fewer were found; "
            "near over it with the same conditions gives the same systems")
      .def("__len__", [](const py_nearest& x) { return x.systems.size(); })
      .def("__getitem__", [](const py_nearest& x, int64_t i) {
        // A negative index counts from the end: with 3 systems, -1 reads entry 2, while -4 is
        // still negative after adding 3 and raises IndexError.
        const auto n = static_cast<int64_t>(x.systems.size());
        if (i < 0) i += n;
        if (i < 0 || i >= n) throw py::index_error("no such system in the answer");
        return x.systems[static_cast<size_t>(i)];
      })
      .def("__iter__", [](const py_nearest& x) { return py::make_iterator(x.systems.begin(), x.systems.end()); },
           py::keep_alive<0, 1>())
      .def("__repr__", [](const py_nearest& x) {
        // The radius is shown through Python's repr of a float, so it prints as Python would print
        // it.
        return "<kesh.Nearest " + std::to_string(x.systems.size()) + " within " + py::repr(py::float_(x.radius)).cast<std::string>() + " ly>";
      });
  py::class_<py_stop>(m, "Stop", "A stop of a route.")
      FIELD(py_stop, "code", code, "the system's code")
      FIELD(py_stop, "jump", jump, "light years from the previous stop")
      FIELD(py_stop, "total", total, "light years from the start")
      .def("__repr__", [](const py_stop& x) { return "<kesh.Stop " + x.code + ">"; });
  py::class_<py_entry>(m, "SectorEntry", "A system a sector node lists.")
      FIELD(py_entry, "index", index, "index in the node's list")
      FIELD(py_entry, "code", code, "the system's code")
      FIELD(py_entry, "id", id, "the system's seed")
      FIELD(py_entry, "pos", pos, "galaxy units")
      FIELD(py_entry, "inherited", inherited, "taken over from the parent node")
      FIELD(py_entry, "nstars", nstars, "stars")
      FIELD(py_entry, "kinds", kinds, "star kinds")
      FIELD(py_entry, "digits", digits, "spectral subclasses")
      .def("__repr__", [](const py_entry& x) { return "<kesh.SectorEntry " + x.code + ">"; });
  py::class_<py_sector>(m, "Sector", "A sector node and the systems it lists, inherited entries first.")
      FIELD(py_sector, "name", name, "the node's code")
      FIELD(py_sector, "lv", lv, "level, 0 the root .. 12")
      FIELD(py_sector, "seed", seed, "the node's seed")
      FIELD(py_sector, "centre", centre, "galaxy units")
      FIELD(py_sector, "size", size, "edge, galaxy units")
      FIELD(py_sector, "inhcnt", inhcnt, "entries taken over from the parent")
      FIELD(py_sector, "syscnt", syscnt, "systems listed")
      FIELD(py_sector, "systems", systems, "the systems listed")
      .def("__repr__", [](const py_sector& x) { return "<kesh.Sector " + x.name + ">"; });
  py::class_<py_object>(m, "Body", "A body shown by the viewer (star, planet or moon), moved to a time.")
      FIELD(py_object, "index", index, "index among the bodies")
      FIELD(py_object, "kind", kind, "0 star, 1 planet, 2 moon")
      FIELD(py_object, "name", name, "display name")
      FIELD(py_object, "parent", parent, "index of the body orbited; -1 for the primary star")
      FIELD(py_object, "mass", mass, "kg")
      FIELD(py_object, "radius", radius, "m")
      FIELD(py_object, "pos", pos, "m, the primary star at the origin")
      FIELD(py_object, "vel", vel, "m/s")
      FIELD(py_object, "period", period, "orbit round the parent, s (0 for the primary)")
      .def("__repr__", [](const py_object& x) { return "<kesh.Body " + x.name + ">"; });

  // A Region is its own iterator, so it can be read only once; __exit__ closes it, which ends
  // iteration even when the with block is left early.
  py::class_<py_region>(m, "Region", "A region's systems in the catalogue's order; an iterator.")
      .def("__iter__", [](py_region& r) -> py_region& { return r; })
      .def("__next__", &py_region::next)
      .def_property_readonly("digest", &py_region::digest, "the region digest, once every system was taken")
      .def("close", &py_region::close, "stops the workers; the iterator ends")
      .def("__enter__", [](py_region& r) -> py_region& { return r; })
      .def("__exit__", [](py_region& r, py::args) { r.close(); });

  py::class_<py_universe>(m, "Universe", "Universe 5, galaxy 0: the universe kesh opens.")
      .def(py::init<bool>(), py::kw_only(), py::arg("strict") = false,
           "strict: every code must be written as kesh writes it (read_as(code) == code); "
           "another names nothing (KeyError) instead of being read leniently.")
      .def("system", &py_universe::system, py::arg("code"),
           "The system a code names (KeyError when it names nothing).")
      .def("suggest", &py_universe::suggest, py::arg("code"),
           "Did you mean: the systems a code typed slightly wrong may name, as (code, why) pairs, why "
           "being 'O and 0', 'case' or 'node' (at most 8; a system's own code gets those its O/0 swaps name).")
      .def("read_as", &py_universe::read_as, py::arg("code"),
           "The code as the lookup reads `code`, written the way kesh writes codes "
           "('2Abcqc3BOx0x2A' -> '2Abcqc3BOx42'); KeyError when no code is read out of it.")
      .def("near", &near, py::arg("code"), py::arg("radius") = 10.0, py::kw_only(), py::arg("habitable") = false,
           py::arg("life") = false, py::arg("type") = py::none(), py::arg("star") = py::none(),
           py::arg("limit") = 0,
           "Every system within `radius` light years, nearest first; with a filter (habitable, life, "
           "world type by name such as 'Ocean' (TYPES, case ignored) or number 1 .. 23, star class such as "
           "'G' or 'g2') only those with a passing world.")
      .def("nearest", &nearest, py::arg("code"), py::arg("count") = 1, py::kw_only(),
           py::arg("habitable") = false, py::arg("life") = false, py::arg("type") = py::none(),
           py::arg("kind") = py::none(), py::arg("class_") = py::none(), py::arg("stars") = 0,
           py::arg("bound") = 50.0,
           "The `count` nearest systems that pass every condition given (a world: habitable, life, "
           "type by name (TYPES) or number; a star: kind such as 'black hole' or 'white dwarf' (KINDS), "
           "class_ such as 'G' or 'g2' (CLASSES); stars 1 .. 3), within `bound` light years (at most 1000).")
      .def("route", &route, py::arg("start"), py::arg("target"), py::arg("jump"), py::kw_only(),
           py::arg("max_looked") = 0,
           "The fewest jumps of at most `jump` light years, then the shortest total (NoRouteError when none).")
      .def("sector", &sector, py::arg("node"), "A sector node and the systems it lists.")
      .def("objects", &objects, py::arg("code"), py::arg("time") = py::none(),
           "The bodies the viewer shows, moved to `time` seconds (default START_TIME).")
      .def("catalogue", [](py_universe& u, const std::string& node, int32_t depth, int32_t jobs) {
        // The Region comes back as a unique_ptr, so Python owns it; it opens its own handle
        // through the universe's library object.
        return std::make_unique<py_region>(u, node, depth, jobs);
      }, py::arg("node"), py::arg("depth") = 0, py::kw_only(), py::arg("jobs") = 1,
           "The systems of a node and its descendants `depth` levels down, in the catalogue's order, "
           "generated on `jobs` threads.");

  // pybind11 passes None as a null py_region pointer, which frame_chunk treats as no region.
  m.def("_frame_chunk", &frame_chunk, py::arg("region"), py::arg("rows"),
        "Up to `rows` systems of the region as column chunks of the catalogue's tables; None at the end.");
  // With no region, the row count is never checked and no system is asked for, so only the columns
  // come back, each empty.
  m.def("_empty_chunk", [] { return frame_chunk(nullptr, 0); }, "The tables' columns with no rows.");
  m.def("_systems_chunk", &systems_chunk, py::arg("universe"), py::arg("codes"),
        "The systems of `codes`, in that order, as column chunks of the catalogue's tables.");
}
