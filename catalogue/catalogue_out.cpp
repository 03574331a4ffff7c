// catalogue/catalogue_out.cpp - the temporary beside the target, its rename,
// and the JSONL writer (one canonical system text a line).
#include "catalogue/catalogue_out.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/direct_out.h"
#include "base/outfile.h"
#include "catalogue/catalogue.h"

// The handles of the one format cat_out_open chose: a FILE for JSONL written in place, a
// descriptor fed by the direct writer for JSONL into its temporary, or the SQLite or CSV writer.
// Only a successful cat_out_commit sets committed, and that keeps the destructor from removing
// anything.
struct cat_out_state {
  FILE* jsonl = nullptr;  // JSONL into a device or a FIFO
  int jsonl_fd = -1;      // JSONL into its temporary, written direct
  f_direct_out direct;
  cat_sqlite* db = nullptr;
  cat_csv* csv = nullptr;
  bool committed = false;
};

namespace {

std::string sys_reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

void remove_temp(cat_out* o) {
  f_temp_drop(o->temp);
  o->temp.clear();
}

// Closes whatever is open and nulls each handle. fail, the destructor and cat_out_discard can
// therefore all call it on the same state without closing a handle twice.
void close_writers(cat_out_state* st) {
  if (st->jsonl) std::fclose(st->jsonl);
  st->jsonl = nullptr;
  f_direct_free(&st->direct);  // its thread first: it may be writing to the file
  if (st->jsonl_fd >= 0) ::close(st->jsonl_fd);
  st->jsonl_fd = -1;
  cat_sqlite_close(st->db);
  st->db = nullptr;
  cat_csv_close(st->csv);
  st->csv = nullptr;
}

// Flushes a finished temporary file to disk (SQLite writes it unsynced).
bool sync_file(const std::string& path, std::string* reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  // errno is read right after fsync or a failed open, before close can overwrite it; when open
  // fails, the reason carries open's error.
  const int err = errno;
  if (fd >= 0) ::close(fd);
  if (!ok) *reason = sys_reason(path, err);
  return ok;
}

// Always returns false, so a failing step can end with return fail(o); afterwards every handle is
// closed and the temporary is dropped.
bool fail(cat_out* o) {
  close_writers(o->st.get());
  remove_temp(o);
  return false;
}

}  // namespace

cat_out::cat_out() = default;

// st is null when cat_out_open was never called. After a commit nothing is touched, since the
// temporary has become the target.
cat_out::~cat_out() {
  if (st && !st->committed) {
    close_writers(st.get());
    remove_temp(this);
  }
}

bool cat_format_parse(const std::string& text, cat_format* f) {
  if (text == "sqlite") *f = cat_format::sqlite;
  else if (text == "jsonl") *f = cat_format::jsonl;
  else if (text == "csv") *f = cat_format::csv;
  else return false;
  return true;
}

// The order matters. The link test looks at the target as named, before f_out_resolve follows
// links. The exists test then sees the resolved path, and an existing CSV directory must pass
// cat_csv_replaceable before anything is created.
bool cat_out_open(cat_out* o, cat_format f, const std::string& target, bool force) {
  o->format = f;
  o->target = target;
  o->st = std::make_unique<cat_out_state>();
  const bool dir = f == cat_format::csv;
  struct stat st {};
  if (o->own && ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    o->reason = target + ": a link, which is never followed here";
    return false;
  }
  f_out_target t;
  // Writing into a device or FIFO as it is is allowed only for JSONL, and only when the target is
  // not one the program keeps for itself.
  if (f_out_resolve(target, dir, f == cat_format::jsonl && !o->own, &t, &o->reason) != 0) return false;
  o->path = t.path;
  if (t.exists && !force) {
    o->reason = target + ": exists (use --force to replace it)";
    return false;
  }
  if (dir && t.exists && !cat_csv_replaceable(t.path, &o->reason)) return false;
  // JSONL into a device or FIFO goes straight there through stdio; o->temp stays empty, so commit
  // has nothing to rename.
  if (t.kind == fo_in_place) {
    o->in_place = true;
    o->st->jsonl = std::fopen(t.path.c_str(), "wb");
    if (!o->st->jsonl) o->reason = sys_reason(target, errno);
    return o->st->jsonl != nullptr;
  }
  int fd = -1;
  if (const int32_t err = f_temp_make(t.path, dir, &o->temp, &fd)) {
    o->reason = sys_reason(target, err);
    return false;
  }
  if (dir) {
    o->st->csv = cat_csv_open(o->temp, &o->reason);
    return o->st->csv ? true : fail(o);
  }
  if (f == cat_format::jsonl) {
    o->st->jsonl_fd = fd;
    // A failed start of the direct writer is reported as out of memory; fail then closes jsonl_fd.
    if (!f_direct_begin(&o->st->direct, fd)) {
      o->reason = sys_reason(o->temp, ENOMEM);
      return fail(o);
    }
    return true;
  }
  close(fd);  // SQLite opens the empty file as a new database
  o->st->db = cat_sqlite_open(o->temp, o->with_dice, &o->reason);
  return o->st->db ? true : fail(o);
}

