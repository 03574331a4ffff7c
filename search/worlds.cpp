// search/worlds.cpp - world filters and display names.
#include "search/worlds.h"

#include "generation/star_names.h"
#include "universe/records.h"
#include "view/objects.h"

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Both sides are lowered, and the two strings must end together. "Gas Giant" matches "gas giant",
// but "gas" does not match "gas giant".
bool same_ignoring_case(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return i == a.size() && !b[i];
}

// `system` is left out, since world_filter_set covers the worlds' own filters alone.
bool world_filter_set(const world_filter& f) {
  return f.habitable || f.life || f.typ != 0 || f.star_letter != 0;
}

// The types are scanned in order and the first name that matches wins.
uint8_t world_type_named(const std::string& name) {
  for (int32_t t = type_names.lo; t <= type_names.hi; ++t)
    if (same_ignoring_case(name, type_names[t])) return static_cast<uint8_t>(t);
  return 0;
}

// The outputs are written only on success. "g2" gives 'G' and 2, "K" gives 'K' and -1, and "X1" or
// "G12" returns false.
bool star_class_parse(const std::string& text, char* letter, int32_t* digit) {
  if (text.empty() || text.size() > 2) return false;
  char l = text[0];
  if (l >= 'a' && l <= 'z') l = static_cast<char>(l - 'a' + 'A');
  if (std::string("OBAFGKM").find(l) == std::string::npos) return false;
  int32_t d = -1;
  if (text.size() == 2) {
    if (text[1] < '0' || text[1] > '9') return false;
    d = text[1] - '0';
  }
  *letter = l;
  *digit = d;
  return true;
}

bool world_habitable(uint8_t typ) {
  switch (typ) {
    case wt_arid: case wt_steppe: case wt_terran: case wt_jungle: case wt_ocean:
    case wt_glacier: case wt_tundra:
      return true;
    default:
      return false;  // Desert, Post Garden and Pre Garden are not among them
  }
}

// Filters are checked in order, and the first failure returns. For the star filter, stno 0 means
// star slot 1. That star's kind name must be exactly the one letter, with the digit compared only
// when one is set.
bool world_passes(const world_filter& f, const star_record& star, const world_record& w) {
  if (f.habitable && !world_habitable(w.typ)) return false;
  if (f.life && w.life < 1) return false;
  if (f.typ != 0 && w.typ != f.typ) return false;
  if (f.star_letter != 0) {
    const int32_t s = w.stno + 1;  // stno counts the star positions from 0
    if (s < 1 || s > star.nstars) return false;
    const uint8_t kind = star.kind[s];
    if (kind < kind_names.lo || kind > kind_names.hi) return false;
    const char* name = kind_names[kind];
    if (name[0] != f.star_letter || name[1] != 0) return false;
    if (f.star_digit >= 0 && star.digit[s] != f.star_digit) return false;
  }
  return true;
}

// Names come from the world's index whether or not the worlds before it pass. So if only planet 2
// passes, its name is numeral(2), and its moon 0 is numeral(2) followed by numeral(0).
std::vector<std::string> world_passing(const world_filter& f, const sysrec& sys,
                                       std::vector<uint8_t>* types) {
  std::vector<std::string> names;
  auto take = [&](const world_record& w, std::string name) {
    names.push_back(std::move(name));
    if (types) types->push_back(w.typ);
  };
  const int32_t n = static_cast<int32_t>(sys.plns.size());
  // Every planet passing comes first, and only then are the moons walked, matching the viewer's
  // order.
  for (int32_t p = 0; p < n; ++p)
    if (world_passes(f, sys.star, sys.plns[p])) take(sys.plns[p], numeral(p));
  for (int32_t p = 0; p < n; ++p) {
    const amrec& moons = sys.plns[p].moons;
    for (int32_t k = 0; k < static_cast<int32_t>(moons.size()); ++k)
      if (world_passes(f, sys.star, moons[k])) take(moons[k], numeral(p) + " " + numeral(k));
  }
  return names;
}

// The filter has only habitable set, so life, type and star are not tested.
bool world_some_habitable(const sysrec& sys) {
  world_filter f;
  f.habitable = true;
  return !world_passing(f, sys).empty();
}
