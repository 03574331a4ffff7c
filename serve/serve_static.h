// serve/serve_static.h - the explorer's files as the server sends them: each
// compressed (gzip) once at start and tagged, so that a request costs a copy
// and no compression.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "serve/explorer_files.h"

struct serve_static_file {
  const explorer_file* file{};
  std::string gz;    // the gzip stream of the file; empty when compression failed
  std::string etag;  // of the file as it is
  std::string gz_etag;
};

// The gzip stream of `data` at zlib's `level` (1 to 9); empty on failure.
std::string static_gzip(const uint8_t* data, size_t size, int level);
// Every explorer file, compressed and tagged.
std::vector<serve_static_file> static_files_prepare();
// The prepared file at a URL path ("/" is the page), or nullptr.
const serve_static_file* static_find(const std::vector<serve_static_file>& files, std::string_view path);
// True when an Accept-Encoding value takes gzip (not "gzip;q=0").
bool static_takes_gzip(const std::string& accept_encoding);
