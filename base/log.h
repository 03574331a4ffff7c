// base/log.h - the plain-text log file (one open-append-close per line), the
// one fatal path of the system, the program directory, and the table of
// second-language texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One entry of the second-language table: the text to show, and the key it replaces.
struct lngtyp {
  std::string text;
  std::string key;
};

extern std::vector<lngtyp> lng_table;  // empty unless a caller fills it

// Directory of the running program, ending in "/" ("./" when unknown).
const std::string& prog_dir();

void log_setname(const std::string& name);  // the log file becomes prog_dir() + name
void log_setpath(const std::string& path);  // the log file becomes path as it stands
const std::string& log_filename();          // "thelog.log" until log_setname

// Appends "date-time:[source    ]:message" (or the bare message when source
// is empty). A file that cannot be written loses the line silently. When
// fatal, the line is the fatal one: log_fatal.
void log_msg(const std::string& source, const std::string& message, bool fatal);
// The one fatal path: the log line, then "fatal error [source]: message
// (log: file)" on standard error, the shutdown hooks, and exit code 4.
[[noreturn]] void log_fatal(const std::string& source, const std::string& message);

// The date and time part of a log line for the given moment (local time):
// "DD.MM.YYYY-HH:MM:SS".
std::string log_stamp(int64_t unix_seconds);

std::string log_pad(const std::string& s, int32_t n);  // s, spaces up to n characters
std::string lng_lookup(const std::string& key);        // the table's text, or key itself
