// serve/serve_answer.cpp - answers and the error documents.
#include "serve/serve_answer.h"

#include <nlohmann/json.hpp>

#include <cstdio>

serve_answer serve_error(serve_fail kind, const std::string& error, const std::string& hint) {
  serve_answer a;
  a.status = kind;
  nlohmann::ordered_json j;
  j["error"] = error;
  j["hint"] = hint;
  // Texts echo what the client sent: bytes that are not UTF-8 are replaced.
  a.body = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  return a;
}

serve_answer serve_ok(std::string body, const std::string& type) {
  serve_answer a;
  a.body = std::move(body);
  a.type = type;
  a.immutable = true;
  return a;
}

// FNV-1a over 8-byte words (little-endian, the tail a byte at a time): a
// tile or a system's JSON is hashed in a few microseconds.
std::string serve_etag(const std::string& body) {
  uint64_t h = 1469598103934665603ull;
  size_t i = 0;
  for (; i + 8 <= body.size(); i += 8) {
    uint64_t word = 0;
    for (size_t k = 0; k < 8; ++k) word |= uint64_t{static_cast<unsigned char>(body[i + k])} << (8 * k);
    h = (h ^ word) * 1099511628211ull;
  }
  for (; i < body.size(); ++i) h = (h ^ static_cast<unsigned char>(body[i])) * 1099511628211ull;
  char buf[64];
  std::snprintf(buf, sizeof buf, "\"kesh-%s-%016llx\"", KESH_VERSION, static_cast<unsigned long long>(h));
  return buf;
}

