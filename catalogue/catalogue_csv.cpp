// catalogue/catalogue_csv.cpp - the CSV catalogue: a directory with one file
// per table (systems.csv, stars.csv, bodies.csv, meta.csv), a header line
// of column names, RFC 4180 quoting, reals in their shortest round-trip form,
// and kesh's marker file, written last, listing each file with its size and
// time: a later run replaces the directory only while it holds just those.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "base/direct_out.h"
#include "base/files.h"
#include "base/outfile.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_out.h"

// Each table's descriptor starts at -1, so cat_csv_close closes only the files that were opened;
// `rows` is scratch for the three row tables that cat_group_rows fills, `line` is reused for every
// row, and `reason` is set by cat_csv_group because its row callback gets only this record.
struct cat_csv {
  int fd[cat_table_count]{-1, -1, -1, -1};
  f_direct_out out[cat_table_count];  // each table's file, written direct
  std::vector<cat_row> rows[3];
  std::string line;
  std::string* reason = nullptr;  // where the group being written reports
  std::string dir;
};

namespace {

// A null cell stays empty; to_chars with no format gives the shortest text that reads back as the
// same value, and 40 bytes holds any int64 or double in that form.
void append_cell(std::string& line, const cat_value& v) {
  char buf[40];
  switch (v.kind) {
    case cat_value::null_v: break;
    case cat_value::int_v: {
      auto res = std::to_chars(buf, buf + sizeof buf, v.i);
      line.append(buf, res.ptr);
      break;
    }
    case cat_value::real_v: {
      auto res = std::to_chars(buf, buf + sizeof buf, v.r);
      line.append(buf, res.ptr);
      break;
    }
    case cat_value::text_v:
      // Text is quoted only when it holds a comma, quote, CR or LF, and each quote inside is
      // doubled: a"b becomes "a""b".
      if (v.t.find_first_of(",\"\r\n") == std::string::npos) {
        line += v.t;
      } else {
        line += '"';
        for (char ch : v.t) {
          if (ch == '"') line += '"';
          line += ch;
        }
        line += '"';
      }
      break;
  }
}

void append_row(std::string& out, const cat_row& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    if (i) out += ',';
    append_cell(out, row[i]);
  }
  // Each record ends in CR LF, as RFC 4180 has it.
  out += "\r\n";
}

bool write_text(cat_csv* c, int32_t table, const std::string& text, std::string* reason) {
  if (!f_direct_add(&c->out[table], text.data(), text.size())) {
    *reason = std::string("CSV: ") + std::strerror(errno);
    return false;
  }
  return true;
}

cat_row cat_header_row(int32_t table) {
  cat_row header;
  for (const cat_column& col : cat_table_def(table).columns) {
    cat_value v;
    v.kind = cat_value::text_v;
    v.t = col.name;
    header.push_back(v);
  }
  return header;
}

bool write_row(cat_csv* c, int32_t table, const cat_row& row, std::string* reason) {
  // The shared line buffer is cleared and refilled, so a row costs no new allocation once it has
  // grown.
  c->line.clear();
  append_row(c->line, row);
  return write_text(c, table, c->line, reason);
}

}  // namespace

std::string cat_csv_line(const cat_row& row) {
  std::string line;
  append_row(line, row);
  return line;
}

std::string cat_csv_header(int32_t table) { return cat_csv_line(cat_header_row(table)); }

namespace {

constexpr const char* marker_title = "a CSV catalogue written by kesh-cli; the files it made:";

// A file as the marker lists it: "<name> <size> <mtime s>.<mtime ns>"; "" when
// it is not a regular file (a link is not followed).
std::string listed_as(const std::string& dir, const std::string& name) {
  struct stat st {};
  // lstat, so a link is listed as nothing rather than as its target; the nanosecond part of the
  // time makes a rewrite of the same size show as a change.
  if (::lstat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return name + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

bool csv_named(const std::string& name) {
  for (int32_t t = 0; t < cat_table_count; ++t)
    if (name == std::string(cat_table_def(t).name) + ".csv") return true;
  return false;
}

// The marker, written last: it lists each table's file as it was left.
bool write_marker(const std::string& dir, std::string* reason) {
  std::string text = std::string(marker_title) + "\n";
  for (int32_t t = 0; t < cat_table_count; ++t) {
    const std::string line = listed_as(dir, std::string(cat_table_def(t).name) + ".csv");
    // A table file that is gone or is not a regular file fails the marker, so no marker lists
    // fewer files than the tables.
    if (line.empty()) {
      *reason = dir + ": a table's file went missing";
      return false;
    }
    text += line + "\n";
  }
  const std::string marker = dir + "/" + f_dir_marker;
  // O_EXCL makes the open fail when a marker already exists.
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
  // errno is kept before close so that the close cannot replace the cause of a failed write or
  // fsync.
  const int err = errno;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) *reason = marker + ": " + std::strerror(err);
  return ok;
}

}  // namespace

bool cat_csv_replaceable(const std::string& dir, std::string* reason) {
  const std::string refused = dir + ": a directory that kesh did not write";
  std::string text;
  // Up to 64 KiB of the marker is read; an unreadable or absent marker refuses the directory.
  if (f_read_own(dir + "/" + f_dir_marker, 1 << 16, &text) != 0) {
    *reason = refused + " (no " + f_dir_marker + " in it) is never replaced";
    return false;
  }
  std::istringstream in(text);
  std::string line;
  std::set<std::string> listed;
  if (!std::getline(in, line) || line != marker_title) {
    *reason = refused + " (its " + f_dir_marker + " lists no files) is never replaced";
    return false;
  }
  while (std::getline(in, line)) {
    const std::string name = line.substr(0, line.find(' '));
    // Each listed line must name a table file, appear once, and still match the file's current
    // name, size and time; a file changed after the run differs in size or time and is refused.
    if (!csv_named(name) || !listed.insert(name).second || listed_as(dir, name) != line) {
      *reason = dir + "/" + name + ": not as the kesh run that made the directory left it; the directory is never "
                "replaced";
      return false;
    }
  }
  std::error_code ec;
  // Then every entry of the directory must be the marker or a listed file.
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name != f_dir_marker && !listed.count(name)) {
      *reason = dir + " holds '" + name + "', which kesh did not write there; the directory is never replaced";
      return false;
    }
  }
  // An error while listing refuses as well, with its message as the reason.
  if (ec) *reason = dir + ": " + ec.message();
  return !ec;
}

