// serve/serve_static.cpp - the explorer's files compressed once.
#include "serve/serve_static.h"

#include <zlib.h>

#include <cctype>
#include <cstdlib>

#include "serve/serve_answer.h"

// The window-bits value 15 + 16 asks zlib for a gzip wrapper rather than a zlib one, and memory
// level 9 is zlib's largest.
std::string static_gzip(const uint8_t* data, size_t size, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound plus a margin sizes the buffer so that one deflate call with Z_FINISH can write
  // the whole stream; the string is then cut to what was written.
  std::string out(deflateBound(&z, static_cast<uLong>(size)) + 64, '\0');
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int end = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Anything short of Z_STREAM_END gives the empty string, which callers take as "no compressed
  // form".
  return end == Z_STREAM_END ? out : std::string();
}

std::vector<serve_static_file> static_files_prepare() {
  std::vector<serve_static_file> out;
  for (const explorer_file* f = explorer_first(); f; f = explorer_next(f)) {
    serve_static_file s;
    s.file = f;
    const std::string body(reinterpret_cast<const char*>(f->data), static_cast<size_t>(f->size));
    // The tag is taken from the raw bytes, so an unchanged file keeps its tag from one start to
    // the next.
    s.etag = serve_etag(body);
    s.gz = static_gzip(f->data, static_cast<size_t>(f->size), Z_BEST_COMPRESSION);
    // A tag of its own for the compressed form: "...-gz".
    s.gz_etag = s.etag.substr(0, s.etag.size() - 1) + "-gz\"";
    out.push_back(std::move(s));
  }
  return out;
}

const serve_static_file* static_find(const std::vector<serve_static_file>& files, std::string_view path) {
  const explorer_file* f = explorer_find(path);
  // Matched by pointer against the explorer_file each entry was built from; a path explorer_find
  // does not know finds nothing here.
  for (const serve_static_file& s : files)
    if (s.file == f) return &s;
  return nullptr;
}

bool static_takes_gzip(const std::string& accept_encoding) {
  // Each comma-separated coding: "gzip" (or "*") with no weight or one above 0.
  size_t at = 0;
  // The `<=` also runs once for an empty value or a trailing comma, where the item is empty and
  // matches nothing.
  while (at <= accept_encoding.size()) {
    size_t end = accept_encoding.find(',', at);
    if (end == std::string::npos) end = accept_encoding.size();
    std::string item;
    // Spaces are dropped and letters lowered, so "GZip ; q=0.5" reads as "gzip;q=0.5".
    for (size_t i = at; i < end; ++i)
      if (!std::isspace(static_cast<unsigned char>(accept_encoding[i])))
        item += static_cast<char>(std::tolower(static_cast<unsigned char>(accept_encoding[i])));
    if (item == "gzip" || item == "*") return true;
    // The weight after "gzip;q=" must parse above zero: "gzip;q=0.5" takes gzip, "gzip;q=0" does
    // not.
    if (item.rfind("gzip;q=", 0) == 0 && std::strtod(item.c_str() + 7, nullptr) > 0) return true;
    at = end + 1;
  }
  return false;
}
