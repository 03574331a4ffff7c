// catalogue/catalogue_sqlite.cpp - the SQLite catalogue. The systems and
// stars tables hold every column; the bodies' generated values go to the
// table body_rows, and the view bodies adds the columns read from them
// (type and composition names, units, flags), so the file keeps each value
// once. The dice go to a table of their own, only when asked for. Rows come
// packed from the workers (cat_pack_rows) and are bound cell by cell to
// prepared statements, in one transaction, the indexes kept as they come.
#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_out.h"
#include "generation/star_names.h"

namespace {

// The tables the writer inserts into, in the order of cat_pack_rows' output
// (systems, stars, bodies, dice) and then meta.
enum stored_table : int32_t { st_systems = 0, st_stars = 1, st_bodies = 2, st_dice = 3, st_meta = 4, st_count = 5 };

// Rows inserted by one statement: a statement's run has a fixed cost (its
// cursors opened and closed, its halt) that a batch shares.
constexpr int32_t batch_rows = 16;

// The layout a file of today is written in (meta key schema_version);
// files without that row are of layout 1: bodies a table of every column,
// the dice among them.
constexpr int32_t layout_version = 2;

}  // namespace

struct cat_sqlite {
  sqlite3* db = nullptr;
  bool dice = false;
  sqlite3_stmt* insert[st_count]{};
  sqlite3_stmt* insert_batch[st_count]{};  // batch_rows rows a statement (the data tables)
  int32_t width[st_count]{};               // columns bound per row
  std::string scratch[4];     // a group's packed rows when the worker did not pack them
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

std::string sql_text(const char* text) {
  std::string out = "'";
  for (const char* p = text; *p; ++p) out += *p == '\'' ? std::string("''") : std::string(1, *p);
  return out + "'";
}

// A real as SQL gives it back bit for bit: m / 10^k of two whole numbers
// is the division rounded once, as the literal m·10^-k is in C++.
std::string sql_real(double v) {
  for (int32_t k = 0; k <= 15; ++k) {
    const double scale = std::pow(10.0, k), m = v * scale;
    if (m == std::floor(m) && std::fabs(m) < 1e15 && m / scale == v)
      return "(" + std::to_string(static_cast<long long>(m)) + ".0 / " +
             std::to_string(static_cast<long long>(scale)) + ".0)";
  }
  return "NULL";  // no such value in the tables below
}

template <int32_t lo, int32_t hi>
std::string sql_names(const char* column, const rarr<const char*, lo, hi>& names) {
  std::string out = std::string("CASE ") + column;
  for (int32_t v = lo; v <= hi; ++v) out += " WHEN " + std::to_string(v) + " THEN " + sql_text(names[v]);
  return out + " ELSE '' END";
}

std::string flag_bit(int32_t n) { return "(flags >> " + std::to_string(n - 1) + ") & 1"; }

// The columns of bodies the view computes, as catalogue_rows makes them.
struct view_column {
  const char* name;
  std::string sql;
};

const std::vector<view_column>& view_columns() {
  static const std::vector<view_column> cols = [] {
    const std::string belt = "typ BETWEEN " + std::to_string(wt_nickel_iron) + " AND " + std::to_string(wt_icy);
    std::string width = "CASE WHEN " + belt + " THEN CASE diam";
    for (int32_t d = 1; d <= 11; ++d) width += " WHEN " + std::to_string(d) + " THEN " + sql_real(belt_width[d]);
    width += " END END";
    return std::vector<view_column>{
        {"kind", "CASE WHEN moon > 0 THEN 'moon' WHEN " + belt + " THEN 'belt' ELSE 'planet' END"},
        {"type_name", sql_names("typ", type_names)},
        {"comp_name", sql_names("comp", comp_names)},
        {"atm_name", sql_names("atmcls", atm_names)},
        {"water_name", sql_names("wkind", water_names)},
        {"dens_earth", "dens / 10.0"},
        {"ecc_real", "ecc / 1000.0"},
        {"orbit_au", "orbit / 10.0"},
        {"orbm_km", "orbm / 1000.0"},
        {"orbk_km", "orbk * 1000"},
        {"belt_width_au", width},
        {"icy_core", flag_bit(wf_icy_core)},
        {"tidal_lock", flag_bit(wf_tidal_lock)},
        {"tainted_water", flag_bit(wf_tainted_water)},
    };
  }();
  return cols;
}

const view_column* computed(const char* name) {
  for (const view_column& v : view_columns())
    if (std::strcmp(v.name, name) == 0) return &v;
  return nullptr;
}

// The columns a data table stores: every column but those the view computes
// and the dice.
bool stored(int32_t table, const cat_column& col) {
  return table != ct_bodies || (!computed(col.name) && std::strcmp(col.name, "dice") != 0);
}

uint64_t stored_mask(int32_t table) {
  uint64_t mask = 0;
  const std::vector<cat_column>& cols = cat_table_def(table).columns;
  for (size_t i = 0; i < cols.size(); ++i)
    if (stored(table, cols[i])) mask |= uint64_t{1} << i;
  return mask;
}

const uint64_t* stored_masks() {
  static const uint64_t masks[3] = {stored_mask(ct_systems), stored_mask(ct_stars), stored_mask(ct_bodies)};
  return masks;
}

const char* stored_name(int32_t table) { return table == ct_bodies ? "body_rows" : cat_table_def(table).name; }

std::vector<std::string> stored_columns(int32_t table) {
  std::vector<std::string> out;
  for (const cat_column& col : cat_table_def(table).columns)
    if (stored(table, col)) out.push_back(col.name);
  return out;
}

std::string create_sql(int32_t table) {
  const cat_table& t = cat_table_def(table);
  std::string sql = std::string("CREATE TABLE ") + stored_name(table) + " (";
  for (const cat_column& col : t.columns)
    if (stored(table, col)) sql += std::string(col.name) + " " + col.type + ", ";
  return sql + "PRIMARY KEY (" + t.key + ")) WITHOUT ROWID";
}

// The view bodies: the columns of the table bodies of layout 1, in order.
std::string view_sql(bool dice) {
  std::string sql = "CREATE VIEW bodies AS SELECT ";
  bool first = true;
  for (const cat_column& col : cat_table_def(ct_bodies).columns) {
    std::string expr;
    if (const view_column* v = computed(col.name)) expr = v->sql + " AS " + col.name;
    else if (std::strcmp(col.name, "dice") != 0) expr = col.name;
    else if (dice)
      expr = "(SELECT d.dice FROM dice d WHERE d.code = b.code AND d.pln = b.pln AND d.moon = b.moon) AS dice";
    else continue;
    sql += (first ? "" : ", ") + expr;
    first = false;
  }
  return sql + " FROM body_rows b";
}

std::string insert_sql(const char* table, size_t width, int32_t rows = 1) {
  std::string row = "(";
  for (size_t i = 0; i < width; ++i) row += i ? ", ?" : "?";
  row += ")";
  std::string sql = std::string("INSERT INTO ") + table + " VALUES ";
  for (int32_t r = 0; r < rows; ++r) sql += (r ? ", " : "") + row;
  return sql;
}

bool step(cat_sqlite* c, sqlite3_stmt* st, std::string* reason) {
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE ? true : sql_failed(c, reason);
}

// The packed cells (cat_pack_rows) of a table, read a cell at a time.
struct cell_reader {
  const char* p;
  const char* end;

