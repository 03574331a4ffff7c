// galaxy/startup.cpp - the universe of every run: universe 5, galaxy 0.
#include "galaxy/startup.h"

#include "galaxy/lookup.h"
#include "universe/codes.h"
#include "universe/records.h"
#include "galaxy/setup.h"

void startup_universe(univ_rec& univ) {
  univ.seed = -1;  // so that seed 5 is never skipped
  univ_create(&univ, startup_univ_seed);
  univ_setgal(&univ, startup_galaxy);
}

sysrec* startup_find(univ_rec& univ, const std::string& code) {
  return sys_find(univ, code, univ.curgal);
}

