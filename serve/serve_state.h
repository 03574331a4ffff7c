// serve/serve_state.h - the record the server owns for the length of a run:
// its workers, its answer cache, its limits and its log. Nothing of a
// request outlives it, and nothing of it is a module variable.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "serve/serve_options.h"
#include "serve/serve_cache.h"
#include "serve/serve_pool.h"

// The limits the server states (docs/api.md, /api/v1/openapi.json).
constexpr double serve_max_near_radius = 50;      // light years (kesh-cli: 1000)
constexpr int64_t serve_max_near_limit = 1000000;
constexpr int64_t serve_route_bound = 400000;     // systems looked at (kesh-cli: 4000000)
constexpr int32_t serve_max_catalogue_depth = 2;  // levels below the node
constexpr double serve_slow_radius = 10;          // a larger near is long work

struct serve_server {
  serve_options opt;
  serve_pool pool;
  serve_cache cache;
  int64_t cap_bytes = 0;  // resident memory past which new work is refused (503)
  std::atomic<int32_t> catalogues{0};  // streams running
  int32_t catalogue_max = 1;
  std::mutex log_m;
  FILE* log = nullptr;
};
