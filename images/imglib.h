// images/imglib.h — the image-format registry: each format registers one
// handler record of entry points; callers holding image data ask the registry,
// and the first format that recognises the data decodes it into packed colours.
#pragma once
#include <cstdint>
#include <vector>

#include "images/decode.h"

extern std::vector<imgfmt> img_formats;  // in registration order

// Registers the built-in formats, BMP then PNG; idempotent. img_load_mem calls
// it too, so a caller that forgets the start-up still finds the formats.
void img_init();
void img_done();  // empties the registry; img_init registers again afterwards
void img_register(const imgfmt& fmt);

// Decodes data with the first format whose mem_test accepts it, without a
// colour key and opaque. Answers nullptr (width and height untouched) when no
// format recognises the data, or the recognising format's empty result.
uint32_t* img_load_mem(const uint8_t* data, int32_t size, int32_t* width, int32_t* height,
                       imgpixels* pixels, int32_t option);

