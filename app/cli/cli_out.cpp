// app/cli/cli_out.cpp - exit statuses, echoed input, the write check.
#include "app/cli/cli_out.h"

#include <sys/stat.h>

#include "app/args.h"
#include "galaxy/suggest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <vector>

// One form of echo for every message, the parser's included.
std::string cli_echo(const std::string& text) { return args_echo(text); }

void cli_no_system(univ_rec& univ, std::ostream& err, const std::string& code) {
  err << "kesh-cli: no system for code '" << cli_echo(code) << "'\n";
  const std::vector<sys_suggestion> near = sys_suggest(univ, code);
  const size_t shown = std::min<size_t>(near.size(), 3);
  for (size_t i = 0; i < shown; ++i) {
    err << (i == 0 ? "kesh-cli: did you mean " : i + 1 == shown ? " or " : ", ") << near[i].code << " ("
        << near[i].why << ")";
  }
  if (shown > 0) err << "?\n";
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

bool cli_out_stream(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
}

bool cli_out_exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}
