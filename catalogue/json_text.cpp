// catalogue/json_text.cpp - see json_text.h.
#include "catalogue/json_text.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// A comma before a key or an array element, unless it opens its object or
// array; a value right after its key takes none.
void separate(std::string& out) {
  if (out.empty()) return;
  const char last = out.back();
  if (last != '{' && last != '[' && last != ':') out += ',';
}

template <typename T>
void append_integer(std::string& out, T v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

}  // namespace

void jt_open(std::string& out, char bracket) {
  separate(out);
  out += bracket;
}

void jt_close(std::string& out, char bracket) { out += bracket; }

void jt_key(std::string& out, std::string_view key) {
  jt_str(out, key);
  out += ':';
}

void jt_int(std::string& out, int64_t v) {
  separate(out);
  append_integer(out, v);
}

void jt_uint(std::string& out, uint64_t v) {
  separate(out);
  append_integer(out, v);
}

void jt_real(std::string& out, double v) {
  separate(out);
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // The library's own shortest form ("1.0", "1e-05"), as its dump() writes.
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

void jt_str(std::string& out, std::string_view v) {
  separate(out);
  for (const char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
      // Escapes and UTF-8 checks exactly as the library makes them.
      out += nlohmann::json(std::string(v)).dump();
      return;
    }
  }
  out += '"';
  out += v;
  out += '"';
}

void jt_null(std::string& out) {
  separate(out);
  out += "null";
}
