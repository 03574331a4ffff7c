// serve/serve.h - the HTTP server over the universe: versioned JSON
// endpoints under /api/v1/, maps and tiles, streamed catalogues, served on a
// number of worker threads that each own a universe (docs/api.md).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "serve/serve_options.h"

// Serves until SIGINT or SIGTERM, then finishes the requests in flight and
// answers 0; the URL it listens on is printed to `out` first. Answers 1 when
// it cannot listen or open the log (the reason on `err`).
int serve_run(const serve_options& opt, std::ostream& out, std::ostream& err);
