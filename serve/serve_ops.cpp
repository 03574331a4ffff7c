// serve/serve_ops.cpp - health, readiness, metrics, and failures of one request.
#include "serve/serve_ops.h"

#include <httplib.h>

#include <cstdio>

#include "base/log.h"
#include "serve/serve_answer.h"
#include "serve/serve_log.h"
#include "serve/serve_metrics.h"
#include "serve/serve_state.h"

namespace {

// Every ops answer goes out marked no-store, so no cache in between keeps a stale health or
// readiness state; the status, body and content type all come from the serve_answer.
void answer(httplib::Response& res, const serve_answer& a) {
  res.status = a.status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(a.body, a.type.c_str());
}

// A snapshot for /metrics. The cache's bytes and entry count are read under the cache lock so the
// two agree, and entries count both the map and the pinned ones.
metrics_gauges gauges(serve_server& s) {
  metrics_gauges g;
  g.resident_bytes = pool_resident_bytes(s.pool);
  g.cap_bytes = s.cap_bytes;
  {
    std::lock_guard<std::mutex> lock(s.cache.m);
    g.cache_bytes = s.cache.used;
    g.cache_entries = static_cast<int64_t>(s.cache.map.size() + s.cache.pinned.size());
  }
  g.universes = static_cast<int64_t>(s.pool.workers.size());
  // Each worker's node and system counts are atomics that pool_run stores after every job, so they
  // are read here without the pool's lock.
  for (const auto& w : s.pool.workers) {
    g.nodes += w->nodes.load();
    g.systems += w->systems.load();
  }
  // busy_ns adds up the wall time of every job in nanoseconds across all workers.
  g.busy_seconds = static_cast<double>(s.pool.busy_ns.load()) / 1e9;
  g.ready = serve_ready(s);
  return g;
}

}  // namespace

// /readyz tests these same two conditions one at a time to give each its own message; a change
// here must be made there too.
bool serve_ready(serve_server& s) {
  return s.base_done.load() && pool_resident_bytes(s.pool) <= s.cap_bytes;
}

void serve_ops_routes(httplib::Server& http, serve_server& s) {
  http.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
    answer(res, serve_ok("{\"status\":\"alive\"}\n"));
  });
  http.Get("/readyz", [&s](const httplib::Request&, httplib::Response& res) {
    // Start-up is tested first, so a server that is both starting and over the cap reports that it
    // is starting.
    if (!s.base_done.load()) {
      res.set_header("Retry-After", "1");
      return answer(res, serve_error(sf_busy, "starting: the first tiles are being drawn", "retry in a moment"));
    }
    if (pool_resident_bytes(s.pool) > s.cap_bytes) {
      res.set_header("Retry-After", "1");
      return answer(res, serve_error(sf_busy, "over the memory cap", "retry in a moment; memory is given back as it goes"));
    }
    answer(res, serve_ok("{\"status\":\"ready\"}\n"));
  });
  http.Get("/metrics", [&s](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    // Version 0.0.4 is the Prometheus text exposition format.
    res.set_content(metrics_text(s.metrics, gauges(s)), "text/plain; version=0.0.4; charset=utf-8");
  });
}

void serve_ops_failed(serve_server& s, const httplib::Request& req, httplib::Response& res,
                      std::exception_ptr fault) {
  std::string what = "unknown failure";
  // The fault is rethrown only to sort it by type; a null fault, or one of an unknown type, keeps
  // "unknown failure".
  try {
    if (fault) std::rethrow_exception(fault);
  } catch (const log_fault& f) {
    what = "[" + f.source + "] " + f.message;
  } catch (const std::bad_alloc&) {
    what = "out of memory";
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  s.metrics.failures += 1;
  {
    // log_m keeps this line from interleaving with other writers that hold it; the method, the
    // target and the text all pass through serve_log_ascii first.
    std::lock_guard<std::mutex> lock(s.log_m);
    std::fprintf(stderr, "kesh-cli: internal failure on %s %s: %s; serving on\n",
                 serve_log_ascii(req.method).c_str(), serve_log_ascii(req.target).c_str(),
                 serve_log_ascii(what).c_str());
    std::fflush(stderr);
  }
  answer(res, serve_error(sf_internal, "the server failed on this request", "report it with the URL"));
}

void serve_fault_throw(const std::string& source, const std::string& message) {
  // serve_ops_failed turns this into the text "[source] message".
  throw log_fault{source, message};
}

void serve_fault_injected(serve_server& s, const std::string& target) {
  // Only an exact match of the whole target fails; an empty option never fails anything.
  if (s.opt.test_fault.empty() || target != s.opt.test_fault) return;
  // pool_run resets the worker's universe after the throw and rethrows it, so the fault reaches
  // the request's failure path.
  pool_run(s.pool, false, [&](serve_worker&) { log_fatal("serve", "fault injected for " + target); });
}
