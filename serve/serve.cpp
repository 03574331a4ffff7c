// serve/serve.cpp - the server's run: its front and pools, the access log,
// the failures httplib answers itself as JSON, and the end on SIGINT or SIGTERM.
#include "serve/serve.h"

#include <httplib.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ostream>
#include <thread>

#include "base/log.h"
#include "serve/serve_answer.h"
#include "serve/serve_front.h"
#include "serve/serve_log.h"
#include "serve/serve_ops.h"
#include "serve/serve_routes.h"
#include "serve/serve_state.h"

namespace {

void set_json(httplib::Response& res, const serve_answer& a) {
  res.status = a.status;
  res.set_content(a.body, a.type.c_str());
}

}  // namespace

int serve_run(const serve_options& opt, std::ostream& out, std::ostream& err) {
  // The signals that end the run wait for a thread of their own: every
  // thread started from here on has them blocked.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &stop_signals, &old_mask);
  signal(SIGPIPE, SIG_IGN);

  serve_server s;
  s.opt = opt;
  const int32_t cores = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
  const int32_t workers = opt.threads > 0 ? opt.threads : cores;
  s.cap_bytes = opt.max_memory_mb << 20;
  s.cache.budget = s.cap_bytes / 8;
  s.catalogue_max = std::max(1, workers - 1);
  s.log = stdout;
  if (!opt.log_file.empty() && !(s.log = std::fopen(opt.log_file.c_str(), "a"))) {
    err << "kesh-cli: cannot open the log '" << opt.log_file << "'\n";
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return 1;
  }
  // Few arenas: the workers' universes come and go, and every arena keeps
  // freed memory of its own.
  mallopt(M_ARENA_MAX, 2 + workers);

  // The front reads every connection on one thread and hands whole
  // request heads to the pools' threads (serve_front.h); httplib routes and
  // answers each on the thread that takes it, on a borrowed worker universe.
  front_http http;
  serve_front front;
  http.set_payload_max_length(4096);
  // The Keep-Alive header each answer carries tells what the front does.
  http.set_keep_alive_max_count(front_conn_requests);
  http.set_keep_alive_timeout(front_idle_seconds);
  serve_ops_routes(http, s);
  serve_routes(http, s);
  // Before routing, two things httplib would otherwise do on its own:
  // - a method the server never takes is answered 405 at once, before any
  //   body is read (httplib reads a body without Content-Length until the
  //   read timeout, then answers 400); the connection is closed after, as
  //   the unread body is still on it;
  // - httplib compresses every compressible answer again on each request
  //   that accepts it (brotli at its slowest setting: 0.3 s for Leaflet,
  //   30 ms for a system's JSON). The header is moved aside: the explorer's
  //   files go out compressed once at start, the API's answers as they are.
  http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    auto& headers = const_cast<httplib::Request&>(req).headers;  // httplib's own, not const
    serve_cors(req, res);
    if (req.method == "POST" || req.method == "PUT" || req.method == "DELETE" || req.method == "PATCH") {
      headers.erase("Connection");
      headers.emplace("Connection", "close");  // httplib closes after answering
      res.set_header("Allow", "GET, HEAD, OPTIONS");
      set_json(res, serve_error(sf_method, "method not allowed", "the API answers GET (and HEAD)"));
      return httplib::Server::HandlerResponse::Handled;
    }
    auto it = headers.find("Accept-Encoding");
    if (it != headers.end()) {
      std::string value = it->second;
      headers.erase("Accept-Encoding");
      headers.erase(serve_accept_encoding);
      headers.emplace(serve_accept_encoding, std::move(value));
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const serve_fail kind = res.status == 404 ? sf_nothing : res.status == 413 ? sf_too_large : sf_bad_param;
    serve_answer a = res.status == 404
                         ? serve_error(kind, "no such endpoint", "see /api/v1/openapi.json")
                         : serve_error(kind, "request refused (" + std::to_string(res.status) + ")",
                                       "URLs up to 8192 bytes, headers up to 8192 bytes, GET only");
    a.status = res.status;
    set_json(res, a);
  });
  http.set_exception_handler([&s](const httplib::Request& req, httplib::Response& res, std::exception_ptr e) {
    serve_ops_failed(s, req, res, e);
  });
  http.set_logger([&s](const httplib::Request& req, const httplib::Response& res) { serve_log_request(s, req, res); });

  if (!front_listen(front, opt.host, opt.port)) {
    err << "kesh-cli: cannot listen on " << opt.host << ":" << opt.port << "\n";
    if (s.log != stdout) std::fclose(s.log);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return 1;
  }
  const int32_t port = front.port;
  pool_start(s.pool, workers, s.cap_bytes * 3 / 5);
  // From here on a fault inside one request ends that request, not the server.
  const log_fault_hook_fn old_hook = log_fault_hook;
  log_fault_hook = serve_fault_throw;
  const bool v6 = opt.host.find(':') != std::string::npos;
  out << "kesh-cli: serving on http://" << (v6 ? "[" + opt.host + "]" : opt.host) << ":" << port
      << "/ (" << workers << " workers, memory cap " << opt.max_memory_mb << " MB)" << std::endl;

  // The low-zoom tiles, drawn in the background as long work and kept.
  std::atomic<bool> ended{false};
  std::thread base_tiles([&] {
    serve_base_tiles(s, serve_base_zoom, ended);
    s.base_done.store(true);
  });
  // The thread that waits for the signals also gives memory back while the
  // process is over its share of the cap, every 200 ms.
  std::thread stopper([&] {
    const timespec wait{0, 200 * 1000 * 1000};
    while (!ended.load()) {
      if (sigtimedwait(&stop_signals, nullptr, &wait) > 0) {
        front_stop(front);
        return;
      }
      pool_relieve(s.pool);
    }
  });
  // Short requests have threads enough to be answered from the cache while
  // every worker is busy. Long work has a thread for each long job the
  // workers run at once (all workers but one) and each catalogue stream:
  // the rest waits in the front's queue, where a request whose client has
  // gone costs nothing.
  front_run(front, http, s, 2 * workers + 2, std::max(1, workers - 1) + s.catalogue_max);
  ended.store(true);
  stopper.join();
  base_tiles.join();
  pool_stop(s.pool);
  log_fault_hook = old_hook;
  if (s.log != stdout) std::fclose(s.log);
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  return 0;
}
