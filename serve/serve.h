// serve/serve.h - the HTTP server over the universe: versioned JSON
// endpoints under /api/v1/, maps and tiles, streamed catalogues, served on a
// number of worker threads that each own a universe (docs/api.md).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

struct serve_options {
  std::string host = "127.0.0.1";  // loopback unless asked otherwise
  int32_t port = 8080;             // 0: a free port
  int32_t threads = 0;             // workers; 0: the machine's cores
  int64_t max_memory_mb = 1024;    // the process's resident memory cap
  std::string log_file;            // access log; "": standard output
};

constexpr int32_t serve_max_threads = 64;
constexpr int64_t serve_min_memory_mb = 64;

// Serves until SIGINT or SIGTERM, then finishes the requests in flight and
// answers 0; the URL it listens on is printed to `out` first. Answers 1 when
// it cannot listen or open the log (the reason on `err`).
int serve_run(const serve_options& opt, std::ostream& out, std::ostream& err);
