// serve/serve_params.cpp - reading request parameters.
#include "serve/serve_params.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <numeric>

bool param_text_ok(const std::string& text) {
  // The byte limit is checked first, before any decoding. Then C0 controls and DEL are refused,
  // and ASCII bytes advance one at a time.
  if (text.size() > serve_max_text) return false;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the number of continuation bytes: C2–DF one, E0–EF two, F0–F4 three. C0,
    // C1, F5 and above, and bare continuation bytes are refused.
    const int32_t more = c >= 0xF5 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    // The last continuation byte must lie inside the text. For example, C3 at the final index
    // gives i + 1 == size, which is refused.
    if (more < 0 || i + static_cast<size_t>(more) >= text.size()) return false;
    uint32_t cp = c & (more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07);
    for (int32_t k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      // For "é", C3 A9 gives cp = (0x03 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are refused.
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

std::optional<double> param_finite(const std::string& text) {
  // The character filter rejects words like nan or inf before strtod sees them.
  if (text.empty() || text.size() > 64) return std::nullopt;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;  // no "nan", "inf", hexadecimal or spaces
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must be consumed: "1e" stops after the "1" and is refused. "1e999" gives
  // HUGE_VAL with ERANGE, and errno is cleared beforehand so a stale value refuses nothing.
  if (end != text.c_str() + text.size() || !std::isfinite(v) || errno == ERANGE) return std::nullopt;
  return v;
}

std::optional<int64_t> param_whole(const std::string& text, int64_t lo, int64_t hi) {
  const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  // At most 18 characters keeps every value below 2^63, so strtoll cannot overflow. "" and a lone
  // "-" are refused, a "+" fails the digit test, and leading zeros are accepted.
  if (text.size() == start || text.size() > 18) return std::nullopt;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  const int64_t v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<bool> param_switch(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::string param_nearest(const std::string& name, const std::vector<std::string>& known) {
  std::string best;
  // The strict < below keeps the first of equally near names.
  size_t best_edits = SIZE_MAX;
  const std::string a = name.substr(0, 64);  // a long name is far from every known one anyway
  for (const std::string& b : known) {
    // Levenshtein distance, one row at a time.
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), size_t{0});
    // row[j] holds the distance from a's first i bytes to b's first j bytes, and diag holds the
    // previous row's value at j-1. For example, "colr" against "color" ends at 1.
    for (size_t i = 1; i <= a.size(); ++i) {
      size_t diag = row[0];
      row[0] = i;
      for (size_t j = 1; j <= b.size(); ++j) {
        const size_t up = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
        diag = up;
      }
    }
    if (row[b.size()] < best_edits) {
      best_edits = row[b.size()];
      best = b;
    }
  }
  return best;
}

std::string param_url_encode(const std::string& text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // Each byte is encoded on its own, so a space becomes %20 and "é" becomes %C3%A9.
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string param_query(const std::multimap<std::string, std::string>& params) {
  std::string out;
  // Equal names stay in insertion order, so {b=2, a=1} gives "?a=1&b=2".
  for (const auto& [name, value] : params) {  // a multimap: already in name order
    out += out.empty() ? '?' : '&';
    out += param_url_encode(name);
    out += '=';
    out += param_url_encode(value);
  }
  return out;
}
