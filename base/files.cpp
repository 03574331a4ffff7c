// base/files.cpp — file helpers over the C library.
#include "base/files.h"

#include "base/outfile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets the sticky failure mark and answers false, so a caller can end with return f_fail(f).
bool f_fail(filetyp* f) {
  f->ioerr = true;
  return false;
}

// Writes all of data to an open descriptor, then syncs it; 0 or errno.
int32_t f_write_fd(int fd, const uint8_t* data, int64_t size, bool sync) {
  // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
  // interrupted call is retried, and a write of zero bytes answers EIO instead of looping for
  // ever.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    data += n;
    size -= n;
  }
  if (sync && ::fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

int32_t f_open(filetyp* f, const std::string& name, int32_t mode) {
  // Whatever f had open is closed first, so a failed open leaves f closed.
  f_close(f);
  f->ioerr = false;
  // "/a/b" opens "a/b" under the working directory; f_name_of adds the second slash that keeps a
  // path absolute.
  std::string path = (!name.empty() && name[0] == '/') ? name.substr(1) : name;
  if (mode != f_mode_read && mode != f_mode_write) return EINVAL;
  if (path.empty()) return mode == f_mode_read ? f_missing : ENOENT;
  if (mode == f_mode_read) {
    struct stat st {};
    // stat comes first, so that a missing file answers f_missing and a directory is refused before
    // fopen.
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? f_missing : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;  // fopen would "open" a directory
  }
  // errno is cleared so that a failed fopen that sets none is reported as EIO.
  errno = 0;
  f->fp = std::fopen(path.c_str(), mode == f_mode_read ? "rb" : "wb");
  if (!f->fp) {
    int32_t err = errno ? errno : EIO;
    // An errno equal to f_missing is turned into EIO, so 9999 only ever comes from the stat check.
    return err == f_missing ? EIO : err;
  }
  f->writing = mode == f_mode_write;
  return 0;
}

void f_close(filetyp* f) {
  if (f->fp) std::fclose(f->fp);
  f->fp = nullptr;
}

bool f_read(filetyp* f, void* buffer, int64_t count) {
  if (count < 0) return f_fail(f);
  // A read of nothing succeeds only on an open file.
  if (count == 0) return f->fp != nullptr || f_fail(f);
  if (!f->fp || std::fread(buffer, 1, static_cast<size_t>(count), f->fp) != static_cast<size_t>(count)) {
    std::memset(buffer, 0, static_cast<size_t>(count));
    return f_fail(f);
  }
  return true;
}

bool f_write(filetyp* f, const void* buffer, int64_t count) {
  if (count < 0 || !f->fp) return f_fail(f);
  if (count > 0 && std::fwrite(buffer, 1, static_cast<size_t>(count), f->fp) != static_cast<size_t>(count))
    return f_fail(f);
  return true;
}

bool f_seek(filetyp* f, int64_t position) {
  int64_t size = f_size(f);
  // The end itself is allowed, a position past it is not; a closed file fails here because its
  // size is -1.
  if (size < 0 || position < 0 || position > size) return f_fail(f);
  if (fseeko(f->fp, static_cast<off_t>(position), SEEK_SET) != 0) return f_fail(f);
  return true;
}

int64_t f_pos(const filetyp* f) {
  if (!f->fp) return -1;
  return static_cast<int64_t>(ftello(f->fp));
}

bool f_eof(const filetyp* f) {
  if (!f->fp) return true;
  int64_t pos = f_pos(f), size = f_size(f);
  // The position is compared with the size that fstat reports, so this is true right at the end,
  // before any read has failed.
  return pos < 0 || size < 0 || pos >= size;
}

int64_t f_size(const filetyp* f) {
  if (!f->fp) return -1;
  if (f->writing) std::fflush(f->fp);  // buffered bytes count
  struct stat st {};
  if (fstat(fileno(f->fp), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool f_read_file(const std::string& name, std::vector<uint8_t>* data) {
  data->clear();
  filetyp f;
  if (f_open(&f, name, f_mode_read) != 0) return false;
  int64_t size = f_size(&f);
  // Files above INT32_MAX bytes or of unknown size are refused before any memory is taken.
  bool ok = size >= 0 && size <= INT32_MAX;
  if (ok) {
    data->resize(static_cast<size_t>(size));
    ok = f_read(&f, data->data(), size);
  }
  f_close(&f);
  if (!ok) data->clear();
  return ok;
}

std::string f_name_of(const std::string& path) {
  // "/tmp/x" becomes "//tmp/x", which f_open strips back to "/tmp/x".
  return (!path.empty() && path[0] == '/') ? "/" + path : path;
}

int32_t f_read_own(const std::string& path, int64_t max_bytes, std::string* text) {
  text->clear();
  // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO from blocking the open; the
  // fstat check then refuses anything that is not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  // The checks go in order: a fstat error, then not a regular file (EINVAL), then larger than
  // max_bytes (EFBIG).
  int32_t err = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : st.st_size > max_bytes ? EFBIG : 0;
  if (err == 0) {
    text->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text->size()) {
      const ssize_t n = ::read(fd, text->data() + got, text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err = n < 0 ? errno : EIO;  // shorter than it was: changed under us
        break;
      }
      got += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  if (err != 0) text->clear();
  return err;
}

int32_t f_write_whole(const std::string& path, const void* data, int64_t size, bool own) {
  std::string reason;
  f_out_target t;
  struct stat st {};
  // With own, the link is checked with lstat before the path is resolved, so it answers ELOOP
  // instead of being followed.
  if (own && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return ELOOP;
  if (const int32_t err = f_out_resolve(path, false, !own, &t, &reason)) return err;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // A target that is written in place gets no temporary and no sync.
  if (t.kind == fo_in_place) {
    const int fd = ::open(t.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int32_t err = f_write_fd(fd, bytes, size, false);
    // A close error is reported only when the write itself succeeded, so the first error is the
    // one answered.
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
  }
  std::string tmp;
  int fd = -1;
  if (const int32_t err = f_temp_make(t.path, false, &tmp, &fd)) return err;
  int32_t err = f_write_fd(fd, bytes, size, true);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) err = f_temp_commit(tmp, t.path, false);
  // On any failure, whether in the write, the close or the commit, the temporary is removed and
  // the target is left as it was.
  if (err != 0) f_temp_drop(tmp);
  return err;
}
