// serve/serve_log.cpp - the access log's lines and the requests' counts.
#include "serve/serve_log.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "serve/serve_metrics.h"
#include "serve/serve_state.h"

// Only the first 512 bytes are walked. Each byte is cast to unsigned char so that bytes from 0x80
// up compare above 0x7F and print as two hex digits rather than as a negative value. A printable
// byte other than a quote or a backslash is copied as it is. Any other byte becomes \xNN, so a"b
// is written a\x22b. The "..." is added only when the raw target was longer than 512 bytes.
std::string serve_log_ascii(const std::string& raw) {
  std::string target;
  for (size_t i = 0; i < raw.size() && i < 512; ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      target += static_cast<char>(c);
    } else {
      // "\xNN" and its terminating nul take five bytes, so eight always fit.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      target += hex;
    }
  }
  if (raw.size() > 512) target += "...";
  return target;
}

namespace {

// The zone is always written +0000 because the caller fills tm from gmtime_r. The target goes
// through serve_log_ascii so that a client's bytes cannot break the line or its quoted field.
std::string line_common(const httplib::Request& req, const httplib::Response& res, const std::tm& tm,
                        const std::string& ms) {
  char when[64];
  std::strftime(when, sizeof when, "%d/%b/%Y:%H:%M:%S +0000", &tm);
  return req.remote_addr + " - - [" + when + "] \"" + req.method + " " + serve_log_ascii(req.target) + " " +
         req.version + "\" " + std::to_string(res.status) + " " + std::to_string(res.body.size()) + " " + ms +
         " ms\n";
}

// In this form the target is cut at 512 bytes but not escaped, because the dump below handles
// bytes that are not UTF-8.
std::string line_json(const httplib::Request& req, const httplib::Response& res, const std::tm& tm,
                      const std::string& ms) {
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
  nlohmann::ordered_json j;
  j["time"] = when;
  j["remote"] = req.remote_addr;
  j["method"] = req.method;
  j["target"] = req.target.size() > 512 ? req.target.substr(0, 512) + "..." : req.target;
  j["version"] = req.version;
  j["status"] = res.status;
  j["bytes"] = res.body.size();
  // ms is either the digits after app;dur= or "0", so an untimed answer logs 0.
  j["ms"] = std::strtod(ms.c_str(), nullptr);
  // The target echoes what the client sent: bytes that are not UTF-8 are replaced.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

// Server-Timing "app;dur=12.5" makes timed true, logs 12.5 ms and counts 0.0125 s. Without the
// header, ms is "0" and the seconds passed are -1, so no histogram entry is made. The line is
// built before the lock is taken, which is then held only for the write and flush, so lines from
// concurrent threads never interleave.
void serve_log_request(serve_server& s, const httplib::Request& req, const httplib::Response& res) {
  // The time the answer took, from Server-Timing (API answers only).
  std::string ms = res.get_header_value("Server-Timing");
  const bool timed = ms.rfind("app;dur=", 0) == 0;
  ms = timed ? ms.substr(8) : "0";
  // routed is whether httplib matched a route's pattern (req.matches is not empty).
  metrics_count(s.metrics, metrics_endpoint(req.path, !req.matches.empty()), res.status,
                timed ? std::strtod(ms.c_str(), nullptr) / 1000 : -1);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // gmtime_r writes into the local tm rather than shared storage, so the pools' threads can call
  // it at once.
  gmtime_r(&now, &tm);
  const std::string line = s.opt.log_json ? line_json(req, res, tm, ms) : line_common(req, res, tm, ms);
  std::lock_guard<std::mutex> lock(s.log_m);
  std::fwrite(line.data(), 1, line.size(), s.log);
  std::fflush(s.log);
}
