// galaxy/lookup.cpp - from a code to its system, splitting on the way.
#include "galaxy/lookup.h"

#include "base/strval.h"
#include "universe/codes.h"
#include "universe/records.h"
#include "galaxy/sector.h"

namespace {

// The node a path of digits names, splitting on the way.
qtrnode* find_digits(galaxyrec* galaxy, const std::string& digits) {
  if (!galaxy || !galaxy->root) return nullptr;
  qtrnode* node = galaxy->root.get();
  // The first digit stands for the root whatever its value.
  for (size_t i = 1; i < digits.size(); ++i) {
    const int32_t d = digits[i] - '0';
    if (!node->sub[d] && !qtr_split(node, galaxy)) return nullptr;
    node = node->sub[d].get();
  }
  return node;
}

// The parts of a system code as the lookup reads them: the parse, the packed
// path before the "x" and the index after it. False where sys_find gives up
// before it walks the tree.
bool read_code(const univ_rec& universe, const std::string& text, code_parts* parts,
               std::string* packed, int32_t* idx) {
  if (!code_parse(universe, text, parts) || parts->at != -1) return false;
  const int32_t p = char_pos(parts->code, 'x');
  if (p <= 1) return false;
  // An index past 32 bits names nothing (it would wrap round to a small one).
  if (!str_int_fit(parts->code.substr(p, 10000), idx) || *idx < 0) return false;
  *packed = parts->code.substr(0, p - 1);
  return true;
}

}  // namespace

qtrnode* qtr_find(galaxyrec* galaxy, const std::string& packed) { return find_digits(galaxy, code_unpack(packed)); }

bool sys_code_path(const univ_rec& universe, const std::string& text, const galaxyrec* galaxy,
                   std::string* digits, int32_t* idx) {
  code_parts parts;
  std::string packed;
  *idx = -1;
  if (!galaxy || !read_code(universe, text, &parts, &packed, idx) || galaxy->idx != parts.gal) return false;
  *digits = code_unpack(packed);
  return true;
}

sysrec* sys_find(const univ_rec& universe, const std::string& text, galaxyrec* galaxy) {
  std::string digits;
  int32_t idx = -1;
  if (!sys_code_path(universe, text, galaxy, &digits, &idx)) return nullptr;
  qtrnode* node = find_digits(galaxy, digits);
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

bool sys_code_as_read(const univ_rec& universe, const std::string& text, std::string* written) {
  code_parts parts;
  std::string packed;
  int32_t idx = -1;
  if (!read_code(universe, text, &parts, &packed, &idx)) return false;
  // The lookup skips the first digit whatever it is: written, it is the root's 0.
  const std::string digits = code_unpack(packed);
  std::string& w = *written;
  w.clear();
  if (text[0] == '#') w.append("#").append(std::to_string(parts.gal)).append("*");
  w.append(code_pack(std::string(1, '0').append(digits, 1))).append("x").append(std::to_string(idx));
  if (parts.letter >= 0) w.push_back(static_cast<char>('a' + parts.letter));
  return true;
}

bool sys_code_garbled(const std::string& text) {
  for (const unsigned char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum && c != '#' && c != '*') return true;
  }
  return false;
}
