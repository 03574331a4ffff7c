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

// The program's table: constant and empty (kesh ships one language). A
// caller with a second language passes its own table to lng_lookup.
extern const std::vector<lngtyp> lng_table;

// Directory of the running program, ending in "/" ("./" when unknown).
const std::string& prog_dir();

// The log file becomes prog_dir() + name. When a line cannot be written
// there, it and every later line go to log_state_dir() + the name's last part.
void log_setname(const std::string& name);
void log_setpath(const std::string& path);  // the log file becomes path as it stands
const std::string& log_filename();  // "thelog.log" until log_setname; where lines go now
// $XDG_STATE_HOME/kesh/ (default ~/.local/state/kesh/); "" when neither
// variable holds an absolute path.
std::string log_state_dir();

// Appends "date-time:[source    ]:message" (or the bare message when source
// is empty). A line that can be written nowhere is lost silently. When
// fatal, the line is the fatal one: log_fatal.
void log_msg(const std::string& source, const std::string& message, bool fatal);
// The one fatal path: the log line, then "fatal error [source]: message
// (log: file)" on standard error, the shutdown hooks, and exit code 4.
// With log_fault_hook set, the hook is called instead of all that.
[[noreturn]] void log_fatal(const std::string& source, const std::string& message);

// A fault that ends one piece of work rather than the program: what a
// log_fault_hook throws (deliberately not a std::exception, so that no
// handler of ordinary failures takes it for one of its own).
struct log_fault {
  std::string source;
  std::string message;
};
// Set at start-up by a program that answers many requests (the server):
// called by log_fatal in place of ending the program; it must not return
// (it throws). nullptr, the default, keeps the fatal path.
using log_fault_hook_fn = void (*)(const std::string& source, const std::string& message);
extern log_fault_hook_fn log_fault_hook;

// The date and time part of a log line for the given moment (local time):
// "DD.MM.YYYY-HH:MM:SS".
std::string log_stamp(int64_t unix_seconds);

std::string log_pad(const std::string& s, int32_t n);  // s, spaces up to n characters
// The text of the first entry of table whose key is key (exact), or key itself.
std::string lng_lookup(const std::string& key, const std::vector<lngtyp>& table = lng_table);
