// app/cli/cli_out.cpp - exit statuses, echoed input, the write check.
#include "app/cli/cli_out.h"

#include <cerrno>
#include <cstring>
#include <ostream>

std::string cli_echo(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool cont = (byte & 0xC0) == 0x80;  // continues a UTF-8 sequence
    if (!cont && chars++ == cli_echo_max) return out + "...";
    if (byte < 0x20 || byte == 0x7f) {  // a control byte never reaches the terminal raw
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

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
