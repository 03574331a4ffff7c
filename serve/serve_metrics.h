// serve/serve_metrics.h - what the server counts for its operator: requests
// by endpoint and status, answer times, the answer cache's hits, requests
// refused over the memory cap and internal failures; written in the
// Prometheus text exposition format with the gauges the caller reads.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

// Upper bounds of the answer-time buckets, seconds (+Inf follows).
constexpr std::array<double, 14> metrics_buckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                    0.1,    0.25,  0.5,    1,     2.5,   5,    10};

struct metrics_histogram {
  std::array<int64_t, metrics_buckets.size() + 1> counts{};  // per bucket, the last +Inf
  double sum = 0;
  int64_t count = 0;
};

struct serve_metrics {
  std::mutex m;
  std::map<std::pair<std::string, int32_t>, int64_t> requests;  // (endpoint, status)
  std::map<std::string, metrics_histogram> seconds;            // answer times by endpoint
  std::atomic<int64_t> cache_hits{0};
  std::atomic<int64_t> cache_misses{0};
  std::atomic<int64_t> refused_memory{0};  // 503 over --max-memory
  std::atomic<int64_t> failures{0};        // internal failures answered 500
};

// What the caller reads of the server at the moment of a scrape.
struct metrics_gauges {
  int64_t resident_bytes = 0;
  int64_t cap_bytes = 0;
  int64_t cache_bytes = 0;
  int64_t cache_entries = 0;
  int64_t universes = 0;
  int64_t nodes = 0;    // sector nodes the workers hold, in their trees and apart
  int64_t systems = 0;  // systems in the workers' trees
  double busy_seconds = 0;  // time the workers held jobs, summed over them
  bool ready = false;
};

// The endpoint label of a request path: the first step below /api/v1/ for
// a path an endpoint took, "explorer" for the page's files, "other" for
// the rest (so that no client can make labels without end).
std::string metrics_endpoint(const std::string& path, bool routed);
// Counts one request; seconds < 0 when the answer's time is not known.
void metrics_count(serve_metrics& m, const std::string& endpoint, int32_t status, double seconds);
// The whole exposition, "# HELP" and "# TYPE" lines included.
std::string metrics_text(serve_metrics& m, const metrics_gauges& g);
