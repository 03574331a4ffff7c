// serve/serve_state.h - the record the server owns for the length of a run:
// its workers, its answer cache, its limits and its log. Nothing of a
// request outlives it, and nothing of it is a module variable.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "serve/serve_options.h"
#include "serve/serve_cache.h"
#include "serve/serve_metrics.h"
#include "serve/serve_pool.h"
#include "serve/serve_static.h"

// The limits the server states (docs/api.md, /api/v1/openapi.json).
constexpr double serve_max_near_radius = 50;      // light years (kesh-cli: 1000)
constexpr int64_t serve_max_near_limit = 1000000;
constexpr int64_t serve_route_bound = 400000;     // systems looked at (kesh-cli: 4000000)
constexpr int32_t serve_max_catalogue_depth = 2;  // levels below the node
constexpr int64_t serve_max_catalogue_page = 10000;  // lines of a catalogue page, made whole
constexpr int64_t serve_max_catalogue_offset = 100000000;
constexpr double serve_slow_radius = 10;          // a larger near is long work
constexpr int32_t serve_base_zoom = 3;            // tiles drawn at start and kept: zoom 0 to 3

// The request header that holds the client's Accept-Encoding: the server
// moves it there so that httplib does not compress answers itself (see serve.cpp).
constexpr const char* serve_accept_encoding = "X-Kesh-Accept-Encoding";

struct serve_server {
  serve_options opt;
  serve_pool pool;
  serve_cache cache;
  int64_t cap_bytes = 0;  // resident memory past which new work is refused (503)
  std::atomic<int32_t> catalogues{0};  // streams running
  int32_t catalogue_max = 1;
  std::vector<serve_static_file> statics;  // the explorer's files
  serve_metrics metrics;
  std::atomic<bool> base_done{false};  // the start-up tiles are drawn (readiness)
  std::mutex log_m;
  FILE* log = nullptr;
};
