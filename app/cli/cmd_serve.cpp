// app/cli/cmd_serve.cpp - `kesh-cli serve`: the HTTP API (serve/), its
// options on the command line.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/cli/cli.h"
#include "app/modules.h"
#include "serve/serve.h"

CLI::App* cli_serve_add(CLI::App& app, serve_options& opt) {
  auto* serve = app.add_subcommand("serve", "Answer the API over HTTP (docs/api.md) until SIGINT or SIGTERM");
  serve->add_option("--host", opt.host, "Address to listen on (default 127.0.0.1: this machine only)");
  serve->add_option("--port", opt.port, "Port (default 8080; 0: a free port)")->check(CLI::Range(0, 65535));
  serve->add_option("--threads", opt.threads, "Worker threads (default: the machine's cores)")
      ->check(CLI::Range(1, serve_max_threads));
  serve->add_option("--max-memory", opt.max_memory_mb, "Memory cap in MB (default 1024)")
      ->check(CLI::Range(serve_min_memory_mb, int64_t{1} << 20));
  serve->add_option("--log", opt.log_file, "Access log file (default: standard output)");
  return serve;
}

int cli_serve(const serve_options& opt) {
  kesh_modules_init();  // the maps draw with the font and the drawing layer
  return serve_run(opt, std::cout, std::cerr);
}
