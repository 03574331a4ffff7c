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
  // Each option may also come from the environment (KESH_PORT=8081); the
  // command line wins.
  serve->add_option("--host", opt.host, "Address to listen on (default 127.0.0.1: this machine only)")
      ->envname("KESH_HOST");
  args_add_whole(serve, "--port", &opt.port, 0, 65535, "", "Port (default 8080; 0: a free port)")
      ->envname("KESH_PORT");
  args_add_whole(serve, "--threads", &opt.threads, 1, serve_max_threads, "",
                 "Worker threads (default: the machine's cores)")
      ->envname("KESH_THREADS");
  args_add_whole(serve, "--max-memory", &opt.max_memory_mb, serve_min_memory_mb, int64_t{1} << 20, "MB",
                 "Memory cap in MB (default 1024)")
      ->envname("KESH_MAX_MEMORY");
  serve->add_option("--log", opt.log_file, "Access log file (default: standard output)")->envname("KESH_LOG");
  serve->add_option_function<std::string>("--log-format", [&opt](const std::string& f) { opt.log_json = f == "json"; },
                                         "Access log lines: common (default) or json (one JSON object a line)")
      ->check(CLI::IsMember({"common", "json"}))
      ->envname("KESH_LOG_FORMAT");
  // For the tests of failures: the answer of this exact target fails inside the server.
  serve->add_option("--test-fault", opt.test_fault)->group("")->envname("KESH_TEST_FAULT");
  return serve;
}

int cli_serve(const serve_options& opt) {
  kesh_modules_init();  // the maps draw with the font and the drawing layer
  return serve_run(opt, std::cout, std::cerr);
}
