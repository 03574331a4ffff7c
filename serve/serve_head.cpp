// serve/serve_head.cpp - the front's reading of a request head.
#include "serve/serve_head.h"

#include <cstdlib>

#include "serve/serve_state.h"

namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX sequences decoded (the routes see the path decoded too).
std::string decoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() + 0 && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Long work by its path: what the routes run as long jobs (and catalogue
// streams, which hold their thread while they last). A near search over
// the slow radius is long; an unreadable radius is the route's 400, short.
bool long_target(std::string_view target) {
  const size_t q = target.find('?');
  const std::string path = decoded(target.substr(0, q));
  const std::string_view api = "/api/v1/";
  if (!starts(path, api)) return false;
  const std::string_view rest = std::string_view(path).substr(api.size());
  if (starts(rest, "route") || starts(rest, "map/") || starts(rest, "nearest/") || starts(rest, "catalogue/"))
    return true;
  if (!starts(rest, "near/") || q == std::string_view::npos) return false;
  std::string_view query = target.substr(q + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (starts(pair, "radius=")) {
      const std::string value = decoded(pair.substr(7));
      char* end = nullptr;
      const double r = std::strtod(value.c_str(), &end);
      if (end != value.c_str() && r > serve_slow_radius) return true;
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return false;
}

head_read refuse(head_read h, int32_t status, std::string error, std::string hint) {
  h.end = he_refused;
  h.status = status;
  h.error = std::move(error);
  h.hint = std::move(hint);
  return h;
}

const char* const limits_hint = "a request line up to 8192 bytes, at most 100 header fields of up to 8192 bytes each";

}  // namespace

head_read head_parse(std::string_view buf) {
  head_read h;
  const size_t end = buf.find("\r\n\r\n");
  const std::string_view head = buf.substr(0, end == std::string_view::npos ? buf.size() : end + 2);
  // The lines so far, each within its limit, and no more of them than allowed.
  int32_t fields = -1;  // the request line is not a field
  size_t at = 0;
  for (;;) {
    const size_t nl = head.find('\n', at);
    const size_t len = (nl == std::string_view::npos ? head.size() : nl) - at;
    if (len > head_max_line + 1)
      return fields < 0 ? refuse(h, 414, "request line too long", limits_hint)
                        : refuse(h, 431, "header field too long", limits_hint);
    if (nl == std::string_view::npos) break;
    if (++fields > head_max_fields) return refuse(h, 431, "too many header fields", limits_hint);
    at = nl + 1;
  }
  if (end == std::string_view::npos) {
    if (buf.size() > head_max_bytes) return refuse(h, 431, "request head too large", limits_hint);
    return h;
  }
  h.length = end + 4;
  // A head that arrived whole in one read is held to the same bound.
  if (h.length > head_max_bytes) return refuse(h, 431, "request head too large", limits_hint);

  // The request line: METHOD SP target SP version.
  const size_t line_end = head.find("\r\n");
  const std::string_view line = head.substr(0, line_end);
  const size_t sp1 = line.find(' ');
  const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) {
    h.end = he_whole;  // httplib answers 400
    return h;
  }
  const std::string_view method = line.substr(0, sp1);
  h.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  h.http10 = line.substr(sp2 + 1) == "HTTP/1.0";
  h.head_only = method == "HEAD";
  for (char c : method)
    if (c < 'A' || c > 'Z') return refuse(h, 400, "malformed request line", "GET /path HTTP/1.1");
  const bool readable = method == "GET" || method == "HEAD" || method == "OPTIONS";

  // The fields that decide how much of the connection is this request's.
  int32_t lengths = 0;
  bool body = false, bad_length = false;
  int32_t ranges = 0;
  at = line_end + 2;
  while (at < head.size()) {
    const size_t nl = head.find("\r\n", at);
    const std::string_view field = head.substr(at, nl - at);
    const size_t colon = field.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view name = trim(field.substr(0, colon));
      const std::string_view value = trim(field.substr(colon + 1));
      if (same_name(name, "content-length")) {
        ++lengths;
        bad_length |= value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos;
        body |= value.find_first_not_of('0') != std::string_view::npos;
      } else if (same_name(name, "transfer-encoding")) {
        body = true;
      } else if (same_name(name, "range")) {
        ranges += 1;
        for (char c : value) ranges += c == ',';
        h.drop_at = at;
        h.drop_len = nl + 2 - at;
      }
    }
    at = nl + 2;
  }
  if (!readable)
    return h.allow = true, refuse(h, 405, "method not allowed", "the API answers GET (and HEAD)");
  if (lengths > 1 || bad_length)
    return refuse(h, 400, "unreadable Content-Length", "one Content-Length of decimal digits, or none");
  if (body) return refuse(h, 413, "a body on a request that takes none", "GET and HEAD carry no body");
  if (ranges > 1)
    return refuse(h, 416, "more than one range", "one range (bytes=FIRST-LAST) on the explorer's files, or none");
  // API answers go out whole: one range is ignored there (a part of an
  // answer would be cached under the whole answer's tag otherwise).
  if (ranges == 0 || !starts(decoded(h.target), "/api/")) h.drop_at = h.drop_len = 0;
  h.long_work = long_target(h.target);
  h.end = he_whole;
  return h;
}
