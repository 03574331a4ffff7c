// serve/serve_routes.h - the endpoints: each a short handler that reads and
// checks its parameters, asks a worker for the answer and hands it back.
#pragma once

namespace httplib {
class Server;
}
struct serve_server;

// Adds every endpoint of /api/v1/ to `http`.
void serve_routes(httplib::Server& http, serve_server& s);
// The OpenAPI 3 document of the endpoints.
const char* serve_openapi_json();
