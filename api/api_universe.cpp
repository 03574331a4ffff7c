// api/api_universe.cpp - opening and closing a universe, looking up codes.
#include "api/api_universe.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "api/api_error.h"
#include "api/api_lists.h"
#include "galaxy/lookup.h"
#include "galaxy/setup.h"
#include "galaxy/suggest.h"

namespace {

// How the lookup reads code when that differs from the text; "" when it is
// written so already or no code is read out of it.
std::string read_as(const kesh_universe* u, const char* code) {
  // This gives the written form only when the lookup reads a code and that form differs from the
  // text.
  std::string written;
  return sys_code_as_read(u->univ, code, &written) && written != code ? written : std::string();
}

}  // namespace

sysrec* api_find(kesh_universe* u, const char* code) {
  // In strict mode, any text that differs from the code as written fails here, even when sys_find
  // would accept it.
  if (u->strict && !read_as(u, code).empty()) return nullptr;
  return sys_find(u->univ, code, u->univ.curgal);
}

kesh_status api_need(const void* p, const char* what) {
  return p ? KESH_OK : api_fail(KESH_BAD_ARGUMENT, std::string(what) + " is NULL");
}

// Control characters become '?', and the quote holds at most 80 characters with "..." added when
// the text goes on. Each character adds exactly one to s, so text[s.size()] is the first character
// not shown; a 100-character text shows its first 80 followed by "...".
std::string api_quote(const char* text) {
  std::string s;
  for (const char* c = text; *c && s.size() < 80; ++c) s += static_cast<unsigned char>(*c) < 32 ? '?' : *c;
  return "'" + s + (text[s.size()] ? "...'" : "'");
}

kesh_status api_no_system(kesh_universe* u, const char* code) {
  // In strict mode, a text that reads as a different code gets that explanation. Otherwise up to
  // three suggestions follow; two of them read " (did you mean A (x) or B (y)?)".
  if (const std::string read = u->strict ? read_as(u, code) : std::string(); !read.empty())
    return api_fail(KESH_NOT_FOUND, "no system for code " + api_quote(code) + " in strict lookups: it is not a code as kesh "
                                    "writes it (it reads as " + api_quote(read.c_str()) + ")");
  std::string msg = "no system for code " + api_quote(code);
  const std::vector<sys_suggestion> near = sys_suggest(u->univ, code);
  const size_t shown = std::min<size_t>(near.size(), 3);
  for (size_t i = 0; i < shown; ++i)
    msg += (i == 0 ? " (did you mean " : i + 1 == shown ? " or " : ", ") + near[i].code + " (" + near[i].why + ")";
  return api_fail(KESH_NOT_FOUND, shown ? msg + "?)" : msg);
}

extern "C" {

const char* kesh_version(void) { return KESH_VERSION; }
const char* kesh_last_error(void) { return api_last_error(); }

kesh_status kesh_open(kesh_universe** out) {
  if (kesh_status st = api_need(out, "out"); st != KESH_OK) return st;
  *out = nullptr;
  return api_guard([&] {
    auto* u = new kesh_universe;
    u->univ.seed = -1;  // so that the seed is never skipped
    univ_create(&u->univ, u->seed);
    univ_setgal(&u->univ, u->galaxy);
    *out = u;
    return KESH_OK;
  });
}

void kesh_close(kesh_universe* u) { delete u; }

kesh_status kesh_set_strict(kesh_universe* u, int32_t strict) {
  if (kesh_status st = api_need(u, "universe"); st != KESH_OK) return st;
  // strict is set under the lock, the same lock held by every call that looks codes up through
  // api_find.
  std::lock_guard<std::mutex> held(u->lock);
  u->strict = strict != 0;
  return KESH_OK;
}

kesh_status kesh_read_as(kesh_universe* u, const char* code, char* buf, int32_t size) {
  for (auto [p, what] : {std::pair<const void*, const char*>{u, "universe"}, {code, "code"}, {buf, "buf"}})
    if (kesh_status st = api_need(p, what); st != KESH_OK) return st;
  return api_guard([&] {
    std::string written;
    {
      std::lock_guard<std::mutex> held(u->lock);
      // The lock is held only while the code is read; the checks and the copy happen after it is
      // released.
      if (!sys_code_as_read(u->univ, code, &written))
        return api_fail(KESH_NOT_FOUND, "no system code is read out of " + api_quote(code));
    }
    // The buffer must hold the code plus its terminator, so a 5-character code needs a size of at
    // least 6; on failure buf is left untouched.
    if (size <= 0 || written.size() >= static_cast<size_t>(size))
      return api_fail(KESH_BAD_ARGUMENT, "buf holds " + std::to_string(size) + " bytes; the code needs " +
                                             std::to_string(written.size() + 1));
    std::memcpy(buf, written.c_str(), written.size() + 1);
    return KESH_OK;
  });
}

kesh_status kesh_suggest(kesh_universe* u, const char* code, kesh_suggestions** out) {
  for (auto [p, what] : {std::pair<const void*, const char*>{u, "universe"}, {code, "code"}, {out, "out"}})
    if (kesh_status st = api_need(p, what); st != KESH_OK) return st;
  *out = nullptr;
  return api_guard([&] {
    auto l = std::make_unique<kesh_suggestions>();
    std::vector<sys_suggestion> near;
    {
      std::lock_guard<std::mutex> held(u->lock);
      near = sys_suggest(u->univ, code, true);
    }
    for (const sys_suggestion& o : near)
      l->items.push_back({l->texts.emplace_back(o.code).c_str(), l->texts.emplace_back(o.why).c_str()});
    *out = l.release();
    return KESH_OK;
  });
}

const kesh_suggestion* kesh_suggestions_items(const kesh_suggestions* l, int32_t* count) {
  if (count) *count = l ? static_cast<int32_t>(l->items.size()) : 0;
  return l ? l->items.data() : nullptr;
}

// The list and every string its items point to are freed together.
void kesh_suggestions_free(kesh_suggestions* l) { delete l; }

}  // extern "C"
