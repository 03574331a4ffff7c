// serve/explorer_files.h - the explorer's files (its page, scripts and
// styles, Debian's Leaflet and three.js), compiled into the program at build time and
// served at "/" by their URL paths.
#pragma once
#include <cstdint>
#include <string_view>

struct explorer_file {
  std::string_view path;  // URL path, "/index.html"
  std::string_view type;  // Content-Type
  const uint8_t* data;
  int32_t size;
};

// The files in turn: the first, and the one after `f` (nullptr past the last).
const explorer_file* explorer_first();
const explorer_file* explorer_next(const explorer_file* f);
// The file at a URL path ("/" is the page), or nullptr.
const explorer_file* explorer_find(std::string_view path);
