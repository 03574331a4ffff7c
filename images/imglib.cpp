// images/imglib.cpp — the format registry and the load-from-memory entry.
#include "images/imglib.h"

#include "images/surface.h"
#include "images/bmp.h"
#include "images/png.h"

std::vector<imgfmt> img_formats;

namespace {
bool img_started = false;
// Per thread, as the random seed: two threads decoding never mix reasons.
thread_local std::string img_reason;
thread_local std::string img_note;
}  // namespace

const char* img_failure_reason() { return img_reason.c_str(); }
const char* img_damage_note() { return img_note.c_str(); }

void img_reason_clear() {
  img_reason.clear();
  img_note.clear();
}

std::nullptr_t img_fail(const std::string& reason) {
  img_reason = reason;
  return nullptr;
}

void img_note_damage(const std::string& note) {
  if (img_note.empty()) img_note = note;
}

std::string img_size_reason(int64_t width, int64_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) return "no pixels: " + size;
  return "too large: " + size + " pixels (more than " + std::to_string(img_max_pixels) + ")";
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
  img_reason_clear();
  if (!data) return img_fail("no data");
  img_init();
  for (const imgfmt& fmt : img_formats) {
    if (!fmt.mem_test || !fmt.mem_test(data, size)) continue;
    if (!fmt.mem_load) return img_fail("no memory decoder for this format");
    // The first format that recognises the data decides.
    return fmt.mem_load(data, size, false, true, key_colour, width, height, pixels, option);
  }
  return img_fail("not an image of a known format");
}

uint32_t img_colour(uint8_t r, uint8_t g, uint8_t b, bool use_key, bool opaque, uint32_t key) {
  bool keyed = use_key && r == ((key >> 16) & 0xFF) && g == ((key >> 8) & 0xFF) && b == (key & 0xFF);
  return argb(r, g, b, (opaque && !keyed) ? 255 : 0);
}

bool img_size_ok(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= img_max_pixels && height <= img_max_pixels &&
         width * height <= img_max_pixels;
}
