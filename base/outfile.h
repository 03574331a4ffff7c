// base/outfile.h - where an output file goes and how it gets there: every
// file kesh writes is made under a temporary name beside its target and
// renamed over it when complete, so that the target holds the old or the new
// bytes at every instant. What is not a regular file is never replaced.
//
// Temporaries are named ".<target name>.kesh-tmp-<pid>-<start>-<n>", with
// <start> the making process's start time (clock ticks since boot): a later
// run in the same folder removes those whose maker no longer runs, and no
// other file. The names of the live ones are kept in a small table so that
// the fatal path and a signal can remove them too.
#pragma once
#include <cstdint>
#include <string>

enum f_out_kind : int32_t {
  fo_replace = 0,   // absent or a regular file (a directory for dir_format): a temporary, then rename
  fo_in_place = 1,  // a character device or a FIFO: written as it is
};

struct f_out_target {
  std::string path;  // the name that gets the bytes: a symbolic link's final target
  f_out_kind kind = fo_replace;
  bool exists = false;  // something lies at path now
};

// Finds where output named `path` goes. Symbolic links are followed (a
// dangling one names the file to create). Refused, with the reason and an
// errno-style code: a directory for a file format (or a file for
// dir_format), a socket, and a device or FIFO unless in_place_ok.
// Answers 0 or the error number.
int32_t f_out_resolve(const std::string& path, bool dir_format, bool in_place_ok,
                      f_out_target* t, std::string* reason);

// Makes a new temporary beside `target` (already resolved): an empty file
// (its descriptor in *fd, open for writing) or, with dir, a directory (*fd
// -1). Stale temporaries of dead processes in that folder are removed
// first. Answers 0 or the error number; the temporary is in *temp.
int32_t f_temp_make(const std::string& target, bool dir, std::string* temp, int* fd);

// Moves a complete temporary over target: rename for a file; for a directory
// an atomic exchange with the old one (which is then removed), or a rename
// when there is none. Then the folder is synced. Answers 0 or the error number;
// on failure the temporary stays for f_temp_drop.
int32_t f_temp_commit(const std::string& temp, const std::string& target, bool dir);
// Removes a temporary (a whole directory for dir) and forgets it.
void f_temp_drop(const std::string& temp);

// True when name (a file name, no folder) has the temporaries' pattern.
bool f_temp_named(const std::string& name);
// Removes the temporaries in dir whose making process no longer runs;
// answers how many went.
int32_t f_temp_clean(const std::string& dir);

// Removes every live temporary of this process; async-signal-safe (for a
// signal handler and the fatal path). Installed for SIGINT, SIGTERM and
// SIGHUP by f_out_signals, which also ignores SIGXFSZ so that passing a
// file-size limit is a failed write rather than death.
void f_temp_remove_all();
void f_out_signals();

// Syncs the folder holding path (the rename in it made durable); 0 or errno.
int32_t f_sync_dir_of(const std::string& path);

// The marker file kesh puts into every directory it writes as one output
// (a CSV catalogue): only a directory holding it is replaced.
constexpr const char* f_dir_marker = ".kesh-output";
