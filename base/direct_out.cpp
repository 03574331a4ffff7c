// base/direct_out.cpp - aligned chunks written with O_DIRECT, or buffered.
#include "base/direct_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool direct_off(f_direct_out* o) {
  const int flags = ::fcntl(o->fd, F_GETFL);
  if (flags < 0 || ::fcntl(o->fd, F_SETFL, flags & ~O_DIRECT) != 0) return false;
  o->direct = false;
  return true;
}

// Writes the buffer out at the file's end; false with errno on failure. A
// direct write the file system refuses (or a short one, after which the
// offsets are no longer aligned) goes on buffered.
bool flush_chunk(f_direct_out* o) {
  const int64_t from = o->written;
  while (o->sent < o->used) {
    const ssize_t k = ::write(o->fd, o->buf + o->sent, o->used - o->sent);
    if (k < 0) {
      if (errno == EINTR) continue;
      if (errno == EINVAL && o->direct && direct_off(o)) continue;
      return false;
    }
    if (k == 0) {
      errno = EIO;
      return false;
    }
    o->sent += static_cast<size_t>(k);
    o->written += k;
    if (o->sent < o->used && o->direct && !direct_off(o)) return false;
  }
  if (!o->direct)  // start the disk on it; an error shows at the fsync
    ::sync_file_range(o->fd, from, o->written - from, SYNC_FILE_RANGE_WRITE);
  o->used = o->sent = 0;
  return true;
}

}  // namespace

bool f_direct_begin(f_direct_out* o, int fd) {
  o->fd = fd;
  o->used = o->sent = 0;
  o->written = 0;
  o->cap = f_direct_chunk;
  void* mem = nullptr;
  if (posix_memalign(&mem, f_direct_align, o->cap) != 0) return false;
  o->buf = static_cast<char*>(mem);
  const int flags = ::fcntl(fd, F_GETFL);
  o->direct = flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
  return true;
}

bool f_direct_add(f_direct_out* o, const char* p, size_t n) {
  while (n > 0) {
    const size_t k = n < o->cap - o->used ? n : o->cap - o->used;
    std::memcpy(o->buf + o->used, p, k);
    o->used += k;
    p += k;
    n -= k;
    if (o->used == o->cap && !flush_chunk(o)) return false;
  }
  return true;
}

bool f_direct_end(f_direct_out* o) {
  if (o->direct && !direct_off(o)) return false;  // the tail need not be a whole block
  return flush_chunk(o);
}

void f_direct_free(f_direct_out* o) {
  std::free(o->buf);
  o->buf = nullptr;
  o->used = o->cap = 0;
}
