// app/kesh_args.h - the viewer's command line: an optional system code,
// --help and --version.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

struct kesh_args {
  std::string code;  // the initial system's code (the default code when none is given)
  int32_t end = -1;  // 0 or more: the program ends at once with this code
};

// Reads the command line. --help and --version print to out and end with 0;
// a usage error (unknown option, more than one code) prints one line and a
// pointer to --help to err and ends with exit_usage.
kesh_args kesh_parse_args(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The lines kesh prints when the display cannot be created: the reason and
// what works without a display.
std::string kesh_no_display_text(const std::string& reason);
