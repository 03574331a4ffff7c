// serve/serve_answer.cpp - answers and the error documents.
#include "serve/serve_answer.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string_view>

namespace {

// {"<k1>": v1, "<k2>": v2} and a line end; texts echo what the client sent,
// so bytes that are not UTF-8 are replaced.
std::string two_fields(const char* k1, const std::string& v1, const char* k2, const std::string& v2) {
  nlohmann::ordered_json j;
  j[k1] = v1;
  j[k2] = v2;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

serve_answer serve_error(serve_fail kind, const std::string& error, const std::string& hint) {
  serve_answer a;
  a.status = kind;
  a.body = two_fields("error", error, "hint", hint);
  return a;
}

serve_answer serve_ok(std::string body, const std::string& type) {
  serve_answer a;
  a.body = std::move(body);
  a.type = type;
  a.immutable = true;
  return a;
}

serve_answer serve_moved(const std::string& location, const std::string& hint) {
  serve_answer a;
  a.status = 308;
  a.location = location;
  a.immutable = true;
  a.body = two_fields("location", location, "hint", hint);
  return a;
}

bool serve_etag_listed(const std::string& if_none_match, const std::string& etag) {
  size_t at = 0;
  while (at < if_none_match.size()) {
    size_t end = if_none_match.find(',', at);
    if (end == std::string::npos) end = if_none_match.size();
    size_t b = at, e = end;
    while (b < e && (if_none_match[b] == ' ' || if_none_match[b] == '\t')) ++b;
    while (e > b && (if_none_match[e - 1] == ' ' || if_none_match[e - 1] == '\t')) --e;
    if (e - b >= 2 && if_none_match.compare(b, 2, "W/") == 0) b += 2;  // weak comparison, as for GET
    const std::string_view tag(if_none_match.data() + b, e - b);
    if (tag == "*" || tag == etag) return true;
    at = end + 1;
  }
  return false;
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

