// images/bmp.cpp — BMP decoding through the bounds-checked file helpers.
// Sizes, offsets and counts from the headers are checked against the real
// file before anything is allocated or read; the header's image size, file
// size and colours used are never trusted for lengths.
#include "images/bmp.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/files.h"

namespace {

constexpr int64_t bmp_head_bytes = 54;  // file header 14 + information header 40

// A BMP file read and checked: geometry, palette and the raw rows.
struct bmpfile {
  int64_t width = 0, height = 0;
  bool top_down = false;  // negative height in the file
  int32_t depth = 0;
  int64_t row_bytes = 0;          // with the padding to 4 bytes
  paltyp pal[img_pal_entries]{};  // entries past the file's palette stay black
  std::vector<uint8_t> data;      // the rows as stored, row_bytes each
  // File row r as it lies in the file (bottom-up unless top_down) for output row y.
  const uint8_t* row(int64_t y) const {
    int64_t r = top_down ? y : height - 1 - y;
    return data.data() + r * row_bytes;
  }
};

uint32_t bmp_le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t bmp_le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool bmp_depth_ok(int32_t depth, bool indexed) {
  if (depth == 1 || depth == 4 || depth == 8) return true;
  return !indexed && (depth == 24 || depth == 32);
}

// The shared test: exists, at least 54 bytes, "BM", an accepted depth.
bool bmp_test(const std::string& name, bool indexed) {
  filetyp f;
  if (f_open(&f, name, f_mode_read) != 0) return false;
  uint8_t head[bmp_head_bytes];
  bool ok = f_size(&f) >= bmp_head_bytes && f_read(&f, head, bmp_head_bytes) && head[0] == 'B' &&
            head[1] == 'M' && bmp_depth_ok(bmp_le16(head + 28), indexed);
  f_close(&f);
  return ok;
}

bool bmp_refused(const std::string& why) {
  img_fail(why);
  return false;
}

// Reads and checks the headers, the palette and the rows.
bool bmp_read_open(filetyp* f, bool indexed, bmpfile* bmp) {
  int64_t size = f_size(f);
  uint8_t head[bmp_head_bytes];
  if (size < bmp_head_bytes || !f_read(f, head, bmp_head_bytes))
    return bmp_refused("truncated: shorter than the BMP headers (54 bytes)");
  if (head[0] != 'B' || head[1] != 'M') return bmp_refused("not a BMP file");
  int64_t offset = bmp_le32(head + 10);
  int64_t header_size = bmp_le32(head + 14);
  int64_t width = static_cast<int32_t>(bmp_le32(head + 18));
  int64_t height = static_cast<int32_t>(bmp_le32(head + 22));
  int32_t depth = bmp_le16(head + 28);
  uint32_t compression = bmp_le32(head + 30);
  uint32_t colours_used = bmp_le32(head + 46);
  if (!bmp_depth_ok(depth, indexed))
    return bmp_refused("unsupported: " + std::to_string(depth) + " bits per pixel" +
                       (indexed ? " for indices" : ""));

  // Information headers of 40 bytes or more (the later versions extend it).
  if (header_size < 40) return bmp_refused("unsupported: information header of " + std::to_string(header_size) + " bytes");
  if (header_size > size - 14) return bmp_refused("truncated: the information header runs past the end");
  int64_t pal_start = 14 + header_size;
  if (compression == 3 && depth == 32) {
    // Bit fields are taken only when they name the plain blue, green, red
    // layout; the three masks lie right after the 40 bytes of the older
    // header, and inside the larger later headers.
    uint8_t masks[12];
    if (!f_seek(f, bmp_head_bytes) || !f_read(f, masks, 12))
      return bmp_refused("truncated: the colour masks run past the end");
    if (bmp_le32(masks) != 0x00FF0000 || bmp_le32(masks + 4) != 0x0000FF00 ||
        bmp_le32(masks + 8) != 0x000000FF)
      return bmp_refused("unsupported: colour masks other than blue, green, red");
  } else if (compression != 0) {
    // run-length and other compressed data are not read
    return bmp_refused("unsupported: compressed (method " + std::to_string(compression) + ")");
  }

  if (height < 0) {
    bmp->top_down = true;
    height = -height;
  }
  if (!img_size_ok(width, height)) return bmp_refused(img_size_reason(width, height));
  bmp->width = width;
  bmp->height = height;
  bmp->depth = depth;
  bmp->row_bytes = (width * depth + 31) / 32 * 4;

  if (depth <= 8) {
    int64_t entries = colours_used ? colours_used : (int64_t{1} << depth);
    if (entries > img_pal_entries) entries = img_pal_entries;
    uint8_t raw[img_pal_entries * 4];
    if (!f_seek(f, pal_start) || !f_read(f, raw, entries * 4))
      return bmp_refused("truncated: the palette runs past the end");
    for (int64_t i = 0; i < entries; ++i)
      bmp->pal[i] = paltyp{raw[4 * i], raw[4 * i + 1], raw[4 * i + 2], raw[4 * i + 3]};
  }

  int64_t need = bmp->row_bytes * height;
  if (offset < bmp_head_bytes || offset > size)
    return bmp_refused("bad offset of the pixel data: " + std::to_string(offset));
  if (need > size - offset)
    return bmp_refused("truncated: " + std::to_string(size - offset) + " of " + std::to_string(need) +
                       " bytes of pixel data");
  bmp->data.resize(static_cast<size_t>(need));
  if (!f_seek(f, offset) || !f_read(f, bmp->data.data(), need)) return bmp_refused("the file cannot be read");
  return true;
}

bool bmp_read(const std::string& name, bool indexed, bmpfile* bmp) {
  img_reason_clear();
  filetyp f;
  const int32_t opened = f_open(&f, name, f_mode_read);
  if (opened == f_missing) return bmp_refused("no such file");
  if (opened != 0) return bmp_refused(std::strerror(opened));
  bool ok = bmp_read_open(&f, indexed, bmp) && !f.ioerr;
  if (!ok && !*img_failure_reason()) img_fail("the file cannot be read");
  f_close(&f);
  return ok;
}

// Index of pixel x in a row of 1-, 4- or 8-bit pixels, leftmost in the high bits.
uint8_t bmp_index(const uint8_t* row, int64_t x, int32_t depth) {
  switch (depth) {
    case 1: return uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return uint8_t((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
    default: return row[x];
  }
}

}  // namespace

imgfmt bmp_format() {
  imgfmt fmt{};
  fmt.file_test = bmp_file_test;
  fmt.file_test_idx = bmp_file_test_idx;
  fmt.file_load = bmp_file_load;
  fmt.file_load_idx = bmp_file_load_idx;
  return fmt;
}

bool bmp_file_test(const std::string& name) { return bmp_test(name, false); }
bool bmp_file_test_idx(const std::string& name) { return bmp_test(name, true); }

uint32_t* bmp_file_load(const std::string& name, bool use_key, bool opaque, uint32_t key,
                        int32_t* width, int32_t* height, imgpixels* pixels, int32_t /*reserved*/) {
  *width = 0;
  *height = 0;
  pixels->clear();
  bmpfile bmp;
  if (!bmp_read(name, false, &bmp)) return nullptr;

  pixels->resize(static_cast<size_t>(bmp.width * bmp.height));
  uint32_t* out = pixels->data();
  for (int64_t y = 0; y < bmp.height; ++y) {
    const uint8_t* row = bmp.row(y);
    for (int64_t x = 0; x < bmp.width; ++x, ++out) {
      switch (bmp.depth) {
        case 1: {
          uint8_t v = bmp_index(row, x, 1) ? 255 : 0;  // black and white, whatever the palette
          *out = img_colour(v, v, v, use_key, opaque, key);
          break;
        }
        case 4:
        case 8: {
          const paltyp& e = bmp.pal[bmp_index(row, x, bmp.depth)];
          *out = img_colour(e.r, e.g, e.b, use_key, opaque, key);
          break;
        }
        case 24: {
          const uint8_t* p = row + 3 * x;
          *out = img_colour(p[2], p[1], p[0], use_key, opaque, key);
          break;
        }
        default: {  // 32: the fourth byte is alpha; key and opaque do not apply
          const uint8_t* p = row + 4 * x;
          *out = (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
          break;
        }
      }
    }
  }
  *width = static_cast<int32_t>(bmp.width);
  *height = static_cast<int32_t>(bmp.height);
  return pixels->data();
}

uint8_t* bmp_file_load_idx(const std::string& name, bool /*use_key*/, bool /*opaque*/,
                           uint32_t /*key*/, int32_t* width, int32_t* height, imgindices* indices,
                           paltyp* palette, int32_t /*reserved*/) {
  *width = 0;
  *height = 0;
  indices->clear();
  bmpfile bmp;
  if (!bmp_read(name, true, &bmp)) return nullptr;
  std::memcpy(palette, bmp.pal, sizeof bmp.pal);

  indices->resize(static_cast<size_t>(bmp.width * bmp.height));
  uint8_t* out = indices->data();
  for (int64_t y = 0; y < bmp.height; ++y) {
    const uint8_t* row = bmp.row(y);
    for (int64_t x = 0; x < bmp.width; ++x) *out++ = bmp_index(row, x, bmp.depth);
  }
  *width = static_cast<int32_t>(bmp.width);
  *height = static_cast<int32_t>(bmp.height);
  return indices->data();
}
