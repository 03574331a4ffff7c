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
