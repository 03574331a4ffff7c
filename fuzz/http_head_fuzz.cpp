// Fuzz target: the bytes a client sends before its request is handed to a
// thread. Whatever they are, the reading is whole, partial or refused as
// its own record says, and never reaches past the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "serve/serve_head.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view buf(reinterpret_cast<const char*>(data), size);
  const head_read h = head_parse(buf);
  switch (h.end) {
    case he_partial:
      // Partial only while no head has ended and the bytes are within the bound.
      if (buf.find("\r\n\r\n") != std::string_view::npos || size > head_max_bytes) std::abort();
      break;
    case he_whole:
      if (h.length < 4 || h.length > size || h.length > head_max_bytes) std::abort();
      if (buf.substr(h.length - 4, 4) != "\r\n\r\n") std::abort();
      if (h.drop_len && (h.drop_at + h.drop_len > h.length)) std::abort();
      // The head alone reads as it did with what followed it.
      if (head_parse(buf.substr(0, h.length)).end != he_whole) std::abort();
      break;
    case he_refused:
      switch (h.status) {
        case 400: case 405: case 413: case 414: case 416: case 431: break;
        default: std::abort();
      }
      if (h.error.empty() || h.hint.empty() || h.allow != (h.status == 405)) std::abort();
      break;
    default:
      std::abort();
  }
  return 0;
}
