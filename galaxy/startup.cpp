// galaxy/startup.cpp - the universe of every run: universe 5, galaxy 0.
#include "galaxy/startup.h"

#include <limits>

#include "galaxy/apart.h"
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

void startup_universe_apart(univ_rec& univ, qtr_apart& apart) {
  univ.seed = -1;
  univ_create(&univ, startup_univ_seed);
  galaxyrec* gal = &univ.gals[startup_galaxy];
  gal_init_root(gal);
  univ.curgal = gal;
  apart.split_below = 0;
  apart.keep = std::numeric_limits<size_t>::max();  // nothing given up: every system found stays
}

sysrec* startup_find_apart(univ_rec& univ, const std::string& code, qtr_apart& apart) {
  return sys_find_apart(univ, code, univ.curgal, apart);
}

std::string startup_read_as(const std::string& text) {
  // Reading a code needs only the galaxy count and the current galaxy's
  // number, not the galaxies themselves.
  univ_rec shell;
  shell.galcnt = univ_galcnt;
  galaxyrec galaxy;
  galaxy.idx = startup_galaxy;
  shell.curgal = &galaxy;
  std::string written;
  const bool read = sys_code_as_read(shell, text, &written);
  shell.curgal = nullptr;
  return read && written != text ? written : std::string();
}
