// serve/serve_routes.h - the endpoints: each a short handler that reads and
// checks its parameters, asks a worker for the answer and hands it back.
#pragma once
#include <atomic>
#include <cstdint>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib
struct serve_server;

// The CORS headers of an answer under /api/: any origin may read it.
void serve_cors(const httplib::Request& req, httplib::Response& res);
// Adds every endpoint of /api/v1/ to `http`.
void serve_routes(httplib::Server& http, serve_server& s);
// Draws every tile of zoom 0 to max_zoom, as long work on a worker, and
// keeps them for the run (they never change, and a first view asks for
// them all at once); returns early once `stop` is set.
void serve_base_tiles(serve_server& s, int32_t max_zoom, const std::atomic<bool>& stop);
// The OpenAPI 3 document of the endpoints.
const char* serve_openapi_json();
