// base/direct_out.cpp - aligned chunks written with O_DIRECT (or buffered)
// by a thread of their own, two buffers taking turns.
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

// Writes len bytes of buffer b at the file's end; 0 or the errno. A direct
// write the file system refuses (or a short one, after which the offsets
// are no longer aligned) goes on buffered.
int write_buffer(f_direct_out* o, const char* b, size_t len) {
  const int64_t from = o->written;
  while (o->sent < len) {
    const ssize_t k = ::write(o->fd, b + o->sent, len - o->sent);
    if (k < 0) {
      if (errno == EINTR) continue;
      if (errno == EINVAL && o->direct && direct_off(o)) continue;
      return errno;
    }
    if (k == 0) return EIO;
    o->sent += static_cast<size_t>(k);
    o->written += k;
    if (o->sent < len && o->direct && !direct_off(o)) return errno;
  }
  o->sent = 0;
  if (!o->direct)  // start the disk on it; an error shows at the fsync
    ::sync_file_range(o->fd, from, o->written - from, SYNC_FILE_RANGE_WRITE);
  return 0;
}

void io_main(f_direct_out* o) {
  std::unique_lock<std::mutex> lk(o->m);
  for (;;) {
    o->cv.wait(lk, [o] { return o->quit || o->pending >= 0; });
    if (o->pending < 0) return;  // quit with nothing left
    const char* b = o->buf[o->pending];
    const size_t len = o->pending_len;
    lk.unlock();
    int err = write_buffer(o, b, len);
    if (err == 0 && o->written - o->synced >= f_direct_sync_every) {
      if (::fdatasync(o->fd) == 0) o->synced = o->written;
      else err = errno;
    }
    lk.lock();
    if (err != 0 && o->err == 0) o->err = err;
    o->pending = -1;
    o->cv.notify_all();
  }
}

// Waits until the writing thread has no buffer; false (errno set) when a write failed.
bool wait_idle(f_direct_out* o, std::unique_lock<std::mutex>& lk) {
  o->cv.wait(lk, [o] { return o->pending < 0; });
  if (o->err == 0) return true;
  errno = o->err;
  return false;
}

void stop_io(f_direct_out* o) {
  if (!o->io.joinable()) return;
  {
    std::lock_guard<std::mutex> lk(o->m);
    o->quit = true;
  }
  o->cv.notify_all();
  o->io.join();
}

}  // namespace

bool f_direct_begin(f_direct_out* o, int fd, bool direct) {
  o->fd = fd;
  o->cur = 0;
  o->used = o->sent = 0;
  o->written = o->synced = 0;
  o->pending = -1;
  o->quit = false;
  o->err = 0;
  o->cap = f_direct_chunk;
  for (char*& b : o->buf) {
    void* mem = nullptr;
    if (posix_memalign(&mem, f_direct_align, o->cap) != 0) return false;
    b = static_cast<char*>(mem);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  o->direct = direct && flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
  o->io = std::thread(io_main, o);
  return true;
}

bool f_direct_add(f_direct_out* o, const char* p, size_t n) {
  while (n > 0) {
    const size_t k = n < o->cap - o->used ? n : o->cap - o->used;
    std::memcpy(o->buf[o->cur] + o->used, p, k);
    o->used += k;
    p += k;
    n -= k;
    if (o->used == o->cap) {  // hand the full buffer over, go on in the other
      std::unique_lock<std::mutex> lk(o->m);
      if (!wait_idle(o, lk)) return false;
      o->pending = o->cur;
      o->pending_len = o->used;
      o->cv.notify_all();
      o->cur ^= 1;
      o->used = 0;
    }
  }
  return true;
}

bool f_direct_end(f_direct_out* o) {
  {
    std::unique_lock<std::mutex> lk(o->m);
    if (!wait_idle(o, lk)) return false;
  }
  stop_io(o);
  // The tail need not be a whole block.
  if (o->direct && !direct_off(o)) return false;
  const int err = write_buffer(o, o->buf[o->cur], o->used);
  o->used = 0;
  if (err != 0) errno = err;
  return err == 0;
}

void f_direct_free(f_direct_out* o) {
  stop_io(o);
  for (char*& b : o->buf) {
    std::free(b);
    b = nullptr;
  }
  o->used = o->cap = 0;
}
