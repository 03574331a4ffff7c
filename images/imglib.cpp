// images/imglib.cpp — the format registry and the load-from-memory entry.
#include "images/imglib.h"

#include "images/bmp.h"
#include "images/png.h"

const imgreg& img_builtin() {
  static const imgreg builtin{{bmp_format(), png_format()}};  // the BMP module starts first
  return builtin;
}

void img_register(imgreg& reg, const imgfmt& fmt) { reg.img_formats.push_back(fmt); }

uint32_t* img_load_mem(const uint8_t* data, int32_t size, int32_t* width, int32_t* height,
                       imgpixels* pixels, int32_t option, const imgreg& reg) {
  pixels->clear();
  img_reason_clear();
  if (!data) return img_fail("no data");
  for (const imgfmt& fmt : reg.img_formats) {
    if (!fmt.mem_test || !fmt.mem_test(data, size)) continue;
    if (!fmt.mem_load) return img_fail("no memory decoder for this format");
    // The first format that recognises the data decides.
    return fmt.mem_load(data, size, false, true, key_colour, width, height, pixels, option);
  }
  return img_fail("not an image of a known format");
}
