// Fuzz target: system codes and node paths as typed by a user. Every text
// either names nothing or names a system (or node) whose own name leads back
// to the same one, again and again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "galaxy/lookup.h"
#include "galaxy/setup.h"
#include "galaxy/sector.h"
#include "galaxy/sector_release.h"
#include "universe/records.h"

namespace {

// One universe for every run: set up once, as the programs do.
univ_rec& universe() {
  static univ_rec* u = [] {
    auto* r = new univ_rec;
    r->seed = -1;
    univ_create(r, 5);
    univ_setgal(r, 0);
    return r;
  }();
  return *u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  univ_rec& u = universe();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (sysrec* sys = sys_find(u, text, u.curgal)) {
    const std::string name = sys->name;
    sysrec* again = sys_find(u, name, u.curgal);
    if (again != sys || again->name != name) std::abort();
  }
  if (qtrnode* node = qtr_find_text(u, text)) {
    const std::string name = node->name;
    qtrnode* again = qtr_find_text(u, name);
    if (again != node || again->name != name) std::abort();
  }
  // The tree grows with every lookup; given back now and then, it stays small.
  if (u.curgal->totsys > 200000) qtr_release(u.curgal->root.get(), u.curgal);
  return 0;
}
