// base/outfile.cpp - output targets, temporaries beside them, the rename.
#include "base/outfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// temp_parse looks for the last occurrence of this tag, so a target name that itself contains the
// tag still parses.
constexpr const char* temp_tag = ".kesh-tmp-";

// The live temporaries of this process. A signal handler reads this table,
// so it is plain memory: a slot is claimed by a compare-exchange, its name
// written, then marked ready; a handler removes only ready slots. (The one
// piece of global state here: a signal cannot be handed a record.)
constexpr int32_t temp_slots = 32;
// A handler reads path only after seeing state 2. The store of 2 comes after the copy, so a ready
// slot always holds a complete name.
struct temp_slot {
  std::atomic<int32_t> state{0};  // 0 free, 1 being written, 2 ready
  // For a directory, the handler unlinks the files kesh is known to put inside and then calls
  // rmdir.
  bool dir = false;
  char path[PATH_MAX]{};
};
// When all 32 slots are taken, slot_add records nothing. That temporary is then left for a later
// f_temp_clean.
temp_slot g_temps[temp_slots];

// A name of PATH_MAX bytes or more cannot fit in a slot and is not recorded. The compare-exchange
// from 0 to 1 lets only one thread claim a given slot.
void slot_add(const std::string& path, bool dir) {
  if (path.size() >= PATH_MAX) return;
  for (temp_slot& s : g_temps) {
    int32_t want = 0;
    if (!s.state.compare_exchange_strong(want, 1)) continue;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    s.dir = dir;
    s.state.store(2);
    return;
  }
}

// Every ready slot holding this path is freed. The name is cleared before the state returns to 0.
void slot_remove(const std::string& path) {
  for (temp_slot& s : g_temps)
    if (s.state.load() == 2 && path == s.path) {
      s.path[0] = 0;
      s.state.store(0);
    }
}

// The start time of a process in clock ticks since boot, or -1 when it does
// not run (/proc/<pid>/stat, field 22; the name in field 2 may hold spaces).
int64_t start_ticks(long pid) {
  // Fields are counted from the last ')' because the command name may contain spaces or ')'. The
  // loop reads fields 3 to 22, so field holds field 22 when it ends.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!in || !std::getline(in, text)) return -1;
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 1));
  std::string field;
  for (int32_t i = 3; i <= 22; ++i)
    if (!(rest >> field)) return -1;
  return std::strtoll(field.c_str(), nullptr, 10);
}

// Read once per run, so every temporary name made by this process carries the same start value.
int64_t own_ticks() {
  static const int64_t ticks = start_ticks(static_cast<long>(::getpid()));
  return ticks;
}

// For example, "a/b" gives "a", "/x" gives "/", and "x" gives ".".
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Parses "<anything>.kesh-tmp-<pid>-<start>-<n>" into pid and start.
bool temp_parse(const std::string& name, long* pid, int64_t* start) {
  // A name must start with '.' and have something before the tag. ".out.csv.kesh-tmp-123-4567-0"
  // gives pid 123 and start 4567.
  if (name.empty() || name[0] != '.') return false;
  const size_t at = name.rfind(temp_tag);
  if (at == std::string::npos || at == 0) return false;
  const std::string tail = name.substr(at + std::strlen(temp_tag));
  int64_t parts[3];
  size_t pos = 0;
  for (int32_t i = 0; i < 3; ++i) {
    size_t end = pos;
    while (end < tail.size() && tail[end] >= '0' && tail[end] <= '9') ++end;
    // At most 18 digits keeps the value within the range of strtoll.
    if (end == pos || end - pos > 18) return false;
    parts[i] = std::strtoll(tail.substr(pos, end - pos).c_str(), nullptr, 10);
    if (i < 2 && (end >= tail.size() || tail[end] != '-')) return false;
    // The counter must end the name, so a file with anything after the counter is not taken for a
    // temporary.
    if (i == 2 && end != tail.size()) return false;
    pos = end + 1;
  }
  *pid = static_cast<long>(parts[0]);
  *start = parts[1];
  return true;
}

