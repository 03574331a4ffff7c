// universe/codes.h - system codes: packing and unpacking of node paths in the
// 64-symbol alphabet, a node's own code, and the reading of a full code with
// its galaxy prefix ("#n*"), its body letter and the "@" form. No state.
#pragma once
#include <cstdint>
#include <string>

struct qtrnode;
struct univ_rec;

// Digits "0" .. "7" to symbols: pairs of digits from the left, an odd last
// digit as "B" and the symbol of 8 * digit. code_pack("0") = "B0".
std::string code_pack(const std::string& digits);
// Symbols back to digits. Never fails: a character outside the alphabet
// repeats the previous symbol's value (0 before the first).
std::string code_unpack(const std::string& packed);
// The code of a node below the root: code_pack("0" + octant digits root-down).
std::string qtr_code(const qtrnode* node);

// What code_parse reads out of a text.
struct code_parts {
  int32_t gal = -1;     // galaxy number: the prefix's, else the current galaxy's
  int32_t letter = -1;  // body letter 0 .. 25, -1 when none
  int32_t at = -1;      // number after "@", -1 when not that form
  std::string code;     // the packed path, "x" and index, prefix and letter removed
};

// The galaxy prefix alone: for a text starting with "#", the number up to the
// first "*" (false when there is no "*", the number does not fit 32 bits or
// it is outside 0 .. galcnt - 1)
// and the text after it (at most 1000 characters); otherwise rest = text.
bool code_prefix(const univ_rec& universe, const std::string& text, int32_t* gal,
                 std::string* rest);
// False for a blank text and a bad prefix; `parts` then holds what was read.
bool code_parse(const univ_rec& universe, const std::string& text, code_parts* parts);
