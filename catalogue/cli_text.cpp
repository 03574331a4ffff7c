// catalogue/cli_text.cpp - Windows-1251 to UTF-8 through the C library's iconv.
#include "catalogue/cli_text.h"

#include <iconv.h>

#include <array>
#include <cstddef>

namespace {

// UTF-8 forms of the bytes 0x80 .. 0xFF, built once.
using upper_table = std::array<std::string, 128>;

upper_table make_table() {
  upper_table t;
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  for (int i = 0; i < 128; i++) {
    std::string& out = t[static_cast<size_t>(i)];
    out = "\xEF\xBF\xBD";  // U+FFFD until the byte converts
    if (cd == reinterpret_cast<iconv_t>(-1)) continue;
    char in = static_cast<char>(0x80 + i);
    char buf[8];
    char* src = &in;
    size_t src_left = 1;
    char* dst = buf;
    size_t dst_left = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset the state
    if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1) && src_left == 0)
      out.assign(buf, static_cast<size_t>(dst - buf));
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return t;
}

}  // namespace

std::string cli_utf8(const std::string& text) {
  static const upper_table table = make_table();
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (unsigned char ch : text) {
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else {
      out += table[ch - 0x80];
    }
  }
  return out;
}
