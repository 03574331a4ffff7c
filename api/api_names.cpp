// api/api_names.cpp - the names of the numbered values (world types,
// atmospheres, pressure classes, water forms, unusual characteristics, star
// kinds and descriptions) both ways.
#include "generation/star_names.h"
#include "kesh/kesh.h"
#include "search/star_match.h"
#include "search/worlds.h"

namespace {

// Each table is indexed straight by the value, with T::lo and T::hi bounding it; any value outside
// that range gives nullptr instead of reading past the table.
template <typename T>
const char* name_of(const T& table, int32_t v) {
  return v >= T::lo && v <= T::hi ? table[v] : nullptr;
}

// Matching ignores case and the lowest value whose name matches wins; a null name and a name no
// entry matches both give 0.
template <typename T>
int32_t number_of(const T& table, const char* name) {
  if (!name) return 0;
  for (int32_t v = T::lo; v <= T::hi; ++v)
    if (same_ignoring_case(name, table[v])) return v;
  return 0;
}

}  // namespace

extern "C" {

const char* kesh_type_name(int32_t typ) { return name_of(type_names, typ); }
int32_t kesh_type_from_name(const char* name) { return number_of(type_names, name); }
const char* kesh_atmosphere_name(int32_t comp) { return name_of(comp_names, comp); }
int32_t kesh_atmosphere_from_name(const char* name) { return number_of(comp_names, name); }
const char* kesh_pressure_name(int32_t atmcls) { return name_of(atm_names, atmcls); }
int32_t kesh_pressure_from_name(const char* name) { return number_of(atm_names, name); }
const char* kesh_water_name(int32_t wkind) { return name_of(water_names, wkind); }
int32_t kesh_water_from_name(const char* name) { return number_of(water_names, name); }
const char* kesh_unusual_name(int32_t k) { return name_of(unusual_names, k); }
int32_t kesh_unusual_from_name(const char* name) { return number_of(unusual_names, name); }
const char* kesh_kind_name(int32_t kind) { return name_of(kind_names, kind); }
const char* kesh_kind_description(int32_t kind) { return name_of(kind_descriptions, kind); }

// Descriptions are numbered from 1, so d = 1 is list[0]; 0, negatives and anything above n give
// nullptr.
const char* kesh_description_name(int32_t d) {
  int32_t n = 0;
  const char* const* list = star_description_list(&n);
  return d >= 1 && d <= n ? list[d - 1] : nullptr;
}

// The named description is found by comparing pointers with the list's entries, so
// star_description_named must hand back an element of that same list; its index plus one is the
// number.
int32_t kesh_description_from_name(const char* name) {
  const char* d = name ? star_description_named(name) : nullptr;
  int32_t n = 0;
  const char* const* list = star_description_list(&n);
  // The `d` in the condition skips the loop when the name was null or unknown, which leaves the
  // result 0.
  for (int32_t i = 0; i < n && d; ++i)
    if (list[i] == d) return i + 1;
  return 0;
}

}  // extern "C"
