// galaxy/suggest.h - "did you mean": the codes of systems that a code typed
// slightly wrong may have meant (letter O for digit 0 and back, a letter in
// the wrong case, the code of a sector node instead of one of its systems).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct univ_rec;

constexpr int32_t sys_suggest_max = 8;         // suggestions at most
constexpr size_t sys_suggest_max_text = 40;    // longer texts get none

struct sys_suggestion {
  std::string code;  // a system's own code
  std::string why;   // "O and 0", "case", "node"
};

// The systems of the universe's current galaxy that `text` may have meant,
// each once, in the order tried: each O/0 swapped alone, then all of them,
// then each letter's case alone, then the whole text's case; when the text
// names a sector node, the first systems of its list. A code that reads as
// another system's (a path letter not in its canonical form) still gets
// them. Empty when the text is a system's own code, or is empty or too long;
// with `own_swaps`, a system's own code gets the systems of its O and 0
// swaps (a code typed with a zero for an O names another real system).
std::vector<sys_suggestion> sys_suggest(const univ_rec& universe, const std::string& text, bool own_swaps = false);
