// images/imglib.h — the image-format registry: each format gives one
// handler record of entry points; callers holding image data ask a registry,
// and the first format that recognises the data decodes it into packed colours.
#pragma once
#include <cstdint>
#include <vector>

#include "images/decode.h"

// Formats asked in order. The built-in one is constant; a caller that wants
// other formats (a test's probes) makes its own and passes it in.
struct imgreg {
  std::vector<imgfmt> img_formats;  // in registration order
};

// The built-in formats, BMP then PNG: made on first use (safely from any
// thread) and never changed afterwards.
const imgreg& img_builtin();
void img_register(imgreg& reg, const imgfmt& fmt);  // appends fmt to the caller's registry

// Decodes data with the first format of reg whose mem_test accepts it,
// without a colour key and opaque. Answers nullptr (width and height
// untouched) when no format recognises the data, or the recognising
// format's empty result.
uint32_t* img_load_mem(const uint8_t* data, int32_t size, int32_t* width, int32_t* height,
                       imgpixels* pixels, int32_t option, const imgreg& reg = img_builtin());
