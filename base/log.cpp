// base/log.cpp - the log file, opened, appended to and closed for every line
// so that nothing is lost when the program ends right after.
#include "base/log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "base/shutdown.h"

const std::vector<lngtyp> lng_table;

namespace {
std::string& log_file() {
  static std::string file = "thelog.log";  // the current directory until log_setname
  return file;
}

// The bare name the program gave its log; empty until log_setname. Only a
// named log moves to the state directory.
std::string& log_name() {
  static std::string name;
  return name;
}

bool append_line(const std::string& path, const std::string& line) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  return std::fclose(f) == 0 && written;
}

// Creates every missing directory of path (which ends in "/"), private to the user.
void make_dirs(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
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

// Appends one line. A named log that cannot be written beside the program
// (installed in a system directory, say) moves to the state directory for the
// rest of the run; when that fails too the line is lost silently.
static void log_write(const std::string& source, const std::string& message) {
  std::string line;
  if (!source.empty()) {
    line = log_stamp(static_cast<int64_t>(std::time(nullptr))) + ":[" + log_pad(source, 10) +
           "]:";
  }
  line += message;
  line += '\n';
  if (append_line(log_file(), line) || log_name().empty()) return;
  const std::string dir = log_state_dir();
  if (dir.empty() || log_file() == dir + log_name()) return;
  make_dirs(dir);
  if (append_line(dir + log_name(), line)) log_file() = dir + log_name();
}

const std::string& prog_dir() {
  static const std::string dir = prog_dir_find();
  return dir;
}

void log_setname(const std::string& name) {
  log_file() = prog_dir() + name;
  const size_t slash = name.rfind('/');
  log_name() = slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string log_state_dir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/kesh/";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/kesh/";
  return "";
}

void log_setpath(const std::string& path) {
  log_file() = path;
  log_name().clear();  // a path as it stands does not move
}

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

log_fault_hook_fn log_fault_hook = nullptr;

void log_fatal(const std::string& source, const std::string& message) {
  if (log_fault_hook) {
    log_fault_hook(source, message);
    std::abort();  // a hook that returned broke its contract
  }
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

std::string lng_lookup(const std::string& key, const std::vector<lngtyp>& table) {
  for (const lngtyp& l : table) {
    if (l.key == key) return l.text;
  }
  return key;
}
