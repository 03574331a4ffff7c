// images/imglib.cpp — the format registry and the load-from-memory entry.
#include "images/imglib.h"

#include "images/surface.h"
#include "images/bmp.h"
#include "images/png.h"

std::vector<imgfmt> img_formats;

namespace {
bool img_started = false;
}

void img_init() {
  if (img_started) return;
  img_started = true;
  bmp_register();  // the BMP module starts first
  png_register();
}

void img_done() {
  img_formats.clear();
  img_started = false;
}

void img_register(const imgfmt& fmt) { img_formats.push_back(fmt); }

uint32_t* img_load_mem(const uint8_t* data, int32_t size, int32_t* width, int32_t* height,
                       imgpixels* pixels, int32_t option) {
  pixels->clear();
  if (!data) return nullptr;
  img_init();
  for (const imgfmt& fmt : img_formats) {
    if (!fmt.mem_test || !fmt.mem_test(data, size)) continue;
    if (!fmt.mem_load) return nullptr;
    // The first format that recognises the data decides.
    return fmt.mem_load(data, size, false, true, key_colour, width, height, pixels, option);
  }
  return nullptr;
}

uint32_t img_colour(uint8_t r, uint8_t g, uint8_t b, bool use_key, bool opaque, uint32_t key) {
  bool keyed = use_key && r == ((key >> 16) & 0xFF) && g == ((key >> 8) & 0xFF) && b == (key & 0xFF);
  return argb(r, g, b, (opaque && !keyed) ? 255 : 0);
}

bool img_size_ok(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= img_max_pixels && height <= img_max_pixels &&
         width * height <= img_max_pixels;
}
