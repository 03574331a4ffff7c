// images/decode.h - what every image reader shares: the pixel blocks it
// fills, the handler record of a format's entry points, the failure reason
// and damage note of a load, the colour rule and the size limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using imgpixels = std::vector<uint32_t>;  // packed colours, rows from the top
using imgindices = std::vector<uint8_t>;  // one palette index a pixel, rows from the top

// One entry of the caller's 256-entry palette table of the index loaders.
struct paltyp {
  uint8_t b, g, r, reserved;
};
constexpr int32_t img_pal_entries = 256;

// Decoders refuse images of more pixels than this (and zero or negative
// sizes) before they allocate anything. 2^26 pixels = 256 MiB of colours.
#ifndef KESH_IMG_MAX_PIXELS
#define KESH_IMG_MAX_PIXELS (int64_t{1} << 26)
#endif
constexpr int64_t img_max_pixels = KESH_IMG_MAX_PIXELS;

// The entry points of one format, each possibly empty. Loaders answer the
// first pixel (or index) of the block they store in *pixels, or nullptr with
// *width = *height = 0 and the block empty.
struct imgfmt {
  bool (*file_test)(const std::string& name);
  bool (*file_test_idx)(const std::string& name);
  uint32_t* (*file_load)(const std::string& name, bool use_key, bool opaque, uint32_t key,
                         int32_t* width, int32_t* height, imgpixels* pixels, int32_t reserved);
  uint8_t* (*file_load_idx)(const std::string& name, bool use_key, bool opaque, uint32_t key,
                            int32_t* width, int32_t* height, imgindices* indices,
                            paltyp* palette, int32_t reserved);
  bool (*mem_test)(const uint8_t* data, int32_t size);
  bool (*mem_test_idx)(const uint8_t* data, int32_t size);  // never filled
  uint32_t* (*mem_load)(const uint8_t* data, int32_t size, bool use_key, bool opaque, uint32_t key,
                        int32_t* width, int32_t* height, imgpixels* pixels, int32_t option);
  uint8_t* (*mem_load_idx)(const uint8_t* data, int32_t size, int32_t* width, int32_t* height,
                           imgindices* indices, paltyp* palette, int32_t option);  // never filled
};

constexpr uint32_t key_colour = 0x00000000;  // default transparent key: black

// Shared by the loaders: the packed colour of a decoded pixel under the alpha
// rules (255 when opaque, 0 when not; 0 when use_key and red, green and blue
// equal the key's).
uint32_t img_colour(uint8_t r, uint8_t g, uint8_t b, bool use_key, bool opaque, uint32_t key);

// Why a load failed and what it let pass, kept per thread in the way
// stb_image keeps its failure reason: each load entry clears both, a reader
// sets the reason when it refuses a file ("too large: 9000 x 9000 pixels")
// and a note when it decodes a file it finds damaged (a bad checksum, image
// data cut short), which the readers decode as far as it goes.
const char* img_failure_reason();  // "" after a load that did not fail
const char* img_damage_note();     // "" when nothing was noticed
void img_reason_clear();
// Sets the failure reason; always answers nullptr, for `return img_fail(...)`.
std::nullptr_t img_fail(const std::string& reason);
void img_note_damage(const std::string& note);  // the first note of a load is kept
// The reason for a refused size: "too large: W x H pixels (more than N)" or
// "no pixels: W x H".
std::string img_size_reason(int64_t width, int64_t height);

// True when width × height is a size the decoders accept: both positive and
// at most img_max_pixels pixels in all.
bool img_size_ok(int64_t width, int64_t height);
