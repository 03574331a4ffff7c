// serve/serve_ops.h - what the server tells its operator and how it fails:
// /healthz (alive), /readyz (ready to answer), /metrics (Prometheus text),
// and a request that fails inside the server answered 500 while the server
// goes on.
#pragma once
#include <exception>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib
struct serve_server;

// Adds /healthz, /readyz and /metrics; before the explorer's routes, which
// take every other path.
void serve_ops_routes(httplib::Server& http, serve_server& s);
// True when the server is ready: the start-up tiles drawn, the resident
// memory under the cap.
bool serve_ready(serve_server& s);
// The answer of a request whose handler threw: a 500 with the JSON error,
// a line on standard error, the failure counted.
void serve_ops_failed(serve_server& s, const httplib::Request& req, httplib::Response& res,
                      std::exception_ptr fault);
// The server's log_fault_hook: the fatal path of one request throws
// log_fault, which ends that request alone.
[[noreturn]] void serve_fault_throw(const std::string& source, const std::string& message);
// For tests: the answer of the target named by --test-fault fails as an
// internal fault on a worker, through the fatal path.
void serve_fault_injected(serve_server& s, const std::string& target);
