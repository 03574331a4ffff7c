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
