// kesh-serve: the HTTP API over the universe (serve/, docs/api.md), the
// program that `kesh-cli serve` runs with the options given to it. A program
// of its own so that kesh-cli's other commands start without the HTTP stack.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/args.h"
#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "app/modules.h"
#include "base/fatal.h"
#include "base/log.h"
#include "serve/serve.h"

namespace {

int run(int argc, char** argv) {
  CLI::App app{"kesh-serve: answers the API over HTTP (docs/api.md) until SIGINT or SIGTERM;\n"
               "`kesh-cli serve` runs it with the same options"};
  app.name("kesh-serve");
  app.set_version_flag("--version", std::string("kesh-serve ") + KESH_VERSION);
  serve_options opt;
  cli_serve_options(&app, opt);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    std::cerr << "kesh-serve: " << args_problem(app, e) << "\nrun 'kesh-serve --help'\n";
    return exit_usage;
  }
  kesh_modules_init();  // the maps draw with the font and the drawing layer
  return serve_run(opt, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // The server's fatal errors go where they went when kesh-cli served itself.
  log_setname("kesh-cli.log");
  return app_guarded([&] { return cli_finish(std::cout, std::cerr, run(argc, argv)); });
}
