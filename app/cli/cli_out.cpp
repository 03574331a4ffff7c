// app/cli/cli_out.cpp - exit statuses, echoed input, the write check.
#include "app/cli/cli_out.h"

#include "app/args.h"

#include <cerrno>
#include <cstring>
#include <ostream>

// One form of echo for every message, the parser's included.
std::string cli_echo(const std::string& text) { return args_echo(text); }

void cli_no_system(std::ostream& err, const std::string& code) {
  err << "kesh-cli: no system for code '" << cli_echo(code) << "'\n";
}

int cli_finish(std::ostream& out, std::ostream& err, int status) {
  out.flush();
  if (out) return status;
  // errno still holds the reason of the write that failed, in practice.
  const int why = errno;
  err << "kesh-cli: cannot write standard output: "
      << (why ? std::strerror(why) : "write error") << "\n";
  return exit_output;
}
