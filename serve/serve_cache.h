// serve/serve_cache.h - whole answers kept by request target, least recently
// used given up first, within a budget of bytes. Every generated answer is
// immutable for a version, so a kept answer is always the right one.
#pragma once
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "serve/serve_answer.h"

struct serve_cached {
  serve_answer answer;
  std::string etag;
  // The gzip form of a compressible answer, made once, when a client first
  // takes it, and kept with the answer (cache_gzip).
  mutable std::once_flag gz_once;
  mutable std::string gz;  // empty: not compressible, or compression failed
  mutable std::string gz_etag;
};

// True for an answer worth compressing: JSON, SVG, CSV of 256 bytes or more.
bool cache_compressible(const serve_answer& a);
// The kept gzip form of `c` (made on the first call); empty when it has none.
const std::string& cache_gzip(const serve_cached& c);

// An answer being made now, for other requests of the same target to wait for.
using serve_flight = std::shared_future<std::shared_ptr<const serve_cached>>;

struct serve_cache {
  std::mutex m;
  int64_t budget = 0;  // bytes of bodies and keys
  int64_t used = 0;
  std::list<std::string> order;  // most recent first
  struct entry {
    std::shared_ptr<const serve_cached> value;
    std::list<std::string>::iterator pos;
  };
  std::unordered_map<std::string, entry> map;
  // Answers kept for the whole run, outside the budget (the low-zoom tiles
  // drawn at start).
  std::unordered_map<std::string, std::shared_ptr<const serve_cached>> pinned;
  std::unordered_map<std::string, serve_flight> flying;  // targets being answered now
};

std::shared_ptr<const serve_cached> cache_get(serve_cache& c, const std::string& key);
// True when an answer is kept under `key` (its place in the order unchanged).
bool cache_holds(serve_cache& c, const std::string& key);
// Keeps the answer for the whole run, whatever the budget.
void cache_pin(serve_cache& c, const std::string& key, std::shared_ptr<const serve_cached> value);
// Keeps the answer (one larger than a sixteenth of the budget is not kept).
void cache_put(serve_cache& c, const std::string& key, std::shared_ptr<const serve_cached> value);

// A request whose target another thread is answering now (or has just
// kept) gets that answer to wait for, so two requests never make the same
// answer at once; otherwise an empty flight: the caller makes the answer,
// hands it to `lead` and ends with cache_land.
serve_flight cache_fly(serve_cache& c, const std::string& key,
                       std::promise<std::shared_ptr<const serve_cached>>& lead);
void cache_land(serve_cache& c, const std::string& key);
