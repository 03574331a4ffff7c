// Region catalogues: the systems of a region each once in the canonical
// order, each equal to `kesh-cli system --json`; the same bytes on any number
// of threads; a region digest that does not depend on how the region is cut;
// the output written whole or not at all.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/cli.h"
#include "base/digest.h"
#include "galaxy/lookup.h"
#include "galaxy/sector.h"
#include "galaxy/setup.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_out.h"
#include "universe/records.h"

namespace fs = std::filesystem;

namespace {

// A level-12 node that took systems over from its ancestors, and a level-11
// node whose depth-1 region holds a few hundred systems.
const std::string leaf_node = "2Abcqc3BO";
const std::string small_top = "2Abcqc3";

struct collected {
  std::vector<cat_group> groups;
};

bool collect_group(void* ctx, const cat_group& g) {
  static_cast<collected*>(ctx)->groups.push_back(g);
  return true;
}

cat_result run(const std::string& node, int32_t depth, int32_t jobs, collected* out,
               bool bodies = false) {
  cat_options opt;
  opt.jobs = jobs;
  opt.bodies = bodies;
  cat_sink sink{out, collect_group};
  return cat_run(node, depth, opt, &sink);
}

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// A scratch directory of the test's own, removed at the end.
struct scratch_dir {
  fs::path dir;
  scratch_dir() {
    dir = fs::temp_directory_path() /
          ("kesh_catalogue_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~scratch_dir() { fs::remove_all(dir); }
  // Nothing but the named entries (no temporary left behind).
  std::set<std::string> entries() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
};

int catalogue(const std::string& node, int32_t depth, cat_format f, const fs::path& out,
              int32_t jobs, bool force, std::string* err_text = nullptr, bool with_dice = false) {
  cli_catalogue_args a;
  a.with_dice = with_dice;
  a.node = node;
  a.depth = depth;
  a.format = f;
  a.out = out.string();
  a.jobs = jobs;
  a.force = force;
  a.quiet = true;
  std::ostringstream o, e;
  const int rc = cli_catalogue(o, e, a);
  if (err_text) *err_text = e.str();
  return rc;
}

// The codes a region must hold, from the sector lists of a fresh universe:
// the node's whole list and the own systems of its descendants.
std::vector<std::string> expected_codes(const std::string& node, int32_t depth) {
  univ_rec u;
  univ_create(&u, 5);
  univ_setgal(&u, 0);
  qtrnode* top = qtr_find(u.curgal, node);
  std::set<std::string> codes;
  std::vector<std::pair<qtrnode*, int32_t>> todo{{top, 0}};
  while (!todo.empty()) {
    auto [n, d] = todo.back();
    todo.pop_back();
    for (int32_t i = 0; i < n->syscnt; ++i)
      if (n == top || n->sys[i].own) codes.insert(n->sys[i].sys->name);
    if (d >= depth) continue;
    qtr_split(n, u.curgal);
    if (n->sub[0])
      for (auto& c : n->sub) todo.push_back({c.get(), d + 1});
  }
  // Canonical order: creating node's name in byte order, then index.
  std::vector<std::string> out(codes.begin(), codes.end());
  auto key = [](const std::string& c) {
    const size_t x = c.rfind('x');
    return std::make_pair(c.substr(0, x), std::stoi(c.substr(x + 1)));
  };
  std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  return out;
}

}  // namespace

TEST(Catalogue, RegionHoldsEachSystemOnceInCanonicalOrder) {
  for (auto [node, depth] : {std::pair<std::string, int32_t>{leaf_node, 0}, {small_top, 1}}) {
    collected c;
    const cat_result r = run(node, depth, 2, &c);
    ASSERT_EQ(r.status, cat_status::done);
    std::vector<std::string> got;
    for (const cat_group& g : c.groups)
      for (const cat_system& s : g.systems) got.push_back(s.code);
    EXPECT_EQ(got, expected_codes(node, depth)) << node << " depth " << depth;
    EXPECT_EQ(r.count, static_cast<int64_t>(got.size()));
  }
}

TEST(Catalogue, JsonlLinesAreTheSystemsOwnJson) {
  scratch_dir tmp;
  const fs::path out = tmp.dir / "leaf.jsonl";
  ASSERT_EQ(catalogue(leaf_node, 0, cat_format::jsonl, out, 2, false), 0);
  std::istringstream lines(read_file(out));
  std::string line;
  int32_t n = 0;
  for (; std::getline(lines, line); ++n) {
    const std::string code = line.substr(9, line.find('"', 9) - 9);  // {"name":"...
    std::ostringstream want, err;
    ASSERT_EQ(cli_system(want, err, code, true), 0) << code;
    EXPECT_EQ(line + "\n", want.str()) << code;
  }
  EXPECT_EQ(n, 54);  // 50 of its own, 4 taken over from ancestors
}

TEST(Catalogue, SameBytesOnAnyNumberOfThreads) {
  scratch_dir tmp;
  for (cat_format f : {cat_format::jsonl, cat_format::sqlite, cat_format::csv}) {
    std::vector<std::string> outs;
    for (int32_t jobs : {1, 2, f == cat_format::jsonl ? 3 : 2}) {
      const fs::path out = tmp.dir / ("j" + std::to_string(jobs));
      ASSERT_EQ(catalogue(small_top, 1, f, out, jobs, false), 0);
      outs.push_back(fs::is_directory(out) ? read_file(out / "bodies.csv") + read_file(out / "meta.csv")
                                           : read_file(out));
      fs::remove_all(out);
    }
    EXPECT_FALSE(outs[0].empty());
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_EQ(outs[0], outs[2]);
  }
}

TEST(Catalogue, DigestIsTheSameHoweverTheRegionIsCut) {
  collected whole;
  const cat_result r = run(small_top, 1, 2, &whole);
  ASSERT_EQ(r.status, cat_status::done);

  // The node alone (its list, ancestors' groups included) and each child
  // alone; a child's region repeats what it took over, so only the child's
  // own group is its share.
  std::vector<std::string> lines;
  collected top;
  ASSERT_EQ(run(small_top, 0, 1, &top).status, cat_status::done);
  for (const cat_group& g : top.groups) lines.push_back(cat_digest_line(g));
  univ_rec u;
  univ_create(&u, 5);
  univ_setgal(&u, 0);
  qtrnode* n = qtr_find(u.curgal, small_top);
  qtr_split(n, u.curgal);
  for (auto& child : n->sub) {
    collected c;
    ASSERT_EQ(run(child->name, 0, 1, &c).status, cat_status::done);
    for (const cat_group& g : c.groups)
      if (g.node == child->name) lines.push_back(cat_digest_line(g));
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& l : lines) all += l;
  EXPECT_EQ(dig_sha256(all), r.digest);

  // And from the JSONL text alone: group the lines by creating node.
  scratch_dir tmp;
  ASSERT_EQ(catalogue(small_top, 1, cat_format::jsonl, tmp.dir / "c.jsonl", 1, false), 0);
  std::map<std::string, std::pair<int32_t, std::string>> by_node;
  std::istringstream text(read_file(tmp.dir / "c.jsonl"));
  std::string line;
  while (std::getline(text, line)) {
    const size_t at = line.find("\"node\":\"") + 8;
    auto& e = by_node[line.substr(at, line.find('"', at) - at)];
    e.first += 1;
    e.second += line + "\n";
  }
  std::string from_text;
  for (const auto& [node, e] : by_node)
    from_text += node + " " + std::to_string(e.first) + " " + dig_sha256(e.second) + "\n";
  EXPECT_EQ(dig_sha256(from_text), r.digest);
}

TEST(Catalogue, SqliteHoldsEveryBodyAndTheMetaRow) {
  scratch_dir tmp;
  const fs::path out = tmp.dir / "leaf.db";
  ASSERT_EQ(catalogue(leaf_node, 0, cat_format::sqlite, out, 2, false), 0);
  collected c;
  const cat_result r = run(leaf_node, 0, 1, &c, true);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(out.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto one = [&](const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    std::string v;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return v;
  };
  EXPECT_EQ(one("SELECT value FROM meta WHERE key='digest'"), r.digest);
  EXPECT_EQ(one("SELECT value FROM meta WHERE key='count'"), "54");
  EXPECT_EQ(one("SELECT COUNT(*) FROM systems"), "54");
  EXPECT_EQ(one("SELECT SUM(pmcnt) FROM systems"), one("SELECT COUNT(*) FROM bodies"));
  EXPECT_EQ(one("SELECT SUM(nstars) FROM systems"), one("SELECT COUNT(*) FROM stars"));
  // Moons hang from an existing planet row of their system.
  EXPECT_EQ(one("SELECT COUNT(*) FROM bodies m WHERE m.moon > 0 AND NOT EXISTS (SELECT 1 FROM "
                "bodies p WHERE p.code = m.code AND p.pln = m.pln AND p.moon = 0)"),
            "0");
  // Reals convert back to the generated values exactly: 32-bit ones to the
  // float, 64-bit ones to the double.
  int32_t checked = 0;
  for (const cat_group& g : c.groups)
    for (const cat_system& s : g.systems)
      for (size_t p = 0; p < s.plns.size(); ++p) {
        const std::string where = " FROM bodies WHERE code='" + s.code + "' AND pln=" +
                                  std::to_string(p) + " AND moon=0";
        EXPECT_EQ(static_cast<float>(std::stod(one("SELECT printf('%!.17g', mass)" + where))),
                  s.plns[p].mass);
        EXPECT_EQ(std::stod(one("SELECT printf('%!.17g', orbm)" + where)), s.plns[p].orbm);
        ++checked;
      }
  EXPECT_GT(checked, 100);
  sqlite3_close(db);
}

namespace {

// Every row of a table of an SQLite file as text, each cell with its type.
std::string table_text(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int k = 0; k < sqlite3_column_count(st); ++k) {
        const auto* text = sqlite3_column_text(st, k);
        out += std::to_string(sqlite3_column_type(st, k)) + ":" +
               (text ? reinterpret_cast<const char*>(text) : "") + "|";
      }
      out += "\n";
    }
  else
    out = std::string("cannot read: ") + (db ? sqlite3_errmsg(db) : "");
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

bool run_sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace

// merge copies the rows of shards of this layout and of the one before
// (bodies a table of every column, no schema_version row) into a file of
// this layout, the same as a catalogue of the region; a file of a later
// layout is refused with the reason.
TEST(Catalogue, AppendTakesShardsOfEitherLayoutAndRefusesALaterOne) {
  scratch_dir tmp;
  const fs::path now = tmp.dir / "now.db", dice = tmp.dir / "dice.db", before = tmp.dir / "before.db";
  ASSERT_EQ(catalogue(leaf_node, 0, cat_format::sqlite, now, 1, false), 0);
  ASSERT_EQ(catalogue(leaf_node, 0, cat_format::sqlite, dice, 1, false, nullptr, true), 0);
  ASSERT_TRUE(run_sql(before, "ATTACH '" + dice.string() + "' AS d; "
                      "CREATE TABLE systems AS SELECT * FROM d.systems; CREATE TABLE stars AS SELECT * FROM d.stars; "
                      "CREATE TABLE bodies AS SELECT * FROM d.bodies; "
                      "CREATE TABLE meta AS SELECT * FROM d.meta WHERE key <> 'schema_version'"));
  const std::string dice_column = table_text(before, "SELECT dice FROM bodies LIMIT 1");
  EXPECT_EQ(std::count(dice_column.begin(), dice_column.end(), ','), 94) << dice_column;
  auto dump = [](const fs::path& f) {
    return table_text(f, "SELECT * FROM systems ORDER BY code") +
           table_text(f, "SELECT * FROM stars ORDER BY code, star") +
           table_text(f, "SELECT * FROM bodies ORDER BY code, pln, moon");
  };
  for (const fs::path& shard : {now, before}) {
    SCOPED_TRACE(shard.filename().string());
    const fs::path merged = tmp.dir / ("merged-" + shard.filename().string());
    cat_out out;
    ASSERT_TRUE(cat_out_open(&out, cat_format::sqlite, merged.string(), false)) << out.reason;
    ASSERT_TRUE(cat_out_append(&out, shard.string())) << out.reason;
    ASSERT_TRUE(cat_out_commit(&out, cat_meta{})) << out.reason;
    EXPECT_EQ(dump(merged), dump(now));
    EXPECT_EQ(table_text(merged, "SELECT value FROM meta WHERE key = 'schema_version'"), "3:2|\n");
  }
  ASSERT_TRUE(run_sql(now, "UPDATE meta SET value = '3' WHERE key = 'schema_version'"));
  cat_out out;
  ASSERT_TRUE(cat_out_open(&out, cat_format::sqlite, (tmp.dir / "later.db").string(), false)) << out.reason;
  EXPECT_FALSE(cat_out_append(&out, now.string()));
  EXPECT_NE(out.reason.find("layout 3"), std::string::npos) << out.reason;
  EXPECT_FALSE(fs::exists(tmp.dir / "later.db"));
}

TEST(Catalogue, OutputIsWrittenWholeOrNotAtAll) {
  scratch_dir tmp;
  const fs::path out = tmp.dir / "c.jsonl";
  { std::ofstream(out) << "keep me\n"; }
  std::string err;
  // An existing target is refused, and left as it was.
  EXPECT_EQ(catalogue(leaf_node, 0, cat_format::jsonl, out, 1, false, &err), 3);
  EXPECT_NE(err.find("--force"), std::string::npos) << err;
  EXPECT_EQ(read_file(out), "keep me\n");
  EXPECT_EQ(tmp.entries(), std::set<std::string>{"c.jsonl"});
  // With --force it is replaced, for a file and for a CSV directory.
  EXPECT_EQ(catalogue(leaf_node, 0, cat_format::jsonl, out, 1, true), 0);
  EXPECT_NE(read_file(out), "keep me\n");
  const fs::path dir = tmp.dir / "csv";
  ASSERT_EQ(catalogue(leaf_node, 0, cat_format::csv, dir, 1, false), 0);
  EXPECT_EQ(catalogue(leaf_node, 0, cat_format::csv, dir, 1, false), 3);
  EXPECT_EQ(catalogue(leaf_node, 0, cat_format::csv, dir, 1, true), 0);
  EXPECT_TRUE(fs::exists(dir / "systems.csv"));
  EXPECT_EQ(tmp.entries(), (std::set<std::string>{"c.jsonl", "csv"}));
  // A path that cannot be written: a reason, status 3, nothing created.
  EXPECT_EQ(catalogue(leaf_node, 0, cat_format::sqlite, tmp.dir / "no" / "such.db", 1, false, &err), 3);
  EXPECT_NE(err.find("such.db"), std::string::npos) << err;
  EXPECT_EQ(catalogue(leaf_node, 0, cat_format::sqlite, out / "under_a_file.db", 1, false), 3);
  EXPECT_EQ(tmp.entries(), (std::set<std::string>{"c.jsonl", "csv"}));
  // A node that names nothing: status 1 before anything is written.
  EXPECT_EQ(catalogue("2Abcqc3BOx4", 0, cat_format::sqlite, tmp.dir / "x.db", 1, false), 1);
  EXPECT_EQ(tmp.entries(), (std::set<std::string>{"c.jsonl", "csv"}));
}

TEST(Catalogue, StopFlagEndsTheRunEarly) {
  std::atomic<bool> stop{true};
  collected c;
  cat_options opt;
  opt.jobs = 2;
  opt.stop = &stop;
  cat_sink sink{&c, collect_group};
  EXPECT_EQ(cat_run(small_top, 1, opt, &sink).status, cat_status::stopped);
}

// The writer runs on a thread of its own: a sink that refuses a group, or
// throws, ends the run with that status and its reason, on any number of
// threads, without waiting for the rest; the progress comes on the calling
// thread and ends at the whole region.
struct refusing_sink {
  int32_t accept = 0;  // groups taken before refusing
  bool throws = false;
  int32_t seen = 0;
};

bool refuse_group(void* ctx, const cat_group&) {
  auto* s = static_cast<refusing_sink*>(ctx);
  if (s->seen++ < s->accept) return true;
  if (s->throws) throw std::runtime_error("sink broke");
  return false;
}

TEST(Catalogue, WriterFailureEndsTheRunWithItsStatus) {
  for (int32_t jobs : {1, 2}) {
    for (bool throws : {false, true}) {
      SCOPED_TRACE(std::to_string(jobs) + (throws ? " jobs, throwing" : " jobs, refusing"));
      refusing_sink rs{3, throws};
      cat_options opt;
      opt.jobs = jobs;
      cat_sink sink{&rs, refuse_group};
      const cat_result r = cat_run(small_top, 1, opt, &sink);
      EXPECT_EQ(r.status, throws ? cat_status::worker_failed : cat_status::sink_failed);
      if (throws) {
        EXPECT_EQ(r.reason, "sink broke");
      }
      EXPECT_EQ(rs.seen, 4);  // nothing handed over after the failure
      EXPECT_TRUE(r.digest.empty());
    }
  }
}

TEST(Catalogue, ProgressComesOnTheCallingThreadAndEndsAtTheWhole) {
  struct seen_t {
    std::thread::id caller = std::this_thread::get_id();
    bool other_thread = false;
    cat_progress last;
    int32_t reports = 0;
  } seen;
  collected c;
  cat_options opt;
  opt.jobs = 2;
  opt.progress_ctx = &seen;
  opt.progress = [](void* ctx, const cat_progress& p) {
    auto* s = static_cast<seen_t*>(ctx);
    s->other_thread |= std::this_thread::get_id() != s->caller;
    s->last = p;
    ++s->reports;
  };
  cat_sink sink{&c, collect_group};
  const cat_result r = cat_run(small_top, 1, opt, &sink);
  ASSERT_EQ(r.status, cat_status::done);
  EXPECT_FALSE(seen.other_thread);
  ASSERT_GE(seen.reports, 1);
  EXPECT_EQ(seen.last.fraction, 1.0);
  EXPECT_EQ(seen.last.systems, r.count);
  EXPECT_GE(seen.last.nodes, r.groups);
}
