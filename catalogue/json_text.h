// catalogue/json_text.h - JSON text appended straight to a string, for records
// written by the thousand (a catalogue's systems). Every value reads as the
// JSON library's dump() writes it: the same number texts, the same escapes;
// commas are placed from the text written so far.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

void jt_open(std::string& out, char bracket);  // '{' or '[' as a value
void jt_close(std::string& out, char bracket);  // '}' or ']'
void jt_key(std::string& out, std::string_view key);
void jt_int(std::string& out, int64_t v);
void jt_uint(std::string& out, uint64_t v);
void jt_real(std::string& out, double v);  // "null" when not finite
void jt_str(std::string& out, std::string_view v);
void jt_null(std::string& out);

// Any number as the library holds it: whole types as integers, reals
// (32-bit ones widened) as 64-bit reals.
template <typename T>
void jt_num(std::string& out, T v) {
  if constexpr (std::is_floating_point_v<T>)
    jt_real(out, static_cast<double>(v));
  else if constexpr (std::is_signed_v<T>)
    jt_int(out, static_cast<int64_t>(v));
  else
    jt_uint(out, static_cast<uint64_t>(v));
}

// "key": number.
template <typename T>
void jt_field(std::string& out, std::string_view key, T v) {
  jt_key(out, key);
  jt_num(out, v);
}

// The same texts written through a pointer into room reserved ahead, for
// the hot path (a catalogue's system texts): the caller places the commas,
// keys come as literals with their comma (",\"diam\":").
struct jt_writer {
  std::string* s{};
  char* p{};    // next byte
  char* end{};  // end of the room
};

// Starts writing at the end of `s`.
void jt_begin(jt_writer& w, std::string& s);
// Grows the room so that `n` more bytes fit.
void jt_grow(jt_writer& w, size_t n);
inline void jt_need(jt_writer& w, size_t n) {
  if (static_cast<size_t>(w.end - w.p) < n) jt_grow(w, n);
}
// Cuts `s` to what was written.
void jt_end(jt_writer& w);

template <size_t N>
inline void jt_lit(jt_writer& w, const char (&lit)[N]) {
  jt_need(w, N);
  __builtin_memcpy(w.p, lit, N - 1);
  w.p += N - 1;
}
inline void jt_ch(jt_writer& w, char c) {
  jt_need(w, 1);
  *w.p++ = c;
}

// Digits of v at p (room for 20 bytes); returns the end.
char* jt_u64_long(char* p, uint64_t v);  // any v; jt_u64_chars inlines the short ones
extern const char jt_digit_pairs[201];   // "00" "01" .. "99"
inline char* jt_u64_chars(char* p, uint64_t v) {
  if (v < 10) {
    *p = static_cast<char>('0' + v);
    return p + 1;
  }
  if (v < 100) {
    __builtin_memcpy(p, jt_digit_pairs + 2 * v, 2);
    return p + 2;
  }
  if (v < 1000) {
    *p = static_cast<char>('0' + v / 100);
    __builtin_memcpy(p + 1, jt_digit_pairs + 2 * (v % 100), 2);
    return p + 3;
  }
  return jt_u64_long(p, v);
}
inline void jt_wint(jt_writer& w, int64_t v) {
  jt_need(w, 21);
  if (v >= 0 && v < 10) {
    *w.p++ = static_cast<char>('0' + v);
    return;
  }
  uint64_t u = static_cast<uint64_t>(v);
  if (v < 0) {
    *w.p++ = '-';
    u = 0 - u;
  }
  w.p = jt_u64_chars(w.p, u);
}
inline void jt_wuint(jt_writer& w, uint64_t v) {
  jt_need(w, 21);
  w.p = jt_u64_chars(w.p, v);
}
void jt_wreal(jt_writer& w, double v);  // as jt_real
void jt_wstr(jt_writer& w, std::string_view v);  // as jt_str
template <typename T>
void jt_wnum(jt_writer& w, T v) {
  if constexpr (std::is_floating_point_v<T>)
    jt_wreal(w, static_cast<double>(v));
  else if constexpr (std::is_signed_v<T>)
    jt_wint(w, static_cast<int64_t>(v));
  else
    jt_wuint(w, static_cast<uint64_t>(v));
}
