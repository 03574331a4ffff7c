// app/kesh_args.h - the viewer's command line: an optional system code,
// --help and --version.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

// Exit codes of the viewer.
constexpr int32_t kesh_exit_ok = 0;
constexpr int32_t kesh_exit_not_found = 1;   // the initial code names nothing
constexpr int32_t kesh_exit_no_display = 1;  // the display cannot be created
constexpr int32_t kesh_exit_usage = 2;

struct kesh_args {
  std::string code;  // the initial system's code (the default code when none is given)
  int32_t end = -1;  // 0 or more: the program ends at once with this code
};

// Reads the command line. --help and --version print to out and end with 0;
// a usage error (unknown option, more than one code) prints one line and a
// pointer to --help to err and ends with kesh_exit_usage.
kesh_args kesh_parse_args(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The lines kesh prints when the display cannot be created: the reason and
// what works without a display.
std::string kesh_no_display_text(const std::string& reason);