  // Skips a cell; false at the end.
  bool skip() {
    if (p >= end) return false;
    const char tag = *p++;
    if (tag == cat_cell_int || tag == cat_cell_real) {
      p += 8;
    } else if (tag == cat_cell_text) {
      uint32_t n;
      std::memcpy(&n, p, sizeof n);
      p += sizeof n + n;
    }
    return true;
  }

  void bind(sqlite3_stmt* st, int k) {
    const char tag = *p++;
    if (tag == cat_cell_int || tag == cat_cell_real) {
      int64_t i;
      double r;
      std::memcpy(tag == cat_cell_int ? static_cast<void*>(&i) : static_cast<void*>(&r), p, 8);
      p += 8;
      if (tag == cat_cell_int) sqlite3_bind_int64(st, k, i);
      else sqlite3_bind_double(st, k, r);
    } else if (tag == cat_cell_text) {
      uint32_t n;
      std::memcpy(&n, p, sizeof n);
      p += sizeof n;
      sqlite3_bind_text(st, k, p, static_cast<int>(n), SQLITE_STATIC);
      p += n;
    } else {
      sqlite3_bind_null(st, k);
    }
  }
};

// Binds packed cells and inserts the rows, batch_rows at a time where the
// table has a batch statement, in the order they were packed.
bool insert_packed(cat_sqlite* c, int32_t table, const std::string& cells, std::string* reason) {
  const int32_t width = c->width[table];
  cell_reader count{cells.data(), cells.data() + cells.size()};
  int64_t n = 0;
  while (count.skip()) ++n;
  int64_t rows = n / width;
  cell_reader in{cells.data(), cells.data() + cells.size()};
  while (rows > 0) {
    const bool batch = c->insert_batch[table] && rows >= batch_rows;
    sqlite3_stmt* st = batch ? c->insert_batch[table] : c->insert[table];
    const int32_t cols = width * (batch ? batch_rows : 1);
    for (int32_t k = 1; k <= cols; ++k) in.bind(st, k);
    if (!step(c, st, reason)) return false;
    rows -= batch ? batch_rows : 1;
  }
  return true;
}

}  // namespace

