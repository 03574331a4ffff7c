// api/api_universe.h - the universe a caller opens: its records, the lock
// that serialises calls on it, and the checks every door shares.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "kesh/kesh.h"
#include "universe/records.h"

constexpr int32_t api_univ_seed = 5;  // the universe and galaxy kesh opens
constexpr int32_t api_galaxy = 0;

struct kesh_universe {
  std::mutex lock;  // one call at a time
  univ_rec univ;
  int32_t seed = api_univ_seed;
  int32_t galaxy = api_galaxy;
  bool strict = false;  // kesh_set_strict: only codes as kesh writes them
};

// The system a code names in the universe's galaxy, or nullptr (the caller
// holds the lock); when strict, nullptr too for a code the lookup reads as
// another text.
sysrec* api_find(kesh_universe* u, const char* code);
// KESH_BAD_ARGUMENT for a null universe or text, with the argument's name.
kesh_status api_need(const void* p, const char* what);
// The message for a code that names nothing (or, strict, is not written as
// kesh writes it: the message says how it reads).
kesh_status api_no_system(kesh_universe* u, const char* code);
// A text quoted for a message: at most 80 bytes, control bytes as '?'.
std::string api_quote(const char* text);