cat_csv* cat_csv_open(const std::string& dir, std::string* reason) {
  auto* c = new cat_csv;
  c->dir = dir;
  for (int32_t t = 0; t < cat_table_count; ++t) {
    const cat_table& def = cat_table_def(t);
    const std::string path = dir + "/" + def.name + ".csv";
    // Each table's file is truncated and begins with its header row; any failure closes every file
    // opened so far and returns null with the reason set.
    c->fd[t] = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (c->fd[t] < 0) *reason = path + ": " + std::strerror(errno);
    else if (!f_direct_begin(&c->out[t], c->fd[t])) *reason = path + ": " + std::strerror(ENOMEM);
    if (c->fd[t] < 0 || !c->out[t].buf[0] || !c->out[t].buf[1] ||
        !write_row(c, t, cat_header_row(t), reason)) {
      cat_csv_close(c);
      return nullptr;
    }
  }
  return c;
}

// Run on a worker, this renders each system's rows of the three row tables into the group's texts,
// then empties its planets and display names so the queued group holds only text.
void cat_prepare_csv(cat_group* g) {
  std::vector<cat_row> rows[3];
  for (cat_system& s : g->systems) {
    for (std::vector<cat_row>& r : rows) r.clear();
    cat_system_rows(s, rows);
    for (int32_t t = 0; t < 3; ++t)
      for (const cat_row& row : rows[t]) append_row(g->text[t], row);
    s.plns = aprec();  // the text holds what the writer needs
    s.display_names = {};
  }
  g->prepared = true;
}

bool cat_csv_group(cat_csv* c, const cat_group& g, std::string* reason) {
  // A prepared group is written as its ready text; otherwise the rows are built here on the
  // writer's thread.
  if (g.prepared) {
    for (int32_t t = 0; t < 3; ++t)
      if (!write_text(c, t, g.text[t], reason)) return false;
    return true;
  }
  c->reason = reason;
  return cat_group_rows(g, c->rows, [](void* ctx, int32_t t, const cat_row& row) {
    auto* csv = static_cast<cat_csv*>(ctx);
    return write_row(csv, t, row, csv->reason);
  }, c);
}

bool cat_csv_finish(cat_csv* c, const cat_meta& m, std::string* reason) {
  // The meta rows go last into their table, after every group.
  for (const cat_row& row : cat_meta_rows(m))
    if (!write_row(c, ct_meta, row, reason)) return false;
  for (int32_t t = 0; t < cat_table_count; ++t) {
    // Each file is flushed and synced before it is closed, and errno is kept before the free and
    // close that could change it.
    const bool ok = f_direct_end(&c->out[t]) && ::fsync(c->fd[t]) == 0;
    const int err = errno;
    f_direct_free(&c->out[t]);
    const bool closed = ::close(c->fd[t]) == 0;
    c->fd[t] = -1;
    if (!ok || !closed) {
      *reason = std::string("CSV: ") + std::strerror(ok ? errno : err);
      return false;
    }
  }
  // The marker is written only after every table file is complete and closed, so a run that fails
  // earlier leaves no marker.
  return write_marker(c->dir, reason);
}

void cat_csv_close(cat_csv* c) {
  if (!c) return;
  for (int32_t t = 0; t < cat_table_count; ++t) {
    f_direct_free(&c->out[t]);  // its thread first: it may be writing to the file
    if (c->fd[t] >= 0) ::close(c->fd[t]);
  }
  delete c;
}
