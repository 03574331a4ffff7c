// serve/serve_cache.cpp - the answer cache.
#include "serve/serve_cache.h"

#include "serve/serve_static.h"

namespace {

// The bytes an entry is counted for: the body, a quarter more for the gzip
// form a compressible one may get, and the key twice (list and map).
int64_t cache_size(const std::string& key, const serve_cached& v) {
  const size_t body = v.answer.body.size();
  return static_cast<int64_t>(body + (cache_compressible(v.answer) ? body / 4 : 0) + 2 * key.size() + 128);
}

}  // namespace

bool cache_compressible(const serve_answer& a) {
  if (a.body.size() < 256) return false;
  return a.type.rfind("application/json", 0) == 0 || a.type == "image/svg+xml" || a.type == "text/csv" ||
         a.type == "application/x-ndjson";
}

const std::string& cache_gzip(const serve_cached& c) {
  std::call_once(c.gz_once, [&c] {
    if (!cache_compressible(c.answer)) return;
    // zlib's fastest level: the first client to take it waits for it (near at
    // 50 light years: 0.2 s for 7.3 MB, 17% larger than level 6 in under half the time).
    c.gz = static_gzip(reinterpret_cast<const uint8_t*>(c.answer.body.data()), c.answer.body.size(), 1);
    if (!c.gz.empty() && !c.etag.empty()) c.gz_etag = c.etag.substr(0, c.etag.size() - 1) + "-gz\"";
  });
  return c.gz;
}

std::shared_ptr<const serve_cached> cache_get(serve_cache& c, const std::string& key) {
  std::lock_guard<std::mutex> lock(c.m);
  if (!c.pinned.empty()) {
    auto pin = c.pinned.find(key);
    if (pin != c.pinned.end()) return pin->second;
  }
  auto it = c.map.find(key);
  if (it == c.map.end()) return nullptr;
  c.order.splice(c.order.begin(), c.order, it->second.pos);
  return it->second.value;
}

bool cache_holds(serve_cache& c, const std::string& key) {
  std::lock_guard<std::mutex> lock(c.m);
  return c.pinned.count(key) || c.map.count(key);
}

void cache_put(serve_cache& c, const std::string& key, std::shared_ptr<const serve_cached> value) {
  // An answer over a sixteenth of the budget is not kept (its gzip form not counted here).
  if (static_cast<int64_t>(value->answer.body.size() + 2 * key.size() + 128) > c.budget / 16) return;
  const int64_t size = cache_size(key, *value);
  std::lock_guard<std::mutex> lock(c.m);
  if (c.map.count(key)) return;
  c.order.push_front(key);
  c.map[key] = {std::move(value), c.order.begin()};
  c.used += size;
  while (c.used > c.budget && !c.order.empty()) {
    auto it = c.map.find(c.order.back());
    c.used -= cache_size(it->first, *it->second.value);
    c.map.erase(it);
    c.order.pop_back();
  }
}

void cache_pin(serve_cache& c, const std::string& key, std::shared_ptr<const serve_cached> value) {
  std::lock_guard<std::mutex> lock(c.m);
  c.pinned[key] = std::move(value);
}

serve_flight cache_fly(serve_cache& c, const std::string& key,
                       std::promise<std::shared_ptr<const serve_cached>>& lead) {
  std::lock_guard<std::mutex> lock(c.m);
  auto kept = c.map.find(key);
  if (kept != c.map.end()) {  // kept since the caller looked
    std::promise<std::shared_ptr<const serve_cached>> ready;
    ready.set_value(kept->second.value);
    return ready.get_future().share();
  }
  auto it = c.flying.find(key);
  if (it != c.flying.end()) return it->second;
  c.flying.emplace(key, lead.get_future().share());
  return {};
}

void cache_land(serve_cache& c, const std::string& key) {
  std::lock_guard<std::mutex> lock(c.m);
  c.flying.erase(key);
}
