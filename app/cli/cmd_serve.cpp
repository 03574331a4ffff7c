// app/cli/cmd_serve.cpp - `kesh-cli serve`: the HTTP API's options on the
// command line. The server is the program kesh-serve beside kesh-cli, so that
// no other command loads the HTTP stack: kesh-cli checks the options, then
// runs kesh-serve in its place (the same process) with them.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/args.h"
#include "app/cli/cli.h"
#include "base/log.h"
#include "serve/serve_options.h"

void cli_serve_options(CLI::App* cmd, serve_options& opt) {
  // Each option may also come from the environment (KESH_PORT=8081); the
  // command line wins.
  cmd->add_option("--host", opt.host, "Address to listen on (default 127.0.0.1: this machine only)")
      ->envname("KESH_HOST");
  args_add_whole(cmd, "--port", &opt.port, 0, 65535, "", "Port (default 8080; 0: a free port)")
      ->envname("KESH_PORT");
  args_add_whole(cmd, "--threads", &opt.threads, 1, serve_max_threads, "",
                 "Worker threads (default: the machine's cores)")
      ->envname("KESH_THREADS");
  args_add_whole(cmd, "--max-memory", &opt.max_memory_mb, serve_min_memory_mb, int64_t{1} << 20, "MB",
                 "Memory cap in MB (default 1024)")
      ->envname("KESH_MAX_MEMORY");
  cmd->add_option("--log", opt.log_file, "Access log file (default: standard output)")->envname("KESH_LOG");
  cmd->add_option_function<std::string>("--log-format", [&opt](const std::string& f) { opt.log_json = f == "json"; },
                                         "Access log lines: common (default) or json (one JSON object a line)")
      ->check(CLI::IsMember({"common", "json"}))
      ->envname("KESH_LOG_FORMAT");
  // For the tests of failures: the answer of this exact target fails inside the server.
  cmd->add_option("--test-fault", opt.test_fault)->group("")->envname("KESH_TEST_FAULT");
}

CLI::App* cli_serve_add(CLI::App& app, serve_options& opt) {
  auto* serve = app.add_subcommand("serve", "Answer the API over HTTP (docs/api.md) until SIGINT or SIGTERM");
  cli_serve_options(serve, opt);
  return serve;
}

void cli_serve_exec(int argc, char** argv) {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv[0]);
  path = path.substr(0, path.rfind('/') + 1) + "kesh-serve";
  // The words after `serve`, as given: kesh-serve reads them as kesh-cli did.
  int first = 1;
  while (first < argc && std::strcmp(argv[first], "serve") != 0) first++;
  std::vector<char*> args{const_cast<char*>("kesh-serve")};
  for (int i = first + 1; i < argc; i++) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv(path.c_str(), args.data());
  log_fatal("serve", "cannot run " + path + ": " + std::strerror(errno));
}
