// galaxy/lookup.cpp - from a code to its system, splitting on the way.
#include "galaxy/lookup.h"

#include "base/strval.h"
#include "universe/codes.h"
#include "universe/records.h"
#include "galaxy/sector.h"

qtrnode* qtr_find(galaxyrec* galaxy, const std::string& packed) {
  if (!galaxy || !galaxy->root) return nullptr;
  const std::string digits = code_unpack(packed);
  qtrnode* node = galaxy->root.get();
  // The first digit stands for the root whatever its value.
  for (size_t i = 1; i < digits.size(); ++i) {
    const int32_t d = digits[i] - '0';
    if (!node->sub[d] && !qtr_split(node, galaxy)) return nullptr;
    node = node->sub[d].get();
  }
  return node;
}

sysrec* sys_find(const univ_rec& universe, const std::string& text, galaxyrec* galaxy) {
  if (!galaxy) return nullptr;
  code_parts parts;
  if (!code_parse(universe, text, &parts) || parts.at != -1 || galaxy->idx != parts.gal)
    return nullptr;
  const int32_t p = char_pos(parts.code, 'x');
  if (p <= 1) return nullptr;
  // An index past 32 bits names nothing (it would wrap round to a small one).
  int32_t idx = -1;
  if (!str_int_fit(parts.code.substr(p, 10000), &idx) || idx < 0) return nullptr;
  qtrnode* node = qtr_find(galaxy, parts.code.substr(0, p - 1));
  if (!node || idx >= node->syscnt) return nullptr;
  return node->sys[idx].sys;
}

qtrnode* qtr_find_text(const univ_rec& universe, const std::string& text) {
  int32_t gal = universe.curgal ? universe.curgal->idx : -1;
  std::string path;
  if (!code_prefix(universe, text, &gal, &path)) return nullptr;
  if (!universe.curgal || gal != universe.curgal->idx) return nullptr;
  if (path.empty() || path.find('x') != std::string::npos) return nullptr;
  for (unsigned char c : path)
    if (c <= 32) return nullptr;
  return qtr_find(universe.curgal, path);
}