cat_sqlite* cat_sqlite_open(const std::string& path, bool with_dice, std::string* reason) {
  // SQLite counts its allocations under a global mutex unless told not to,
  // before it is first used in the process.
  static const bool no_memstatus = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)no_memstatus;
  auto* c = new cat_sqlite;
  c->dice = with_dice;
  // One thread at a time uses the connection: no locking inside SQLite.
  if (sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    *reason = std::string("SQLite: ") + (c->db ? sqlite3_errmsg(c->db) : "cannot open") + ": " + path;
    cat_sqlite_close(c);
    return nullptr;
  }
  // The file is a temporary until renamed: no journal is needed to keep it
  // whole, a failure discards it.
  bool ok = exec(c, "PRAGMA page_size=16384; PRAGMA cache_size=-65536; PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY; BEGIN", reason);
  std::vector<std::string> tables;
  for (int32_t t = 0; t < 3; ++t) tables.push_back(create_sql(t));
  if (with_dice)
    tables.push_back("CREATE TABLE dice (code TEXT, pln INTEGER, moon INTEGER, dice TEXT, PRIMARY KEY (code, pln, moon)) WITHOUT ROWID");
  tables.push_back("CREATE TABLE meta (key TEXT, value TEXT, PRIMARY KEY (key)) WITHOUT ROWID");
  tables.push_back(view_sql(with_dice));
  // The indexes grow with the rows, on the writer's thread while the workers
  // generate, rather than in a pass of their own at the end.
  for (int32_t t = 0; t < 3; ++t) {
    const cat_table& def = cat_table_def(t);
    int32_t n = 0;
    for (const char* cols : def.indexes)
      tables.push_back(std::string("CREATE INDEX ") + def.name + "_" + std::to_string(++n) + " ON " +
                       stored_name(t) + " (" + cols + ")");
  }
  for (const std::string& sql : tables) ok = ok && exec(c, sql, reason);
  for (int32_t t = 0; ok && t < st_count; ++t) {
    if (t == st_dice && !with_dice) continue;
    c->width[t] = t < 3 ? static_cast<int32_t>(stored_columns(t).size()) : t == st_dice ? 4 : 2;
    const char* name = t < 3 ? stored_name(t) : t == st_dice ? "dice" : "meta";
    ok = sqlite3_prepare_v2(c->db, insert_sql(name, static_cast<size_t>(c->width[t])).c_str(), -1, &c->insert[t],
                            nullptr) == SQLITE_OK ||
         sql_failed(c, reason);
    if (ok && t < st_meta)
      ok = sqlite3_prepare_v2(c->db, insert_sql(name, static_cast<size_t>(c->width[t]), batch_rows).c_str(), -1,
                              &c->insert_batch[t], nullptr) == SQLITE_OK ||
           sql_failed(c, reason);
  }
  if (!ok) {
    cat_sqlite_close(c);
    return nullptr;
  }
  return c;
}

