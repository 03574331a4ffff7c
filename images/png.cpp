// images/png.cpp — PNG decoding: chunk walk, inflate, row filters, pixel
// conversion. Every length, size and index taken from the data is checked
// before use; a file that cannot be decoded gives an empty result and a
// failure reason. Checksums and a short compressed stream do not stop the
// decoder (the image is what the inflater produced); they leave a note.
#include "images/png.h"

#include <zlib.h>

#include <cstring>
#include <string>

#include "base/files.h"

namespace {

// The supported image kinds: colour type, bit depth, samples a pixel. The
// filter unit is the whole bytes a pixel (at least 1).
struct pngkind {
  uint8_t colour, depth, samples;
};
constexpr pngkind png_kinds[] = {
    {0, 1, 1}, {0, 2, 1}, {0, 4, 1}, {0, 8, 1},  // grey
    {2, 8, 3},                                   // truecolour
    {3, 1, 1}, {3, 2, 1}, {3, 4, 1}, {3, 8, 1},  // palette
    {6, 8, 4},                                   // truecolour with alpha
};

// What the chunk walk found.
struct pngscan {
  bool have_head = false;
  bool short_head = false;  // an IHDR of fewer than 13 bytes was met
  int64_t width = 0, height = 0;
  uint8_t depth = 0, colour = 0, interlace = 0;
  pngpaltyp pal;
  std::vector<uint8_t> idat;  // the IDAT data joined in file order
};

// The image after inflating and undoing the filters: rows without their
// filter byte, row r at rows[r * stride + 1].
struct pngraw {
  pngkind kind{};
  int64_t width = 0, height = 0, row_bytes = 0;
  std::vector<uint8_t> rows;
  int64_t stride() const { return row_bytes + 1; }
  const uint8_t* row(int64_t r) const { return rows.data() + r * stride() + 1; }
};

uint32_t png_be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool png_is(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

std::string png_type_text(const uint8_t* type) {
  std::string t;
  for (int32_t i = 0; i < 4; ++i) t += (type[i] >= 32 && type[i] < 127) ? char(type[i]) : '?';
  return t;
}

void png_walk(const uint8_t* data, int64_t size, pngscan* scan) {
  int64_t pos = 8;  // after the signature
  while (pos < size - 4) {
    if (size - pos < 8) {  // no room for length and type
      img_note_damage("truncated: the file ends inside a chunk header");
      break;
    }
    int64_t len = png_be32(data + pos);
    const uint8_t* type = data + pos + 4;
    const uint8_t* body = data + pos + 8;
    if (len > size - pos - 8) {  // data past the end of the block
      img_note_damage("truncated: the file ends inside chunk " + png_type_text(type));
      break;
    }
    // The checksum covers type and data; a mismatch is noted, not refused.
    if (len <= size - pos - 12 &&
        crc32(crc32(0, nullptr, 0), type, static_cast<uInt>(4 + len)) != png_be32(body + len))
      img_note_damage("bad checksum in chunk " + png_type_text(type));
    if (png_is(type, "IHDR")) {
      scan->short_head = scan->short_head || len < 13;
      if (len >= 13) {  // a short IHDR is not taken
        scan->have_head = true;
        scan->width = png_be32(body);
        scan->height = png_be32(body + 4);
        scan->depth = body[8];
        scan->colour = body[9];
        scan->interlace = body[12];
      }
    } else if (png_is(type, "PLTE")) {
      scan->pal.clear();
      for (int64_t i = 0; i + 3 <= len && scan->pal.size() < img_pal_entries; i += 3)
        scan->pal.push_back({body[i + 2], body[i + 1], body[i]});
    } else if (png_is(type, "IDAT")) {
      scan->idat.insert(scan->idat.end(), body, body + len);
    }
    pos += 8 + len + 4;  // the CRC is not checked
  }
}

const pngkind* png_find_kind(uint8_t colour, uint8_t depth) {
  for (const pngkind& k : png_kinds)
    if (k.colour == colour && k.depth == depth) return &k;
  return nullptr;
}

uint8_t png_paeth(uint8_t a, uint8_t b, uint8_t c) {
  int32_t p = int32_t{a} + b - c;
  int32_t pa = p > a ? p - a : a - p;
  int32_t pb = p > b ? p - b : b - p;
  int32_t pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;  // tie order: left, above, upper-left
  if (pb <= pc) return b;
  return c;
}

// Undoes one row's filter in place; prev is the row above (zeros above the
// first row). An unknown filter type leaves the row as it is.
void png_unfilter(uint8_t filter, uint8_t* cur, const uint8_t* prev, int64_t n, int64_t unit) {
  switch (filter) {
    case 1:
      for (int64_t i = unit; i < n; ++i) cur[i] = uint8_t(cur[i] + cur[i - unit]);
      break;
    case 2:
      for (int64_t i = 0; i < n; ++i) cur[i] = uint8_t(cur[i] + prev[i]);
      break;
    case 3:
      for (int64_t i = 0; i < n; ++i) {
        int32_t left = i >= unit ? cur[i - unit] : 0;
        cur[i] = uint8_t(cur[i] + (left + prev[i]) / 2);
      }
      break;
    case 4:
      for (int64_t i = 0; i < n; ++i) {
        uint8_t left = i >= unit ? cur[i - unit] : 0;
        uint8_t upleft = i >= unit ? prev[i - unit] : 0;
        cur[i] = uint8_t(cur[i] + png_paeth(left, prev[i], upleft));
      }
      break;
    default:
      break;
  }
}

bool png_refused(const std::string& why) {
  img_fail(why);
  return false;
}

// Walks, checks, inflates and unfilters. False for anything not decodable.
bool png_decode(const uint8_t* data, int32_t size, pngscan* scan, pngraw* raw) {
  if (!data || size < 8) return png_refused("truncated: shorter than the PNG signature");
  png_walk(data, size, scan);
  if (!scan->have_head) {
    const char* note = img_damage_note();
    return png_refused(*note ? std::string(note)
                       : scan->short_head ? std::string("image header (IHDR) too short")
                                          : std::string("no image header (IHDR)"));
  }
  if (scan->interlace != 0) return png_refused("unsupported: interlaced image");
  const pngkind* kind = png_find_kind(scan->colour, scan->depth);
  if (!kind)
    return png_refused("unsupported: colour type " + std::to_string(scan->colour) + " with " +
                    std::to_string(scan->depth) + "-bit samples");
  if (!img_size_ok(scan->width, scan->height)) return png_refused(img_size_reason(scan->width, scan->height));
  raw->kind = *kind;
  raw->width = scan->width;
  raw->height = scan->height;
  int64_t bits = int64_t{kind->depth} * kind->samples;
  raw->row_bytes = (raw->width * bits + 7) / 8;
  // Starts zeroed: whatever a short or damaged stream does not fill stays 0.
  raw->rows.assign(static_cast<size_t>(raw->height * raw->stride()), 0);

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return png_refused("the inflater cannot start");
  zs.next_in = scan->idat.empty() ? nullptr : scan->idat.data();
  zs.avail_in = static_cast<uInt>(scan->idat.size());
  zs.next_out = raw->rows.data();
  zs.avail_out = static_cast<uInt>(raw->rows.size());
  // The result does not stop the decoding; a damaged or short stream is noted.
  const int inflated = inflate(&zs, Z_PARTIAL_FLUSH);
  if (inflated != Z_OK && inflated != Z_STREAM_END)
    img_note_damage(std::string("damaged image data (") + (zs.msg ? zs.msg : "inflate failed") + ")");
  else if (zs.avail_out != 0)
    img_note_damage("truncated: image data for " + std::to_string(raw->rows.size() - zs.avail_out) +
                    " of " + std::to_string(raw->rows.size()) + " bytes");
  inflateEnd(&zs);

  int64_t unit = bits >= 8 ? bits / 8 : 1;
  std::vector<uint8_t> zeros(static_cast<size_t>(raw->row_bytes), 0);
  for (int64_t r = 0; r < raw->height; ++r) {
    uint8_t* line = raw->rows.data() + r * raw->stride();
    const uint8_t* prev = r == 0 ? zeros.data() : line - raw->stride() + 1;
    png_unfilter(line[0], line + 1, prev, raw->row_bytes, unit);
  }
  return true;
}

// Sample x of a row of samples narrower than a byte, most significant first.
uint8_t png_sample(const uint8_t* row, int64_t x, uint8_t depth) {
  int64_t bit = x * depth;
  int32_t shift = 8 - depth - static_cast<int32_t>(bit & 7);
  return uint8_t((row[bit >> 3] >> shift) & ((1 << depth) - 1));
}

uint8_t png_grey(uint8_t v, uint8_t depth) {
  switch (depth) {
    case 1: return v ? 255 : 0;
    case 2: return uint8_t(v * 64);  // 0, 64, 128, 192
    case 4: return uint8_t(v * 16);
    default: return v;
  }
}

// Empties the results at the start of a load (and clears the reasons).
uint32_t* png_fail(int32_t* width, int32_t* height, imgpixels* pixels) {
  img_reason_clear();
  *width = 0;
  *height = 0;
  pixels->clear();
  return nullptr;
}

}  // namespace

imgfmt png_format() {
  imgfmt fmt{};
  fmt.file_test = png_file_test;
  fmt.file_test_idx = png_file_test_idx;
  fmt.file_load = png_file_load;
  fmt.file_load_idx = png_file_load_idx;
  fmt.mem_test = png_mem_test;
  fmt.mem_load = png_mem_load;
  return fmt;
}

bool png_mem_test(const uint8_t* data, int32_t size) {
  return data && size >= 9 && std::memcmp(data, png_sig.data(), png_sig.size()) == 0;
}

uint32_t* png_mem_load(const uint8_t* data, int32_t size, bool use_key, bool opaque, uint32_t key,
                       int32_t* width, int32_t* height, imgpixels* pixels, int32_t /*option*/) {
  png_fail(width, height, pixels);
  pngscan scan;
  pngraw raw;
  if (!png_decode(data, size, &scan, &raw)) return nullptr;

  // A full table: indices past the PLTE entries (or without PLTE) are black.
  pngpalentry pal[img_pal_entries] = {};
  std::copy(scan.pal.begin(), scan.pal.end(), pal);

  pixels->resize(static_cast<size_t>(raw.width * raw.height));
  uint32_t* out = pixels->data();
  uint8_t depth = raw.kind.depth;
  for (int64_t y = 0; y < raw.height; ++y) {
    const uint8_t* row = raw.row(y);
    for (int64_t x = 0; x < raw.width; ++x, ++out) {
      switch (raw.kind.colour) {
        case 0: {
          uint8_t v = png_grey(depth == 8 ? row[x] : png_sample(row, x, depth), depth);
          *out = img_colour(v, v, v, use_key, opaque, key);
          break;
        }
        case 2:
          *out = img_colour(row[3 * x], row[3 * x + 1], row[3 * x + 2], use_key, opaque, key);
          break;
        case 3: {
          const pngpalentry& e = pal[depth == 8 ? row[x] : png_sample(row, x, depth)];
          *out = img_colour(e.r, e.g, e.b, use_key, opaque, key);
          break;
        }
        default:  // 6: the file's own alpha; key and opaque do not apply
          *out = (uint32_t{row[4 * x + 3]} << 24) | (uint32_t{row[4 * x]} << 16) |
                 (uint32_t{row[4 * x + 1]} << 8) | row[4 * x + 2];
          break;
      }
    }
  }
  *width = static_cast<int32_t>(raw.width);
  *height = static_cast<int32_t>(raw.height);
  return pixels->data();
}

bool png_file_test(const std::string& name) {
  filetyp f;
  if (f_open(&f, name, f_mode_read) != 0) return false;
  uint8_t sig[8];
  bool ok = f_size(&f) > 8 && f_read(&f, sig, 8) && std::memcmp(sig, png_sig.data(), 8) == 0;
  f_close(&f);
  return ok;
}

bool png_file_test_idx(const std::string& name) {
  filetyp f;
  if (f_open(&f, name, f_mode_read) != 0) return false;
  uint8_t buf[8];
  int64_t size = f_size(&f);
  bool found = false;
  if (f_read(&f, buf, 8) && std::memcmp(buf, png_sig.data(), 8) == 0) {
    int64_t pos = 8;
    while (pos + 8 <= size && f_seek(&f, pos) && f_read(&f, buf, 8)) {
      int64_t len = png_be32(buf);
      if (len == 0) break;
      if (png_is(buf + 4, "PLTE")) {
        found = true;
        break;
      }
      pos += 8 + len + 4;
    }
  }
  f_close(&f);
  return found;
}

uint32_t* png_file_load(const std::string& name, bool use_key, bool opaque, uint32_t key,
                        int32_t* width, int32_t* height, imgpixels* pixels, int32_t /*reserved*/) {
  png_fail(width, height, pixels);
  std::vector<uint8_t> copy;
  if (!f_read_file(name, &copy)) return img_fail("the file cannot be read");
  return png_mem_load(copy.data(), static_cast<int32_t>(copy.size()), use_key, opaque, key, width,
                      height, pixels, 0);
}

uint8_t* png_file_load_idx(const std::string& name, bool /*use_key*/, bool /*opaque*/,
                           uint32_t /*key*/, int32_t* width, int32_t* height, imgindices* indices,
                           paltyp* palette, int32_t /*reserved*/) {
  img_reason_clear();
  *width = 0;
  *height = 0;
  indices->clear();
  std::vector<uint8_t> copy;
  if (!f_read_file(name, &copy)) return img_fail("the file cannot be read");
  pngscan scan;
  pngraw raw;
  if (!png_decode(copy.data(), static_cast<int32_t>(copy.size()), &scan, &raw)) return nullptr;
  uint8_t depth = raw.kind.depth;
  if (raw.kind.colour != 3 || depth == 2)  // palette images of depth 1, 4, 8
    return img_fail("unsupported for indices: not a palette image of depth 1, 4 or 8");

  for (int32_t i = 0; i < img_pal_entries; ++i) palette[i] = paltyp{0, 0, 0, 0};
  for (size_t i = 0; i < scan.pal.size(); ++i)
    palette[i] = paltyp{scan.pal[i].b, scan.pal[i].g, scan.pal[i].r, 0};

  indices->resize(static_cast<size_t>(raw.width * raw.height));
  uint8_t* out = indices->data();
  for (int64_t y = 0; y < raw.height; ++y) {
    const uint8_t* row = raw.row(y);
    for (int64_t x = 0; x < raw.width; ++x) *out++ = depth == 8 ? row[x] : png_sample(row, x, depth);
  }
  *width = static_cast<int32_t>(raw.width);
  *height = static_cast<int32_t>(raw.height);
  return indices->data();
}
