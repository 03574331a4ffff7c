// search/near_runs.cpp - near items to and from a temporary file.
#include "search/near_runs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <queue>

namespace {

// Each read while merging asks for this much, or for a whole field when one is larger, but never
// past the run's end; one such buffer is held per run.
constexpr size_t read_buffer = 32 * 1024;  // per run while merging

void put(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

// A text is a uint32 length in the machine's byte order, then its bytes, with no terminator.
void put_text(std::string& out, const std::string& t) {
  const auto n = static_cast<uint32_t>(t.size());
  put(out, &n, sizeof n);
  out += t;
}

// One record: dist, pos, nstars, primary, habitable, code, worlds, their types.
void encode(std::string& out, const near_item& it) {
  // Fields are written raw in the machine's own layout, in the order run_reader::next reads them
  // back, so writer and reader must change together.
  put(out, &it.dist, sizeof it.dist);
  put(out, &it.pos.x, sizeof(double));
  put(out, &it.pos.y, sizeof(double));
  put(out, &it.pos.z, sizeof(double));
  const uint8_t b[3] = {it.nstars, it.primary, static_cast<uint8_t>(it.habitable)};
  put(out, b, sizeof b);
  put_text(out, it.code);
  const auto n = static_cast<uint32_t>(it.worlds.size());
  put(out, &n, sizeof n);
  for (const std::string& w : it.worlds) put_text(out, w);
  put_text(out, std::string(it.world_types.begin(), it.world_types.end()));
}

// O_TMPFILE makes a file with no name in the directory; where that is refused, a named file is
// made and unlinked at once, so either way the data lives only as long as the descriptor. `reason`
// is set only on failure.
int open_temp(std::string* reason) {
  const char* env = std::getenv("TMPDIR");
  const std::string dir = env && *env ? env : "/tmp";
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string name = dir + "/.kesh-near-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) *reason = dir + ": cannot hold the search's temporary file: " + std::strerror(errno);
  return fd;
}

// A run read back through a small buffer.
struct run_reader {
  int fd;
  int64_t pos, end;
  std::string buf;
  size_t at = 0;
  bool failed = false;

  // Makes at least `need` unread bytes contiguous: the consumed prefix is dropped, then pread at
  // this run's own offset appends more, so the runs sharing one descriptor never disturb each
  // other. With 3 bytes unread and need 8, up to 32768 are read. It returns false without `failed`
  // only when the run holds no more bytes.
  bool fill(size_t need) {
    if (buf.size() - at >= need) return true;
    buf.erase(0, at);
    at = 0;
    while (buf.size() < need) {
      const int64_t want = std::min<int64_t>(end - pos, static_cast<int64_t>(std::max(need, read_buffer)));
      if (want <= 0) return false;
      const size_t old = buf.size();
      buf.resize(old + static_cast<size_t>(want));
      const ssize_t n = ::pread(fd, buf.data() + old, static_cast<size_t>(want), pos);
      if (n <= 0) {
        buf.resize(old);
        if (n < 0 && errno == EINTR) continue;
        failed = true;
        return false;
      }
      buf.resize(old + static_cast<size_t>(n));
      pos += n;
    }
    return true;
  }
  bool get(void* p, size_t n) {
    if (!fill(n)) return false;
    std::memcpy(p, buf.data() + at, n);
    at += n;
    return true;
  }
  bool get_text(std::string* t) {
    uint32_t n = 0;
    // fill(n) after the length puts the whole text in the buffer, so it is copied in one piece.
    if (!get(&n, sizeof n) || !fill(n)) return false;
    t->assign(buf.data() + at, n);
    at += n;
    return true;
  }
  // The next item; false at the end of the run (or on failure).
  bool next(near_item* it) {
    // A clean end only when every byte of the run has been consumed; a record cut short counts as
    // a failure.
    if (at == buf.size() && pos >= end) return false;
    uint8_t b[3] = {};
    uint32_t n = 0;
    bool ok = get(&it->dist, sizeof it->dist) && get(&it->pos.x, sizeof(double)) &&
              get(&it->pos.y, sizeof(double)) && get(&it->pos.z, sizeof(double)) && get(b, sizeof b) &&
              get_text(&it->code) && get(&n, sizeof n);
    it->worlds.resize(ok ? n : 0);
    for (uint32_t i = 0; ok && i < n; ++i) ok = get_text(&it->worlds[i]);
    std::string types;
    ok = ok && get_text(&types);
    it->world_types.assign(types.begin(), types.end());
    if (!ok) {
      failed = true;  // a run always ends on a record's end
      return false;
    }
    it->nstars = b[0];
    it->primary = b[1];
    it->habitable = b[2] != 0;
    return true;
  }
};

}  // namespace

bool near_item_before(const near_item& a, const near_item& b) {
  if (a.dist != b.dist) return a.dist < b.dist;
  return a.code < b.code;
}

// Records are encoded into a chunk flushed at 1 MiB and once more after the last item; the extra
// pass (i == size) does the final flush. An empty vector still adds an empty run. A zero-byte
// write is reported as ENOSPC.
bool near_runs_add(near_runs* r, const std::vector<near_item>& sorted, std::string* reason) {
  if (r->fd < 0 && (r->fd = open_temp(reason)) < 0) return false;
  const int64_t begin = r->end;
  std::string chunk;
  for (size_t i = 0; i <= sorted.size(); ++i) {
    if (i < sorted.size()) encode(chunk, sorted[i]);
    if (chunk.size() < (1u << 20) && i < sorted.size()) continue;
    size_t done = 0;
    while (done < chunk.size()) {
      const ssize_t n = ::pwrite(r->fd, chunk.data() + done, chunk.size() - done, r->end);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *reason = std::string("the search's temporary file: ") + std::strerror(n < 0 ? errno : ENOSPC);
        return false;
      }
      done += static_cast<size_t>(n);
      r->end += n;
    }
    chunk.clear();
  }
  // The run is recorded only after all its bytes are written.
  r->runs.emplace_back(begin, r->end);
  return true;
}

