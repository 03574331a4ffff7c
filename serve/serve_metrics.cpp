// serve/serve_metrics.cpp - the server's counters and their exposition.
#include "serve/serve_metrics.h"

#include <cstdio>

// "/api/v1/system/2A" gives "system" and "/api/v1/route" gives "route". "/healthz" gives
// "healthz", because ops + 1 skips the slash. Any other routed path gives "explorer", and an
// unrouted one gives "other". A routed path of exactly "/api/v1/" would give an empty label.
// Labels come only from the first path step, so their number is bounded by the routes.
std::string metrics_endpoint(const std::string& path, bool routed) {
  if (!routed) return "other";
  const std::string api = "/api/v1/";
  if (path.rfind(api, 0) == 0) {
    const size_t end = path.find('/', api.size());
    return path.substr(api.size(), end == std::string::npos ? std::string::npos : end - api.size());
  }
  for (const char* ops : {"/healthz", "/readyz", "/metrics"})
    if (path == ops) return ops + 1;
  return "explorer";
}

// Every call counts the (endpoint, status) pair, even when the time is unknown (seconds < 0). Only
// known times reach a histogram, which operator[] creates on first use.
void metrics_count(serve_metrics& m, const std::string& endpoint, int32_t status, double seconds) {
  std::lock_guard<std::mutex> lock(m.m);
  m.requests[{endpoint, status}] += 1;
  if (seconds < 0) return;
  metrics_histogram& h = m.seconds[endpoint];
  size_t b = 0;
  while (b < metrics_buckets.size() && seconds > metrics_buckets[b]) ++b;
  h.counts[b] += 1;
  h.sum += seconds;
  h.count += 1;
}

namespace {

// A number as the format writes it: whole numbers without a fraction.
std::string num(double v) {
  char buf[32];
  // With %.15g, 1 prints "1" and 0.0025 prints "0.0025", with no trailing zeros, so the le labels
  // read like the bucket bounds.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Writes a family's HELP and TYPE lines once, ahead of all its samples.
void head(std::string& out, const char* name, const char* type, const char* help) {
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

void sample(std::string& out, const char* name, double v, const char* type, const char* help) {
  head(out, name, type, help);
  out += std::string(name) + " " + num(v) + "\n";
}

}  // namespace

// The mutex is held only while the two maps are read. The atomics and the caller's gauges are
// written after it is released. std::map keeps the labels sorted, so the series come out in the
// same order on each scrape.
std::string metrics_text(serve_metrics& m, const metrics_gauges& g) {
  std::string out;
  {
    std::lock_guard<std::mutex> lock(m.m);
    head(out, "kesh_http_requests_total", "counter", "Requests answered, by endpoint and status.");
    for (const auto& [key, n] : m.requests)
      out += "kesh_http_requests_total{endpoint=\"" + key.first + "\",status=\"" + std::to_string(key.second) +
             "\"} " + std::to_string(n) + "\n";
    head(out, "kesh_http_request_duration_seconds", "histogram",
         "Time to make or find an API answer, by endpoint.");
    for (const auto& [endpoint, h] : m.seconds) {
      int64_t below = 0;
      // The loop runs size() + 1 times, the last for +Inf. below accumulates the counts, so each
      // le line holds all answers at or under its bound, and the +Inf line equals count.
      for (size_t b = 0; b <= metrics_buckets.size(); ++b) {
        below += h.counts[b];
        const std::string le = b < metrics_buckets.size() ? num(metrics_buckets[b]) : "+Inf";
        out += "kesh_http_request_duration_seconds_bucket{endpoint=\"" + endpoint + "\",le=\"" + le + "\"} " +
               std::to_string(below) + "\n";
      }
      out += "kesh_http_request_duration_seconds_sum{endpoint=\"" + endpoint + "\"} " + num(h.sum) + "\n";
      out += "kesh_http_request_duration_seconds_count{endpoint=\"" + endpoint + "\"} " +
             std::to_string(h.count) + "\n";
    }
  }
  // load() reads each atomic once without the mutex, so these counters can be a request apart from
  // the maps above.
  sample(out, "kesh_cache_hits_total", m.cache_hits.load(), "counter", "Answers given from the answer cache.");
  sample(out, "kesh_cache_misses_total", m.cache_misses.load(), "counter", "Answers a worker had to make.");
  sample(out, "kesh_cache_bytes", g.cache_bytes, "gauge", "Bytes of the answers kept.");
  sample(out, "kesh_cache_entries", g.cache_entries, "gauge", "Answers kept.");
  sample(out, "kesh_resident_memory_bytes", g.resident_bytes, "gauge", "Resident memory of the process.");
  sample(out, "kesh_memory_cap_bytes", g.cap_bytes, "gauge", "The memory cap (--max-memory).");
  sample(out, "kesh_universes", g.universes, "gauge", "Worker universes.");
  sample(out, "kesh_sector_nodes", g.nodes, "gauge", "Sector nodes the workers hold.");
  sample(out, "kesh_systems", g.systems, "gauge", "Systems in the workers' sector trees.");
  sample(out, "kesh_worker_busy_seconds_total", g.busy_seconds, "counter",
         "Time the workers held jobs, summed over the workers.");
  sample(out, "kesh_refused_over_memory_total", m.refused_memory.load(), "counter",
         "Requests refused (503) while over the memory cap.");
  sample(out, "kesh_internal_failures_total", m.failures.load(), "counter",
         "Requests that failed inside the server (500); the server went on.");
  sample(out, "kesh_ready", g.ready ? 1 : 0, "gauge", "1 when /readyz answers 200.");
  return out;
}
