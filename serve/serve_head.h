// serve/serve_head.h - a request head as the server's front reads it, before
// any thread takes it: whole or not yet, within the limits or refused, and
// which queue its work goes to. Bytes only: no socket, no clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t head_max_bytes = 32768;   // the whole head, its blank line included
constexpr size_t head_max_line = 8192;     // the request line (414 over it) and each field (431)
constexpr int32_t head_max_fields = 100;   // header fields (431 over it)

enum head_end : int32_t {
  he_partial = 0,  // not whole yet, within the limits so far
  he_whole = 1,    // a head to hand to a thread
  he_refused = 2,  // answered by the front: status, error, hint
};

struct head_read {
  head_end end = he_partial;
  size_t length = 0;  // he_whole: the head's bytes, its blank line included
  int32_t status = 0;  // he_refused
  std::string error;
  std::string hint;
  bool allow = false;      // a 405: the answer says Allow: GET, HEAD
  bool head_only = false;  // a HEAD request: its answer has no body
  bool http10 = false;     // HTTP/1.0: closed after its answer, nothing chunked
  bool long_work = false;  // a route, map, nearest, catalogue, near over 10 light years
  std::string target;      // as sent
  // A Range field the answer ignores (API answers go out whole): the
  // offset and length of its line in the head, 0 when none.
  size_t drop_at = 0;
  size_t drop_len = 0;
};

// Reads the head at the start of `buf` (leading blank lines skipped by the
// caller). Refused: a request line or field over its limit, too many fields,
// a body on a method that takes none (413) or an unreadable Content-Length
// (400), a method other than GET, HEAD or OPTIONS (405), more than one
// range (416). A head httplib would refuse itself (a request line it cannot
// read) is whole: httplib says why.
head_read head_parse(std::string_view buf);