// A k-way merge: each run and `last` keep one head item, and the queue holds source indices
// ordered by their heads.
bool near_runs_merge(near_runs* r, const std::vector<near_item>& last, int64_t limit,
                     bool (*each)(void* ctx, const near_item& it), void* ctx, std::string* reason) {
  std::vector<run_reader> readers;
  readers.reserve(r->runs.size());
  for (const auto& [b, e] : r->runs) readers.push_back(run_reader{r->fd, b, e, {}, 0, false});
  // The head of each source; source readers.size() is `last`.
  const size_t mem = readers.size();
  std::vector<near_item> head(mem + 1);
  size_t last_at = 0;
  auto advance = [&](size_t s) {
    if (s == mem) {
      if (last_at >= last.size()) return false;
      head[s] = last[last_at++];
      return true;
    }
    return readers[s].next(&head[s]);
  };
  // Arguments reversed because priority_queue puts the greatest on top; here the nearest comes
  // first.
  auto after = [&](size_t a, size_t b) { return near_item_before(head[b], head[a]); };
  std::priority_queue<size_t, std::vector<size_t>, decltype(after)> q(after);
  for (size_t s = 0; s <= mem; ++s)
    if (advance(s)) q.push(s);
  int64_t given = 0;
  // A limit of 0 or less gives everything.
  while (!q.empty() && (limit <= 0 || given < limit)) {
    const size_t s = q.top();
    q.pop();
    ++given;
    // Stopping early returns true without checking the readers for failure.
    if (!each(ctx, head[s])) return true;
    if (advance(s)) q.push(s);
  }
  // A reader that fails simply stops yielding, so failures are only reported here, after the items
  // it did give.
  for (const run_reader& rd : readers)
    if (rd.failed) {
      *reason = "the search's temporary file cannot be read back";
      return false;
    }
  return true;
}

// Resets every field, so the same near_runs can be added to again.
void near_runs_close(near_runs* r) {
  if (r->fd >= 0) ::close(r->fd);
  r->fd = -1;
  r->runs.clear();
  r->end = 0;
}
