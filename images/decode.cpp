// images/decode.cpp - the failure reason and damage note of a load, the
// colour rule and the size limit shared by the readers.
#include "images/decode.h"

#include "images/surface.h"

namespace {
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

uint32_t img_colour(uint8_t r, uint8_t g, uint8_t b, bool use_key, bool opaque, uint32_t key) {
  bool keyed = use_key && r == ((key >> 16) & 0xFF) && g == ((key >> 8) & 0xFF) && b == (key & 0xFF);
  return argb(r, g, b, (opaque && !keyed) ? 255 : 0);
}

bool img_size_ok(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= img_max_pixels && height <= img_max_pixels &&
         width * height <= img_max_pixels;
}
