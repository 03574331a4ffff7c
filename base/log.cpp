// base/log.cpp - the log file, opened, appended to and closed for every line
// so that nothing is lost when the program ends right after.
#include "base/log.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "base/shutdown.h"

std::vector<lngtyp> lng_table;

namespace {
std::string& log_file() {
  static std::string file = "thelog.log";  // the current directory until log_setname
  return file;
}

std::string prog_dir_find() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  const std::string path(buf, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}
}  // namespace

// Appends one line; errors of open, write and close lose it silently.
static void log_write(const std::string& source, const std::string& message) {
  std::string line;
  if (!source.empty()) {
    line = log_stamp(static_cast<int64_t>(std::time(nullptr))) + ":[" + log_pad(source, 10) +
           "]:";
  }
  line += message;
  line += '\n';
  if (std::FILE* f = std::fopen(log_file().c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

const std::string& prog_dir() {
  static const std::string dir = prog_dir_find();
  return dir;
}

void log_setname(const std::string& name) { log_file() = prog_dir() + name; }

void log_setpath(const std::string& path) { log_file() = path; }

const std::string& log_filename() { return log_file(); }

std::string log_stamp(int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return "00.00.0000-00:00:00";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d-%02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

void log_msg(const std::string& source, const std::string& message, bool fatal) {
  if (fatal) log_fatal(source, message);
  log_write(source, message);
}

void log_fatal(const std::string& source, const std::string& message) {
  log_write(source, message);
  std::fprintf(stderr, "fatal error [%s]: %s (log: %s)\n", source.c_str(), message.c_str(),
               log_file().c_str());
  std::fflush(stderr);
  prog_end(exit_fatal);
}

std::string log_pad(const std::string& s, int32_t n) {
  if (n <= 0 || s.size() >= static_cast<size_t>(n)) return s;
  return s + std::string(static_cast<size_t>(n) - s.size(), ' ');
}

std::string lng_lookup(const std::string& key) {
  for (const lngtyp& l : lng_table) {
    if (l.key == key) return l.text;
  }
  return key;
}
