// serve/serve_log.h - the access log, one line a request: the common log
// format with the answer's time after it, or JSON lines (--log-format json)
// for a log collector; and the request counted in the metrics.
#pragma once
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib
struct serve_server;

// The target as sent, cut to 512 bytes, with quotes, control bytes and
// bytes past ASCII written \xNN: one line of ASCII whatever the client sent.
std::string serve_log_ascii(const std::string& raw);
// Writes the request's line (under the log's lock) and counts it.
void serve_log_request(serve_server& s, const httplib::Request& req, const httplib::Response& res);
