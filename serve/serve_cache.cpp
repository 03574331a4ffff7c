// serve/serve_cache.cpp - the answer cache.
#include "serve/serve_cache.h"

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

void cache_put(serve_cache& c, const std::string& key, std::shared_ptr<const serve_cached> value) {
  const int64_t size = static_cast<int64_t>(value->answer.body.size() + 2 * key.size() + 128);
  if (size > c.budget / 16) return;
  std::lock_guard<std::mutex> lock(c.m);
  if (c.map.count(key)) return;
  c.order.push_front(key);
  c.map[key] = {std::move(value), c.order.begin()};
  c.used += size;
  while (c.used > c.budget && !c.order.empty()) {
    auto it = c.map.find(c.order.back());
    c.used -= static_cast<int64_t>(it->second.value->answer.body.size() + 2 * it->first.size() + 128);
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
