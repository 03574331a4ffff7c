// base/direct_out.h - a large file written in order without going through
// the page cache (O_DIRECT): the bytes go from aligned buffers straight to
// the disk, so the writing thread spends almost no CPU time on them (a
// buffered write copies every page and books its blocks, as much work as
// making a JSON text). A thread of its own does the writes, one buffer while
// the caller fills the other, and every f_direct_sync_every bytes asks the
// disk to make them durable (fdatasync), so that the fsync before the rename
// finds little left and the writing never waits on the disk. Where the file
// system refuses O_DIRECT, the same calls write through the page cache.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

struct f_direct_out {
  int fd = -1;              // not owned
  bool direct = false;      // O_DIRECT is on
  char* buf[2]{};           // aligned to f_direct_align; the caller fills buf[cur]
  int cur = 0;
  size_t used = 0, cap = 0;
  int64_t written = 0;      // bytes in the file
  int64_t synced = 0;       // bytes made durable
  // The writing thread and what it is given.
  std::thread io;
  std::mutex m;
  std::condition_variable cv;
  int pending = -1;         // the buffer being written, -1 none
  size_t pending_len = 0;
  size_t sent = 0;          // bytes of it already written
  bool quit = false;
  int err = 0;              // errno of the first failure
};

constexpr size_t f_direct_align = 4096;             // the largest logical block size in use
constexpr size_t f_direct_chunk = size_t{4} << 20;   // bytes a write hands over
constexpr int64_t f_direct_sync_every = int64_t{16} << 20;

// Starts writing at the start of the empty file `fd` (open for writing),
// direct when `direct` and the file system allows it, else buffered.
// False when the buffers cannot be had.
bool f_direct_begin(f_direct_out* o, int fd, bool direct = true);
// Appends bytes; false (errno set) once a write has failed.
bool f_direct_add(f_direct_out* o, const char* p, size_t n);
// Writes what is left (the tail through the page cache) and ends the
// writing thread; the caller then syncs and closes the file. False (errno
// set) on a write error.
bool f_direct_end(f_direct_out* o);
// Ends the writing thread and frees the buffers (also after a failure).
void f_direct_free(f_direct_out* o);
