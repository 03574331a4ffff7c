// catalogue/catalogue_out.cpp - the temporary beside the target, its rename,
// and the JSONL writer (one canonical system text a line).
#include "catalogue/catalogue_out.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "catalogue/catalogue.h"

namespace fs = std::filesystem;

struct cat_out_state {
  FILE* jsonl = nullptr;
  cat_sqlite* db = nullptr;
  cat_csv* csv = nullptr;
  bool committed = false;
};

namespace {

std::string sys_reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// mkstemp and mkdtemp make private files; the catalogue gets the usual
// permissions of a new file or directory.
mode_t usual_mode(mode_t full) {
  const mode_t mask = umask(0);
  umask(mask);
  return full & ~mask;
}

// "<dir>/.<name>.XXXXXX": hidden, in the target's directory so the rename
// stays on one file system.
std::string temp_template(const std::string& target) {
  fs::path p(target);
  fs::path dir = p.parent_path();
  std::string name = p.filename().string();
  return (dir / ("." + name + ".XXXXXX")).string();
}

void remove_temp(cat_out* o) {
  if (o->temp.empty()) return;
  std::error_code ec;
  fs::remove_all(o->temp, ec);
  o->temp.clear();
}

void close_writers(cat_out_state* st) {
  if (st->jsonl) std::fclose(st->jsonl);
  st->jsonl = nullptr;
  cat_sqlite_close(st->db);
  st->db = nullptr;
  cat_csv_close(st->csv);
  st->csv = nullptr;
}

// Moves the finished temporary to the target; an existing target (allowed by
// force) is replaced: a file by rename, a directory by moving it aside first.
bool move_into_place(cat_out* o) {
  std::error_code ec;
  const bool is_dir = o->format == cat_format::csv;
  const fs::file_status old = fs::symlink_status(o->target, ec);
  if (fs::exists(old) && (is_dir || fs::is_directory(old))) {
    if (!is_dir || !fs::is_directory(old)) {
      o->reason = o->target + ": exists and is not a " + (is_dir ? "directory" : "file");
      return false;
    }
    const std::string aside = o->temp + ".old";
    if (std::rename(o->target.c_str(), aside.c_str()) != 0) {
      o->reason = sys_reason(o->target, errno);
      return false;
    }
    if (std::rename(o->temp.c_str(), o->target.c_str()) != 0) {
      o->reason = sys_reason(o->target, errno);
      std::rename(aside.c_str(), o->target.c_str());
      return false;
    }
    fs::remove_all(aside, ec);
    return true;
  }
  if (std::rename(o->temp.c_str(), o->target.c_str()) != 0) {
    o->reason = sys_reason(o->target, errno);
    return false;
  }
  return true;
}

bool fail(cat_out* o) {
  close_writers(o->st.get());
  remove_temp(o);
  return false;
}

}  // namespace

cat_out::cat_out() = default;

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

bool cat_out_open(cat_out* o, cat_format f, const std::string& target, bool force) {
  o->format = f;
  o->target = target;
  o->st = std::make_unique<cat_out_state>();
  std::error_code ec;
  if (target.empty()) {
    o->reason = "no output path";
    return false;
  }
  if (fs::exists(fs::symlink_status(target, ec)) && !force) {
    o->reason = target + ": exists (use --force to replace it)";
    return false;
  }
  std::string tmpl = temp_template(target);
  if (f == cat_format::csv) {
    if (!mkdtemp(tmpl.data())) {
      o->reason = sys_reason(target, errno);
      return false;
    }
    o->temp = tmpl;
    chmod(o->temp.c_str(), usual_mode(0777));
    o->st->csv = cat_csv_open(o->temp, &o->reason);
    return o->st->csv ? true : fail(o);
  }
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    o->reason = sys_reason(target, errno);
    return false;
  }
  o->temp = tmpl;
  fchmod(fd, usual_mode(0666));
  if (f == cat_format::jsonl) {
    o->st->jsonl = fdopen(fd, "wb");
    if (!o->st->jsonl) {
      o->reason = sys_reason(o->temp, errno);
      close(fd);
      return fail(o);
    }
    return true;
  }
  close(fd);  // SQLite opens the empty file as a new database
  o->st->db = cat_sqlite_open(o->temp, &o->reason);
  return o->st->db ? true : fail(o);
}

bool cat_out_group(cat_out* o, const cat_group& g) {
  cat_out_state* st = o->st.get();
  bool ok = true;
  if (st->jsonl) {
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
  if (st->jsonl) {
    FILE* f = st->jsonl;
    st->jsonl = nullptr;
    const bool ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    const int err = errno;
    if (std::fclose(f) != 0 || !ok) {
      o->reason = sys_reason(o->target, ok ? errno : err);
      return fail(o);
    }
  } else if (st->db) {
    const bool ok = cat_sqlite_finish(st->db, m, &o->reason);
    cat_sqlite_close(st->db);
    st->db = nullptr;
    if (!ok) return fail(o);
  } else if (st->csv) {
    const bool ok = cat_csv_finish(st->csv, m, &o->reason);
    cat_csv_close(st->csv);
    st->csv = nullptr;
    if (!ok) return fail(o);
  }
  if (!move_into_place(o)) return fail(o);
  o->temp.clear();
  st->committed = true;
  return true;
}

void cat_out_discard(cat_out* o) {
  if (o->st) close_writers(o->st.get());
  remove_temp(o);
}