void cat_prepare_sqlite(cat_group* g) {
  for (cat_system& s : g->systems) {
    cat_pack_rows(s, stored_masks(), false, g->text);
    s.plns = aprec();  // the rows hold what the writer needs
    s.display_names = {};
  }
  g->prepared = true;
}

void cat_prepare_sqlite_dice(cat_group* g) {
  for (cat_system& s : g->systems) {
    cat_pack_rows(s, stored_masks(), true, g->text);
    s.plns = aprec();
    s.display_names = {};
  }
  g->prepared = true;
}

bool cat_sqlite_group(cat_sqlite* c, const cat_group& g, std::string* reason) {
  const std::string* text = g.text;
  if (!g.prepared) {
    for (std::string& t : c->scratch) t.clear();
    for (const cat_system& s : g.systems) cat_pack_rows(s, stored_masks(), c->dice, c->scratch);
    text = c->scratch;
  }
  for (int32_t t = 0; t < (c->dice ? 4 : 3); ++t)
    if (!insert_packed(c, t, text[t], reason)) return false;
  return true;
}

bool cat_sqlite_finish(cat_sqlite* c, const cat_meta& m, std::string* reason, const std::atomic<bool>* stop) {
  // Asked every few thousand steps of SQLite's machine: an index build of a
  // large region takes many seconds, and an interrupt should end it.
  if (stop)
    sqlite3_progress_handler(c->db, 10000, [](void* flag) {
      return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
    }, const_cast<std::atomic<bool>*>(stop));
  std::vector<cat_row> meta = cat_meta_rows(m);
  meta.push_back(meta.front());
  meta.back()[0].t = "schema_version";
  meta.back()[1].t = std::to_string(layout_version);
  sqlite3_stmt* st = c->insert[st_meta];
  for (const cat_row& row : meta) {
    sqlite3_bind_text(st, 1, row[0].t.data(), static_cast<int>(row[0].t.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, row[1].t.data(), static_cast<int>(row[1].t.size()), SQLITE_STATIC);
    if (!step(c, st, reason)) return false;
  }
  return exec(c, "COMMIT", reason);
}

namespace {

// The layout of a catalogue file: its schema_version row, 1 without one.
int32_t file_layout(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int32_t v = 1;
  if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'schema_version'", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(st, 0);
    v = text ? std::atoi(reinterpret_cast<const char*>(text)) : 0;
  }
  sqlite3_finalize(st);
  return v;
}

}  // namespace

bool cat_sqlite_append(cat_sqlite* c, const std::string& path, std::string* reason) {
  sqlite3* src = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  const int32_t layout = ok ? file_layout(src) : 0;
  if (ok && (layout < 1 || layout > layout_version)) {
    *reason = path + ": a catalogue of layout " + std::to_string(layout) + ", which this kesh (layout " +
              std::to_string(layout_version) + ") cannot read";
    sqlite3_close(src);
    return false;
  }
  // Layout 1 kept every body column in the table bodies: the stored ones are
  // taken from it by name (its dice stay behind).
  for (int32_t t = 0; ok && t < 3; ++t) {
    const std::vector<std::string> cols = stored_columns(t);
    sqlite3_stmt* sel = nullptr;
    std::string sql = "SELECT ";
    for (size_t i = 0; i < cols.size(); ++i) sql += (i ? ", " : "") + cols[i];
    sql += std::string(" FROM ") + (t == ct_bodies && layout == 1 ? "bodies" : stored_name(t));
    ok = sqlite3_prepare_v2(src, sql.c_str(), -1, &sel, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(sel)) == SQLITE_ROW) {
      sqlite3_stmt* st = c->insert[t];
      for (int k = 0; k < static_cast<int>(cols.size()); ++k)
        sqlite3_bind_value(st, k + 1, sqlite3_column_value(sel, k));
      if (!step(c, st, reason)) {
        sqlite3_finalize(sel);
        sqlite3_close(src);
        return false;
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
  for (sqlite3_stmt*& st : c->insert_batch) {
    sqlite3_finalize(st);
    st = nullptr;
  }
  sqlite3_close(c->db);
  delete c;
}
