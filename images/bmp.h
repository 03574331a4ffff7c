// images/bmp.h — the BMP reader: uncompressed Windows bitmaps of 1, 4, 8, 24
// and 32 bits per pixel, from files only. Registers with the registry.
#pragma once

#include <cstdint>
#include <string>

#include "images/decode.h"

imgfmt bmp_format();  // the BMP handler record for the registry

// True for an existing file of at least 54 bytes that starts with "BM" and has
// 1, 4, 8, 24 or 32 bits per pixel (file_test_idx: 1, 4 or 8).
bool bmp_file_test(const std::string& name);
bool bmp_file_test_idx(const std::string& name);
// Decodes to packed colours, rows from the top. Palette indices beyond the
// file's palette give black; the 32-bit alpha is the file's fourth byte.
uint32_t* bmp_file_load(const std::string& name, bool use_key, bool opaque, uint32_t key,
                        int32_t* width, int32_t* height, imgpixels* pixels, int32_t reserved);
// 1-, 4- and 8-bit files to one index a pixel; the table gets the file's
// palette and zeros (black) after it. use_key, opaque and key are not read.
uint8_t* bmp_file_load_idx(const std::string& name, bool use_key, bool opaque, uint32_t key,
                           int32_t* width, int32_t* height, imgindices* indices, paltyp* palette,
                           int32_t reserved);
