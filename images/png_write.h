// images/png_write.h - writing a surface as a PNG (8-bit RGB, alpha dropped),
// for pictures of systems and test screenshots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "images/surface.h"

// How hard the encoder works for a small file. png_fast (no row filter,
// zlib level 3) takes a quarter of the time or less for files somewhat
// larger: for pictures made on request and sent at once. The pixels are
// the same either way.
enum png_effort : int32_t { png_small, png_fast };

// The PNG file of a surface, in memory. False when the surface has no pixels
// or the encoder fails.
bool png_encode(const typspr& s, std::vector<uint8_t>* bytes, png_effort effort = png_small);
// Writes the PNG file whole or not at all (f_write_whole). False when it
// cannot; *error (when given) then holds the C library's error number, or
// EINVAL for a surface without pixels.
bool png_write_file(const std::string& path, const typspr& s, int32_t* error = nullptr);
