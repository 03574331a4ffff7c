// app/cli/cli_stubs.cpp - commands whose stages are not built yet answer
// with a usage error. Each command moves to its own file when it is built.
#include "app/cli/cli.h"

#include <ostream>

int cli_not_built(std::ostream& err, const char* command) {
  err << "kesh-cli: command '" << command << "' is not available in this build\n";
  return 2;
}

int cli_render(std::ostream&, std::ostream& err, const cli_render_args&) {
  return cli_not_built(err, "render");
}
