// catalogue/catalogue_sqlite.cpp - the SQLite catalogue: one table per data
// table of catalogue_rows, filled in one transaction through prepared
// statements; indexes and the meta rows at the end.
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_out.h"

struct cat_sqlite {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert[cat_table_count]{};
  std::vector<cat_row> rows[3];
  std::string* reason = nullptr;  // where the group being written reports
};

namespace {

bool sql_failed(cat_sqlite* c, std::string* reason) {
  const int last = errno;  // the failed call's, when SQLite kept none of its own
  const int code = sqlite3_extended_errcode(c->db);
  *reason = std::string("SQLite: ") + sqlite3_errmsg(c->db);
  if ((code & 0xff) == SQLITE_FULL) *reason += " (disk full)";
  // An I/O error says why through the system's error number (a file-size
  // limit gives "File too large").
  const int sys = sqlite3_system_errno(c->db) != 0 ? sqlite3_system_errno(c->db) : last;
  if ((code & 0xff) == SQLITE_IOERR && sys != 0) *reason += std::string(" (") + std::strerror(sys) + ")";
  return false;
}

bool exec(cat_sqlite* c, const std::string& sql, std::string* reason) {
  return sqlite3_exec(c->db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
             ? true
             : sql_failed(c, reason);
}

std::string create_sql(const cat_table& t) {
  std::string sql = std::string("CREATE TABLE ") + t.name + " (";
  for (const cat_column& col : t.columns) sql += std::string(col.name) + " " + col.type + ", ";
  return sql + "PRIMARY KEY (" + t.key + ")) WITHOUT ROWID";
}

std::string insert_sql(const cat_table& t) {
  std::string sql = std::string("INSERT INTO ") + t.name + " VALUES (";
  for (size_t i = 0; i < t.columns.size(); ++i) sql += i ? ", ?" : "?";
  return sql + ")";
}

bool insert(cat_sqlite* c, int32_t table, const cat_row& row, std::string* reason) {
  sqlite3_stmt* st = c->insert[table];
  for (size_t i = 0; i < row.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    const cat_value& v = row[i];
    switch (v.kind) {
      case cat_value::null_v: sqlite3_bind_null(st, k); break;
      case cat_value::int_v: sqlite3_bind_int64(st, k, v.i); break;
      case cat_value::real_v: sqlite3_bind_double(st, k, v.r); break;
      case cat_value::text_v:
        sqlite3_bind_text(st, k, v.t.data(), static_cast<int>(v.t.size()), SQLITE_STATIC);
        break;
    }
  }
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE ? true : sql_failed(c, reason);
}

}  // namespace

cat_sqlite* cat_sqlite_open(const std::string& path, std::string* reason) {
  auto* c = new cat_sqlite;
  // One thread at a time uses the connection: no locking inside SQLite.
  if (sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    *reason = std::string("SQLite: ") + (c->db ? sqlite3_errmsg(c->db) : "cannot open") + ": " + path;
    cat_sqlite_close(c);
    return nullptr;
  }
  // The file is a temporary until renamed: no journal is needed to keep it
  // whole, a failure discards it.
  bool ok = exec(c, "PRAGMA page_size=16384; PRAGMA cache_size=-65536; PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", reason);
  for (int32_t t = 0; ok && t < cat_table_count; ++t) {
    const cat_table& def = cat_table_def(t);
    ok = exec(c, create_sql(def), reason) &&
         (sqlite3_prepare_v2(c->db, insert_sql(def).c_str(), -1, &c->insert[t], nullptr) ==
              SQLITE_OK ||
          sql_failed(c, reason));
  }
  if (!ok) {
    cat_sqlite_close(c);
    return nullptr;
  }
  return c;
}

bool cat_sqlite_group(cat_sqlite* c, const cat_group& g, std::string* reason) {
  if (g.prepared) {
    for (int32_t t = 0; t < 3; ++t)
      for (const cat_row& row : g.rows[t])
        if (!insert(c, t, row, reason)) return false;
    return true;
  }
  c->reason = reason;
  return cat_group_rows(g, c->rows, [](void* ctx, int32_t t, const cat_row& row) {
    auto* db = static_cast<cat_sqlite*>(ctx);
    return insert(db, t, row, db->reason);
  }, c);
}

bool cat_sqlite_finish(cat_sqlite* c, const cat_meta& m, std::string* reason, const std::atomic<bool>* stop) {
  // Asked every few thousand steps of SQLite's machine: an index build of a
  // large region takes many seconds, and an interrupt should end it.
  if (stop)
    sqlite3_progress_handler(c->db, 10000, [](void* flag) {
      return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
    }, const_cast<std::atomic<bool>*>(stop));
  for (const cat_row& row : cat_meta_rows(m))
    if (!insert(c, ct_meta, row, reason)) return false;
  for (int32_t t = 0; t < cat_table_count; ++t) {
    const cat_table& def = cat_table_def(t);
    int32_t n = 0;
    for (const char* cols : def.indexes) {
      const std::string sql = std::string("CREATE INDEX ") + def.name + "_" + std::to_string(++n) +
                              " ON " + def.name + " (" + cols + ")";
      if (!exec(c, sql, reason)) return false;
    }
  }
  return exec(c, "COMMIT", reason);
}

bool cat_sqlite_append(cat_sqlite* c, const std::string& path, std::string* reason) {
  sqlite3* src = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  for (int32_t t = 0; ok && t < cat_table_count; ++t) {
    if (t == ct_meta) continue;  // the shard's own meta rows stay behind
    const cat_table& def = cat_table_def(t);
    sqlite3_stmt* sel = nullptr;
    std::string sql = "SELECT ";
    for (size_t i = 0; i < def.columns.size(); ++i) sql += (i ? ", " : "") + std::string(def.columns[i].name);
    sql += std::string(" FROM ") + def.name;
    ok = sqlite3_prepare_v2(src, sql.c_str(), -1, &sel, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(sel)) == SQLITE_ROW) {
      sqlite3_stmt* st = c->insert[t];
      for (int k = 0; k < static_cast<int>(def.columns.size()); ++k)
        sqlite3_bind_value(st, k + 1, sqlite3_column_value(sel, k));
      const int irc = sqlite3_step(st);
      sqlite3_reset(st);
      if (irc != SQLITE_DONE) {
        sqlite3_finalize(sel);
        sqlite3_close(src);
        return sql_failed(c, reason);
      }
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(sel);
  }
  if (!ok) *reason = "SQLite: " + path + ": " + (src ? sqlite3_errmsg(src) : "cannot open");
  sqlite3_close(src);
  return ok;
}

bool cat_sqlite_counts(const std::string& path, std::vector<std::pair<std::string, int64_t>>* per_node,
                       std::string* reason) {
  per_node->clear();
  sqlite3* src = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  // A systems row names its node and index in its code; a star or body row
  // belongs to a systems row, and each system has the stars and bodies it says.
  const char* const checks[] = {
      "SELECT COUNT(*) FROM systems WHERE code IS NOT node || 'x' || idx",
      "SELECT COUNT(*) FROM stars WHERE code NOT IN (SELECT code FROM systems)",
      "SELECT COUNT(*) FROM bodies WHERE code NOT IN (SELECT code FROM systems)",
      "SELECT COUNT(*) FROM systems s WHERE nstars IS NOT (SELECT COUNT(*) FROM stars t WHERE t.code = s.code)",
      "SELECT COUNT(*) FROM systems s WHERE pmcnt IS NOT (SELECT COUNT(*) FROM bodies b WHERE b.code = s.code)",
  };
  for (const char* sql : checks) {
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(src, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    const int64_t bad = ok ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (ok && bad != 0) {
      *reason = path + ": " + std::to_string(bad) + " rows disagree (" + sql + ")";
      sqlite3_close(src);
      return false;
    }
  }
  sqlite3_stmt* st = nullptr;
  ok = ok && sqlite3_prepare_v2(src, "SELECT node, COUNT(*) FROM systems GROUP BY node ORDER BY node", -1, &st,
                                nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(st, 0);
    per_node->emplace_back(text ? reinterpret_cast<const char*>(text) : "", sqlite3_column_int64(st, 1));
  }
  ok = ok && rc == SQLITE_DONE;
  sqlite3_finalize(st);
  if (!ok) *reason = "SQLite: " + path + ": " + (src ? sqlite3_errmsg(src) : "cannot open");
  sqlite3_close(src);
  return ok;
}

void cat_sqlite_close(cat_sqlite* c) {
  if (!c) return;
  for (sqlite3_stmt*& st : c->insert) {
    sqlite3_finalize(st);
    st = nullptr;
  }
  sqlite3_close(c->db);
  delete c;
}
