// catalogue/catalogue_csv.cpp - the CSV catalogue: a directory with one file
// per table (systems.csv, stars.csv, bodies.csv, meta.csv), a header line
// of column names, RFC 4180 quoting, reals in their shortest round-trip form,
// and kesh's marker file, by which a later run knows it may replace the directory.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "base/direct_out.h"
#include "base/outfile.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_out.h"

struct cat_csv {
  int fd[cat_table_count]{-1, -1, -1, -1};
  f_direct_out out[cat_table_count];  // each table's file, written direct
  std::vector<cat_row> rows[3];
  std::string line;
  std::string* reason = nullptr;  // where the group being written reports
};

namespace {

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

cat_csv* cat_csv_open(const std::string& dir, std::string* reason) {
  auto* c = new cat_csv;
  const std::string marker = dir + "/" + f_dir_marker;
  std::FILE* m = std::fopen(marker.c_str(), "wb");
  const bool marked = m && std::fputs("a CSV catalogue written by kesh-cli\n", m) >= 0;
  if (!m || std::fclose(m) != 0 || !marked) {
    *reason = marker + ": " + std::strerror(errno);
    delete c;
    return nullptr;
  }
  for (int32_t t = 0; t < cat_table_count; ++t) {
    const cat_table& def = cat_table_def(t);
    const std::string path = dir + "/" + def.name + ".csv";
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
  for (const cat_row& row : cat_meta_rows(m))
    if (!write_row(c, ct_meta, row, reason)) return false;
  for (int32_t t = 0; t < cat_table_count; ++t) {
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
  return true;
}

void cat_csv_close(cat_csv* c) {
  if (!c) return;
  for (int32_t t = 0; t < cat_table_count; ++t) {
    f_direct_free(&c->out[t]);  // its thread first: it may be writing to the file
    if (c->fd[t] >= 0) ::close(c->fd[t]);
  }
  delete c;
}
