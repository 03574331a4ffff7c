// images/png_write.cpp - PNG output through libpng, encoded in memory and
// written in one piece.
#include "images/png_write.h"

#include <png.h>

#include <cerrno>

#include "base/files.h"

namespace {

// libpng's write callback: appends each encoded chunk to the vector given as the io pointer, so
// the whole file builds up in memory.
void png_append(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

void png_no_flush(png_structp) {}

}  // namespace

bool png_encode(const typspr& s, std::vector<uint8_t>* bytes, png_effort effort) {
  bytes->clear();
  if (!s.pixels || s.width <= 0 || s.height <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // One RGB row, three bytes per pixel, reused for every row.
  std::vector<png_byte> row(static_cast<size_t>(s.width) * 3);
  bool ok = png && info;
  // setjmp returns non-zero when a libpng error jumps back here; ok then turns false and cleanup
  // still runs below.
  if (ok && setjmp(png_jmpbuf(png))) ok = false;  // libpng reports errors by longjmp
  else if (ok) {
    png_set_write_fn(png, bytes, png_append, png_no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (effort == png_fast) {
      png_set_filter(png, 0, PNG_FILTER_NONE);
      png_set_compression_level(png, 3);
    }
    png_write_info(png, info);
    for (int32_t y = 0; y < s.height; ++y) {
      const uint32_t* src = s.pixels + static_cast<size_t>(y) * s.width;
      for (int32_t x = 0; x < s.width; ++x) {
        // Red comes from bits 16-23, green from 8-15 and blue from 0-7, and alpha is dropped:
        // 0xFFFF8000 gives 255, 128, 0.
        row[x * 3] = static_cast<png_byte>(src[x] >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(src[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // A failed encode may have appended partial bytes, so they are cleared.
  if (!ok) bytes->clear();
  return ok;
}

bool png_write_file(const std::string& path, const typspr& s, int32_t* error) {
  std::vector<uint8_t> bytes;
  // A failed encode becomes EINVAL; otherwise f_write_whole's result, 0 on success.
  int32_t err = png_encode(s, &bytes) ? f_write_whole(path, bytes.data(), static_cast<int64_t>(bytes.size()))
                                      : EINVAL;
  if (error) *error = err;
  return err == 0;
}