// Dispatches on whichever handle cat_out_open set, writing one newline after each JSON text. The
// first failed write stops the loop, keeps errno in the reason and goes through fail, so the
// temporary is gone after a false return.
bool cat_out_group(cat_out* o, const cat_group& g) {
  cat_out_state* st = o->st.get();
  bool ok = true;
  if (st->jsonl_fd >= 0) {
    for (const cat_system& s : g.systems) {
      if (!f_direct_add(&st->direct, s.json.data(), s.json.size()) ||
          !f_direct_add(&st->direct, "\n", 1)) {
        o->reason = sys_reason(o->target, errno);
        ok = false;
        break;
      }
    }
  } else if (st->jsonl) {
    for (const cat_system& s : g.systems) {
      if (std::fwrite(s.json.data(), 1, s.json.size(), st->jsonl) != s.json.size() ||
          std::fputc('\n', st->jsonl) == EOF) {
        o->reason = sys_reason(o->target, errno);
        ok = false;
        break;
      }
    }
  } else if (st->db) {
    ok = cat_sqlite_group(st->db, g, &o->reason);
  } else if (st->csv) {
    ok = cat_csv_group(st->csv, g, &o->reason);
  }
  return ok ? true : fail(o);
}

bool cat_out_append(cat_out* o, const std::string& catalogue) {
  cat_out_state* st = o->st.get();
  if (!st->db) {
    o->reason = "only an SQLite catalogue takes the rows of another";
    return fail(o);
  }
  return cat_sqlite_append(st->db, catalogue, &o->reason) ? true : fail(o);
}

bool cat_out_commit(cat_out* o, const cat_meta& m) {
  cat_out_state* st = o->st.get();
  if (st->jsonl_fd >= 0) {
    // The descriptor is taken out of the state first, so that fail's close_writers cannot close it
    // a second time.
    const int fd = st->jsonl_fd;
    st->jsonl_fd = -1;
    // fsync runs only when the direct writer ended well. A close error replaces the reason only
    // when nothing failed before it.
    bool ok = f_direct_end(&st->direct) && ::fsync(fd) == 0;
    int err = errno;
    f_direct_free(&st->direct);
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) {
      o->reason = sys_reason(o->target, err);
      return fail(o);
    }
  } else if (st->jsonl) {
    FILE* f = st->jsonl;
    st->jsonl = nullptr;
    // fsync is skipped for a device or FIFO written in place. The reason keeps fclose's error when
    // all else succeeded, and the earlier error otherwise.
    const bool ok = std::fflush(f) == 0 && (o->in_place || fsync(fileno(f)) == 0);
    const int err = errno;
    if (std::fclose(f) != 0 || !ok) {
      o->reason = sys_reason(o->target, ok ? errno : err);
      return fail(o);
    }
  } else if (st->db) {
    const bool ok = cat_sqlite_finish(st->db, m, &o->reason, o->stop);
    // The connection is closed before the sync, so every page SQLite wrote is in the file that
    // sync_file flushes.
    cat_sqlite_close(st->db);
    st->db = nullptr;
    if (!ok || !sync_file(o->temp, &o->reason)) return fail(o);
  } else if (st->csv) {
    const bool ok = cat_csv_finish(st->csv, m, &o->reason);
    cat_csv_close(st->csv);
    st->csv = nullptr;
    if (!ok) return fail(o);
  }
  // An interrupt seen here still discards the complete temporary, leaving the target as it was.
  if (o->stop && o->stop->load()) {
    o->reason = "interrupted";
    return fail(o);
  }
  // A directory is checked again: a file put in it during the run stays.
  struct stat old {};
  // A successful lstat means something lies at the resolved path; only then is the directory
  // checked again.
  if (o->format == cat_format::csv && ::lstat(o->path.c_str(), &old) == 0 &&
      !cat_csv_replaceable(o->path, &o->reason))
    return fail(o);
  if (!o->in_place) {
    if (const int32_t err = f_temp_commit(o->temp, o->path, o->format == cat_format::csv)) {
      o->reason = sys_reason(o->target, err);
      return fail(o);
    }
  }
  // The temporary is now the target. Its name is cleared so that no later remove_temp names it.
  o->temp.clear();
  st->committed = true;
  return true;
}

void cat_out_discard(cat_out* o) {
  // st is null when cat_out_open was never called; the temporary is removed either way.
  if (o->st) close_writers(o->st.get());
  remove_temp(o);
}
