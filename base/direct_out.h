// base/direct_out.h - a large file written in order without going through
// the page cache (O_DIRECT): the bytes go from an aligned buffer straight to
// the disk, so the writing thread spends almost no CPU time on them (a
// buffered write copies every page and books its blocks, as much work as
// making a JSON text). Where the file system refuses O_DIRECT, the same
// calls write through the page cache and start each chunk's writing to disk
// at once (sync_file_range), so the final fsync finds little left.
#pragma once
#include <cstddef>
#include <cstdint>

struct f_direct_out {
  int fd = -1;              // not owned
  bool direct = false;      // O_DIRECT is on
  char* buf = nullptr;      // aligned to f_direct_align
  size_t used = 0, cap = 0;
  size_t sent = 0;          // bytes of buf already written
  int64_t written = 0;      // bytes handed to the file
};

constexpr size_t f_direct_align = 4096;            // the largest logical block size in use
constexpr size_t f_direct_chunk = size_t{4} << 20;  // bytes a write hands over

// Starts writing at the start of the empty file `fd` (open for writing).
// False when the buffer cannot be had.
bool f_direct_begin(f_direct_out* o, int fd);
// Appends bytes; false (errno set) on a write error.
bool f_direct_add(f_direct_out* o, const char* p, size_t n);
// Writes what is left (the tail through the page cache); the caller then
// syncs and closes the file. False (errno set) on a write error.
bool f_direct_end(f_direct_out* o);
// Frees the buffer (also after a failure).
void f_direct_free(f_direct_out* o);
