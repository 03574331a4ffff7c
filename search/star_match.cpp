// search/star_match.cpp - conditions on a system's stars.
#include "search/star_match.h"

#include <cstring>
#include <string_view>

#include "generation/star_names.h"
#include "universe/records.h"

namespace {

// Only A to Z are lowered and every other byte is left alone, so non-ASCII letters must match
// exactly.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The distinct descriptions of the kind table, in kind order.
struct description_list {
  // Pointers to the kind table's own strings, of which the first n are filled; the rest stay null.
  const char* v[kind_descriptions.hi]{};
  int32_t n = 0;
};

// Runs at compile time. It walks the kinds lo to hi, skips empty descriptions, and skips any text
// already listed; the comparison is by content, not by pointer. The first kind with a text fixes
// its place: if kinds 2 and 5 share a description, it appears once, at kind 2's position.
constexpr description_list make_list() {
  description_list l;
  for (int32_t k = kind_descriptions.lo; k <= kind_descriptions.hi; ++k) {
    const char* d = kind_descriptions[k];
    if (!d[0]) continue;
    bool seen = false;
    for (int32_t i = 0; i < l.n; ++i) seen = seen || std::string_view(l.v[i]) == d;
    if (!seen) l.v[l.n++] = d;
  }
  return l;
}

constexpr description_list descriptions = make_list();

// `s` is a 1-based star position, as star_match_passes gives it. The description is compared as
// text, and the letter as the first character of the kind's name. The kind must be in range, and
// the digit counts only when a letter is set.
bool star_passes(const star_match& m, const star_record& st, int32_t s) {
  const uint8_t k = st.kind[s];
  if (m.description && std::strcmp(star_description(k), m.description) != 0) return false;
  if (m.letter != 0) {
    if (k < kind_names.lo || k > 13 || kind_names[k][0] != m.letter) return false;
    if (m.digit >= 0 && st.digit[s] != m.digit) return false;
  }
  return true;
}

}  // namespace

bool star_match_set(const star_match& m) { return m.stars != 0 || m.letter != 0 || m.description; }

// The star count must be exact. The other conditions need only one of the first three stars to
// meet them all together. A record with no stars fails them.
bool star_match_passes(const star_match& m, const star_record& star) {
  if (m.stars != 0 && star.nstars != m.stars) return false;
  if (m.letter == 0 && !m.description) return true;
  const int32_t n = star.nstars < 3 ? star.nstars : 3;
  for (int32_t s = 1; s <= n; ++s)
    if (star_passes(m, star, s)) return true;
  return false;
}

// Only `name` is lowered; the description's bytes are compared as they stand. Both strings must
// end at the same point, so a prefix never matches. An empty name matches nothing, because empty
// descriptions are never listed.
const char* star_description_named(const std::string& name) {
  for (int32_t i = 0; i < descriptions.n; ++i) {
    const char* d = descriptions.v[i];
    size_t j = 0;
    while (j < name.size() && d[j] && ascii_lower(name[j]) == d[j]) ++j;
    if (j == name.size() && !d[j]) return d;
  }
  return nullptr;
}

// The array is built at compile time and lasts for the whole program.
const char* const* star_description_list(int32_t* count) {
  *count = descriptions.n;
  return descriptions.v;
}
