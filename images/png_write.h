// images/png_write.h - writing a surface as a PNG (8-bit RGB, alpha dropped),
// for pictures of systems and test screenshots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "images/surface.h"

// The PNG file of a surface, in memory. False when the surface has no pixels
// or the encoder fails.
bool png_encode(const typspr& s, std::vector<uint8_t>* bytes);
// Writes the PNG file whole or not at all (f_write_whole). False when it
// cannot; *error (when given) then holds the C library's error number, or
// EINVAL for a surface without pixels.
bool png_write_file(const std::string& path, const typspr& s, int32_t* error = nullptr);
