// Fuzz target: image data in memory through the registry (the PNG reader),
// and the PNG decoder directly with the colour key and opacity varied.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "images/imglib.h"
#include "images/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  int32_t n = static_cast<int32_t>(size);
  int32_t w = -7, h = -7;
  imgpixels px;
  uint32_t* got = img_load_mem(data, n, &w, &h, &px, 0);
  if (got) {
    if (got != px.data() || w <= 0 || h <= 0 || px.size() != size_t(w) * size_t(h)) std::abort();
  } else if (!px.empty()) {
    std::abort();
  }
  // Whatever the signature says, the decoder must stay inside the block.
  uint8_t flags = size ? data[size - 1] : 0;
  got = png_mem_load(data, n, flags & 1, flags & 2, 0x00FFFFFF & (flags * 0x010101u), &w, &h, &px, 0);
  if (!got && (w != 0 || h != 0 || !px.empty())) std::abort();
  return 0;
}
