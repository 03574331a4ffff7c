// images/png.h — the PNG reader (zlib inflate underneath): grey 1/2/4/8-bit,
// truecolour 8-bit, palette 1/2/4/8-bit and truecolour with alpha 8-bit, not
// interlaced. Registers memory and file entry points with the registry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "images/decode.h"

constexpr std::array<uint8_t, 8> png_sig = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// PLTE entries as stored by the decoder: red and blue exchanged, so an entry
// reads blue, green, red.
struct pngpalentry {
  uint8_t b, g, r;
};
using pngpaltyp = std::vector<pngpalentry>;

imgfmt png_format();  // the PNG handler record for the registry

bool png_mem_test(const uint8_t* data, int32_t size);
// Decodes a whole PNG held in memory; option is not read. Palette indices
// beyond the PLTE entries (or with no PLTE at all) give black.
uint32_t* png_mem_load(const uint8_t* data, int32_t size, bool use_key, bool opaque, uint32_t key,
                       int32_t* width, int32_t* height, imgpixels* pixels, int32_t option);
bool png_file_test(const std::string& name);
bool png_file_test_idx(const std::string& name);
uint32_t* png_file_load(const std::string& name, bool use_key, bool opaque, uint32_t key,
                        int32_t* width, int32_t* height, imgpixels* pixels, int32_t reserved);
// Palette images of depth 1, 4 or 8 only; the table gets the PLTE entries and
// zeros (black) after them.
uint8_t* png_file_load_idx(const std::string& name, bool use_key, bool opaque, uint32_t key,
                           int32_t* width, int32_t* height, imgindices* indices, paltyp* palette,
                           int32_t reserved);