// The default action is restored and the signal raised again, so the process still ends with that
// signal's own status.
extern "C" void on_end_signal(int sig) {
  f_temp_remove_all();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

int32_t f_out_resolve(const std::string& path, bool dir_format, bool in_place_ok,
                      f_out_target* t, std::string* reason) {
  auto refuse = [&](int32_t err, const std::string& why) {
    *reason = why;
    return err;
  };
  if (path.empty()) return refuse(ENOENT, "no output path");
  std::string cur = path;
  struct stat st {};
  // Links are followed one hop at a time with lstat. When lstat reports ENOENT, the path is absent
  // or a dangling link, and the name reached so far becomes the file to create.
  for (int32_t hops = 0;; ++hops) {
    if (::lstat(cur.c_str(), &st) != 0) {
      if (errno != ENOENT) return refuse(errno, cur + ": " + std::strerror(errno));
      t->path = cur;
      t->kind = fo_replace;
      t->exists = false;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (hops >= 40) return refuse(ELOOP, path + ": " + std::strerror(ELOOP));
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(cur.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return refuse(errno, cur + ": " + std::strerror(errno));
    const std::string link(buf.data(), static_cast<size_t>(n));
    // A relative link is resolved against the folder of the link that holds it. When cur has no
    // folder part, the link text is used as it stands.
    cur = (link[0] == '/' || cur.find('/') == std::string::npos) ? link : folder_of(cur) + "/" + link;
  }
  t->path = cur;
  t->exists = true;
  const std::string named = cur == path ? "'" + path + "'" : "'" + path + "' (a link to '" + cur + "')";
  if (S_ISREG(st.st_mode)) {
    if (dir_format) return refuse(ENOTDIR, named + " is a file, not a directory");
    t->kind = fo_replace;
    return 0;
  }
  if (S_ISDIR(st.st_mode)) {
    if (!dir_format) return refuse(EISDIR, named + " is a directory");
    t->kind = fo_replace;
    return 0;
  }
  // A device or FIFO cannot be renamed over. It is written directly, and only when the caller
  // accepts that and the format is a single file.
  if ((S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) && in_place_ok && !dir_format) {
    t->kind = fo_in_place;
    return 0;
  }
  const char* what = S_ISCHR(st.st_mode)    ? "a device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "not a regular file";
  return refuse(EINVAL, named + " is " + what + ", which this output does not replace");
}

// Stale temporaries are cleaned first, so an interrupted earlier run does not leave them to pile
// up.
int32_t f_temp_make(const std::string& target, bool dir, std::string* temp, int* fd) {
  *fd = -1;
  const std::string folder = folder_of(target);
  f_temp_clean(folder);
  // A long name is cut so that the temporary's name stays within NAME_MAX.
  std::string base = base_of(target).substr(0, 160);
  const std::string stem = folder + "/." + base + temp_tag + std::to_string(::getpid()) + "-" +
                           std::to_string(own_ticks()) + "-";
  // O_EXCL and mkdir both fail on a name that already exists, so the next counter is tried. After
  // 1000 taken names, EEXIST is returned.
  for (int32_t n = 0; n < 1000; ++n) {
    const std::string name = stem + std::to_string(n);
    if (dir) {
      if (::mkdir(name.c_str(), 0777) != 0) {
        if (errno == EEXIST) continue;
        return errno;
      }
    } else {
      *fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (*fd < 0) {
        if (errno == EEXIST) continue;
        return errno;
      }
    }
    *temp = name;
    // The temporary is recorded only once it exists, so the signal handler removes only what this
    // process made.
    slot_add(name, dir);
    return 0;
  }
  return EEXIST;
}

int32_t f_sync_dir_of(const std::string& path) {
  const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // An fsync that fails with EINVAL, meaning the directory does not support it, is treated as
  // success.
  int32_t err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return err;
}

int32_t f_temp_commit(const std::string& temp, const std::string& target, bool dir) {
  struct stat st {};
  // rename cannot replace a directory that holds files, so an existing target directory is swapped
  // instead of overwritten.
  if (dir && ::lstat(target.c_str(), &st) == 0) {
    // Old and new change places in one step; the old one then has the
    // temporary's name and goes.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
      return errno;
  } else if (::rename(temp.c_str(), target.c_str()) != 0) {
    return errno;
  }
  // After an exchange, temp names the old directory, so the drop that follows removes the old
  // output. After a rename, nothing is left at temp.
  const int32_t err = f_sync_dir_of(target);
  f_temp_drop(temp);  // nothing, or the old directory
  return err;
}

void f_temp_drop(const std::string& temp) {
  if (temp.empty()) return;
  std::error_code ec;
  // The error_code overload keeps remove_all from throwing. A temporary that is already gone is
  // simply forgotten.
  std::filesystem::remove_all(temp, ec);
  slot_remove(temp);
}

bool f_temp_named(const std::string& name) {
  long pid = 0;
  int64_t start = 0;
  return temp_parse(name, &pid, &start);
}

int32_t f_temp_clean(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  // Names are collected first and removed only after the directory is closed, so removal does not
  // disturb the directory read.
  while (const dirent* e = ::readdir(d)) {
    long pid = 0;
    int64_t start = 0;
    if (!temp_parse(e->d_name, &pid, &start)) continue;
    // Alive: the process with that pid started at that time.
    if (pid > 0 && start_ticks(pid) == start) continue;
    stale.push_back(dir + "/" + e->d_name);
  }
  ::closedir(d);
  int32_t n = 0;
  for (const std::string& p : stale) {
    std::error_code ec;
    if (std::filesystem::remove_all(p, ec) > 0) ++n;
  }
  return n;
}

// Only slots marked ready are touched, and slots are not freed here.
void f_temp_remove_all() {
  for (temp_slot& s : g_temps) {
    if (s.state.load() != 2) continue;
    if (s.dir) {
      // Async-signal-safe: the files kesh puts in a directory output by name.
      static const char* const inside[] = {"systems.csv", "stars.csv", "bodies.csv", "meta.csv",
                                           f_dir_marker};
      char name[PATH_MAX];
      for (const char* f : inside)
        if (std::strlen(s.path) + std::strlen(f) + 2 < sizeof name) {
          std::strcpy(name, s.path);
          std::strcat(name, "/");
          std::strcat(name, f);
          ::unlink(name);
        }
      ::rmdir(s.path);
    } else {
      ::unlink(s.path);
    }
  }
}

void f_out_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_end_signal;
  sigemptyset(&sa.sa_mask);
  // The flags are left at zero, and each of the three signals runs on_end_signal.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  ::sigaction(SIGXFSZ, &ign, nullptr);
}
