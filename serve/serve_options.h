// serve/serve_options.h - what `kesh-cli serve` is started with.
#pragma once
#include <cstdint>
#include <string>

struct serve_options {
  std::string host = "127.0.0.1";  // loopback unless asked otherwise
  int32_t port = 8080;             // 0: a free port
  int32_t threads = 0;             // workers; 0: the machine's cores
  int64_t max_memory_mb = 1024;    // the process's resident memory cap
  std::string log_file;            // access log; "": standard output
  bool log_json = false;           // the access log as JSON lines
  std::string test_fault;          // for tests: the request target whose answer fails
};

constexpr int32_t serve_max_threads = 64;
constexpr int64_t serve_min_memory_mb = 64;
