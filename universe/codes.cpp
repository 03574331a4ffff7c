// universe/codes.cpp - packing, unpacking and reading system codes.
#include "universe/codes.h"

#include <string_view>

#include "base/strval.h"
#include "universe/records.h"

namespace {

// The alphabet by value: 64 symbols, four of them two letters long.
constexpr std::string_view code_symbols[64] = {
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",   // 0 .. 9
    "Z",  "Ae",                                                  // 10, 11
    "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",   // 12 .. 21
    "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",   // 22 .. 31
    "W",  "X",  "Y",                                             // 32 .. 34
    "z",                                                         // 35
    "a",  "b",  "c",  "d",  "e",  "f",  "g",  "h",  "i",  "j",   // 36 .. 45
    "k",  "l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",   // 46 .. 55
    "u",  "v",  "w",                                             // 56 .. 58
    "y",  "As", "Ab", "Ac", "Ad",                                // 59 .. 63
};

// Value of a one-letter symbol, -1 when it is none.
int32_t single_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c == 'Z') return 10;
  // 'A' and 'B' fall outside this range: 'A' starts a two-letter symbol and 'B' marks a half.
  if (c >= 'C' && c <= 'Y') return 12 + (c - 'C');
  if (c == 'z') return 35;
  // 'x' is not in this range and gets -1, so it repeats the previous value when unpacked.
  if (c >= 'a' && c <= 'w') return 36 + (c - 'a');
  if (c == 'y') return 59;
  return -1;
}

// Value of the two-letter symbol "A" c, -1 when it is none.
int32_t pair_value(unsigned char c) {
  switch (c) {
    case 'e': return 11;
    case 's': return 60;
    case 'b': return 61;
    case 'c': return 62;
    case 'd': return 63;
    default: return -1;
  }
}

// Every control character and the space count as blank.
bool blank(unsigned char c) { return c <= 32; }

}  // namespace

std::string code_pack(const std::string& d) {
  std::string out;
  const size_t n = d.size();
  for (size_t i = 0; i < n; i += 2) {
    // Only the low three bits of each digit count; for example "53" gives 8 * 5 + 3 = 43, the
    // symbol "h".
    int32_t v = 8 * ((d[i] - '0') & 7);
    if (i + 1 < n) v += (d[i + 1] - '0') & 7;
    else out += 'B';
    out += code_symbols[v];
  }
  return out;
}

std::string code_unpack(const std::string& s) {
  std::string out;
  int32_t v = 0;  // a non-symbol repeats the previous value
  size_t i = 0;
  while (i < s.size()) {
    bool half = false;
    // After "B" only the high digit is written back.
    if (s[i] == 'B') {
      half = true;
      ++i;
    }
    int32_t sym = -1;
    if (i < s.size()) {
      if (s[i] == 'A') {
        // "A" followed by a letter that forms no pair, or "A" at the end of the text, yields -1;
        // both characters are passed over.
        sym = i + 1 < s.size() ? pair_value(static_cast<unsigned char>(s[i + 1])) : -1;
        i += 2;
      } else {
        sym = single_value(static_cast<unsigned char>(s[i]));
        ++i;
      }
    }
    // With no valid symbol the previous value is used again, 0 before the first.
    if (sym >= 0) v = sym;
    out += static_cast<char>('0' + v / 8);
    if (!half) out += static_cast<char>('0' + v % 8);
  }
  return out;
}

std::string qtr_code(const qtrnode* node) {
  std::string digits;
  // Walks from the node up to the root, putting each octant index in front, so the digits read
  // root-down.
  for (const qtrnode* n = node; n && n->parent; n = n->parent) {
    for (int32_t i = 0; i < 8; ++i)
      if (n->parent->sub[i].get() == n) {
        digits.insert(digits.begin(), static_cast<char>('0' + i));
        break;
      }
  }
  // The root has no digits and gets code_pack("0"), "B0", the root's name.
  return code_pack("0" + digits);
}

bool code_prefix(const univ_rec& universe, const std::string& text, int32_t* gal,
                 std::string* rest) {
  if (text.empty() || text[0] != '#') {
    *rest = text;
    return true;
  }
  // p counts from 1 and is 0 when there is no '*'; for "#12*ab" p is 4, the digits are substr(1,
  // 2) = "12" and the rest is substr(4) = "ab".
  int32_t p = char_pos(text, '*');
  if (p == 0) return false;
  // A number past 32 bits names no galaxy (it would wrap round to one).
  if (!str_int_fit(text.substr(1, p - 2), gal) ||
      *gal < 0 || *gal >= universe.galcnt) return false;
  *rest = text.substr(p, 1000);
  return true;
}

bool code_parse(const univ_rec& universe, const std::string& text, code_parts* parts) {
  *parts = code_parts{};
  parts->gal = universe.curgal ? universe.curgal->idx : -1;

  size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  // Blank text is refused.
  if (first == last) return false;

  if (text[0] == '@') {
    // In the "@" form only the number is read; gal stays at the current galaxy.
    parts->at = str_int(text.substr(1, 1000));
    return true;
  }
  if (!code_prefix(universe, text, &parts->gal, &parts->code)) return false;

  // A lower-case last letter is the body letter: read and dropped.
  int32_t letter = static_cast<unsigned char>(text.back()) - 97;
  // 'a' .. 'z' give 0 .. 25; a code of one letter keeps that letter as the code.
  if (letter >= 0 && letter <= 25 && !parts->code.empty()) {
    parts->letter = letter;
    parts->code.pop_back();
  }
  return true;
}
