// catalogue/json_text.cpp - see json_text.h.
#include "catalogue/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

// A comma before a key or an array element, unless it opens its object or
// array; a value right after its key takes none.
void separate(std::string& out) {
  // An empty string is the start of the text, so the first value never takes a comma; a preceding
  // ':' comes from jt_key, so a key's value stays glued to it.
  if (out.empty()) return;
  const char last = out.back();
  if (last != '{' && last != '[' && last != ':') out += ',';
}

template <typename T>
void append_integer(std::string& out, T v) {
  char buf[24];
  // 24 bytes hold the 20 digits of the largest uint64_t, or a sign and 19 digits of an int64_t;
  // res.ptr marks where the digits end.
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

}  // namespace

// An opened object or array is itself a value, so it gets a comma like any other; jt_close adds
// none because nothing is ever separated before a closing bracket.
void jt_open(std::string& out, char bracket) {
  separate(out);
  out += bracket;
}

void jt_close(std::string& out, char bracket) { out += bracket; }

// jt_str places the comma before the key; the ':' it leaves makes separate skip the comma for the
// value that follows.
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
    // Any control byte, any byte from 0x7f up (so every UTF-8 sequence), a quote or a backslash
    // sends the whole text through the library; otherwise the bytes go out unchanged between
    // quotes, e.g. ab becomes "ab".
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

void jt_begin(jt_writer& w, std::string& s) {
  w.s = &s;
  const size_t used = s.size();
  // The string's size is raised to cover the room, so writes through p land inside it; the room is
  // at least 4096 bytes, or the whole spare capacity if that is larger, and jt_end cuts the
  // unwritten tail.
  s.resize(used + 4096 > s.capacity() ? used + 4096 : s.capacity());
  w.p = s.data() + used;
  w.end = s.data() + s.size();
}

// Doubling keeps repeated growth cheap: with size 4096, 4090 used and n 32, the size becomes 8192;
// p and end are rebuilt from the offset because the resize may move the buffer.
void jt_grow(jt_writer& w, size_t n) {
  const size_t used = static_cast<size_t>(w.p - w.s->data());
  w.s->resize(std::max(2 * w.s->size(), used + n));
  w.p = w.s->data() + used;
  w.end = w.s->data() + w.s->size();
}

void jt_end(jt_writer& w) { w.s->resize(static_cast<size_t>(w.p - w.s->data())); }

const char jt_digit_pairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits are counted first so they can be written from the end backwards, two per step: for
// 12345, n is 5, "45" then "23" go in, and the single 1 left goes in front.
char* jt_u64_long(char* p, uint64_t v) {
  int32_t n = 1;
  for (uint64_t x = v; x >= 10; x /= 10) ++n;
  char* const end = p + n;
  char* q = end;
  while (v >= 100) {
    const auto k = static_cast<size_t>(v % 100) * 2;
    v /= 100;
    q -= 2;
    std::memcpy(q, jt_digit_pairs + k, 2);
  }
  if (v >= 10) std::memcpy(q - 2, jt_digit_pairs + v * 2, 2);
  else q[-1] = static_cast<char>('0' + v);
  return end;
}

void jt_wreal(jt_writer& w, double v) {
  // The room is reserved before anything is written; the library's writer gets w.end as its limit.
  jt_need(w, 32);
  if (!std::isfinite(v)) {
    std::memcpy(w.p, "null", 4);
    w.p += 4;
    return;
  }
  w.p = nlohmann::detail::to_chars(w.p, w.end, v);
}

void jt_wstr(jt_writer& w, std::string_view v) {
  for (const char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
      const std::string text = nlohmann::json(std::string(v)).dump();
      jt_need(w, text.size());
      std::memcpy(w.p, text.data(), text.size());
      w.p += text.size();
      return;
    }
  }
  // The text plus its two quotes.
  jt_need(w, v.size() + 2);
  *w.p++ = '"';
  std::memcpy(w.p, v.data(), v.size());
  w.p += v.size();
  *w.p++ = '"';
}
