// images/png_write.h - writing a surface as a PNG file (8-bit RGB, alpha
// dropped), for pictures of systems and test screenshots.
#pragma once
#include <string>

#include "images/surface.h"

// False when the file cannot be written or the surface has no pixels.
bool png_write_file(const std::string& path, const typspr& s);
