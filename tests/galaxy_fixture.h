// tests/galaxy_fixture.h - universe 5 with galaxy 0 set up, as the program
// starts, for the tests of the sector tree and lookup.
#pragma once
#include <string>
#include <vector>

#include "galaxy/lookup.h"
#include "galaxy/setup.h"
#include "universe/records.h"

struct galaxy0 {
  univ_rec u;
  galaxyrec* g;
  galaxy0() {
    univ_create(&u, 5);
    univ_setgal(&u, 0);
    g = u.curgal;
  }
  sysrec* find(const std::string& code) { return sys_find(u, code, g); }
};

// Every node of the subtree below n, n first, depth first.
inline void collect(qtrnode* n, std::vector<qtrnode*>& out) {
  out.push_back(n);
  if (n->sub[0])
    for (auto& c : n->sub) collect(c.get(), out);
}
