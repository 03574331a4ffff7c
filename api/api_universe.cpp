// api/api_universe.cpp - opening and closing a universe, looking up codes.
#include "api/api_universe.h"

#include <new>

#include "api/api_error.h"
#include "galaxy/lookup.h"
#include "galaxy/setup.h"

sysrec* api_find(kesh_universe* u, const char* code) { return sys_find(u->univ, code, u->univ.curgal); }

kesh_status api_need(const void* p, const char* what) {
  return p ? KESH_OK : api_fail(KESH_BAD_ARGUMENT, std::string(what) + " is NULL");
}

std::string api_quote(const char* text) {
  std::string s;
  for (const char* c = text; *c && s.size() < 80; ++c) s += static_cast<unsigned char>(*c) < 32 ? '?' : *c;
  return "'" + s + (text[s.size()] ? "...'" : "'");
}

kesh_status api_no_system(const char* code) {
  return api_fail(KESH_NOT_FOUND, "no system for code " + api_quote(code));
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

}  // extern "C"
