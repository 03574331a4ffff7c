// app/cli/cmd_serve.cpp - `kesh-cli serve`: the HTTP API (serve/), its
// options on the command line.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/args.h"
#include "app/cli/cli.h"
#include "app/modules.h"
#include "serve/serve.h"

CLI::App* cli_serve_add(CLI::App& app, serve_options& opt) {
  auto* serve = app.add_subcommand("serve", "Answer the API over HTTP (docs/api.md) until SIGINT or SIGTERM");
  serve->add_option("--host", opt.host, "Address to listen on (default 127.0.0.1: this machine only)");
  args_add_whole(serve, "--port", &opt.port, 0, 65535, "", "Port (default 8080; 0: a free port)");
  args_add_whole(serve, "--threads", &opt.threads, 1, serve_max_threads, "",
                 "Worker threads (default: the machine's cores)");
  args_add_whole(serve, "--max-memory", &opt.max_memory_mb, serve_min_memory_mb, int64_t{1} << 20, "MB",
                 "Memory cap in MB (default 1024)");
  serve->add_option("--log", opt.log_file, "Access log file (default: standard output)");
  return serve;
}

int cli_serve(const serve_options& opt) {
  kesh_modules_init();  // the maps draw with the font and the drawing layer
  return serve_run(opt, std::cout, std::cerr);
}
