// catalogue/catalogue_out.h - writing a catalogue so that it is never lost
// half-way: everything goes to a temporary beside the target (a file, or a
// directory for CSV), which is renamed to the target only when complete.
// Any failure leaves the target as it was and removes the temporary. The
// target's kind decides (base/outfile.h): a symbolic link is followed; JSONL
// goes into a device or a FIFO as it is; a CSV directory replaces only a
// directory that holds just what a kesh run wrote there (cat_csv_replaceable),
// checked when opened and again just before the exchange; anything else is refused.
// JSONL and CSV files are written direct (base/direct_out.h: two 4 MB
// buffers and a writing thread per file).
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_rows.h"

struct cat_group;

enum class cat_format { sqlite, jsonl, csv };

// Reads "sqlite", "jsonl" or "csv"; false for anything else.
bool cat_format_parse(const std::string& text, cat_format* f);

struct cat_out_state;  // the format's own handles

struct cat_out {
  cat_format format = cat_format::sqlite;
  std::string target;  // the path the catalogue gets when complete, as named
  std::string path;    // the same with symbolic links followed
  bool in_place = false;  // JSONL into a device or a FIFO: no temporary
  // Set before cat_out_open for a file the program keeps for itself (a
  // sweep's shard): a link, a device or a FIFO at the target is refused,
  // never followed or written into.
  bool own = false;
  // Set before cat_out_open: an SQLite catalogue with the dice table.
  bool with_dice = false;
  std::string temp;    // where it is written until then
  std::string reason;  // why the last operation failed
  // When set and turned true, a commit under way gives up (SQLite checks it
  // while it builds the indexes) and the temporary is removed.
  const std::atomic<bool>* stop = nullptr;
  std::unique_ptr<cat_out_state> st;
  cat_out();
  ~cat_out();  // discards an uncommitted temporary
};

// Creates the temporary beside `target`; false (with the reason) when the
// target exists and `force` is not set, or when nothing can be created there.
bool cat_out_open(cat_out* o, cat_format f, const std::string& target, bool force);
// Adds a group's systems; false on a write error (disk full and the like).
bool cat_out_group(cat_out* o, const cat_group& g);
// SQLite only: adds every data row of another catalogue file (a shard) of
// this layout or the one before (whose dice are not taken over); a file of
// a later layout is refused.
bool cat_out_append(cat_out* o, const std::string& catalogue);
// Writes the meta data, closes and renames the temporary to the target
// (replacing it, with force); false on failure, the temporary then removed.
bool cat_out_commit(cat_out* o, const cat_meta& m);
// Removes the temporary; the target stays as it was.
void cat_out_discard(cat_out* o);

// The format writers behind cat_out (catalogue_sqlite.cpp, catalogue_csv.cpp).
struct cat_sqlite;
cat_sqlite* cat_sqlite_open(const std::string& path, bool with_dice, std::string* reason);
bool cat_sqlite_group(cat_sqlite* db, const cat_group& g, std::string* reason);
bool cat_sqlite_append(cat_sqlite* db, const std::string& path, std::string* reason);
// Adds the meta rows, builds the indexes and commits; gives up when `stop`
// (if any) turns true.
bool cat_sqlite_finish(cat_sqlite* db, const cat_meta& m, std::string* reason,
                       const std::atomic<bool>* stop = nullptr);
void cat_sqlite_close(cat_sqlite* db);
// The systems of each node in an SQLite catalogue file, by node name in byte
// order, after checking that its rows hang together (every star and body row
// has its system, each system has the stars and bodies it counts); false,
// with the reason, when they do not or the file cannot be read.
bool cat_sqlite_counts(const std::string& path, std::vector<std::pair<std::string, int64_t>>* per_node,
                       std::string* reason);

struct cat_csv;
cat_csv* cat_csv_open(const std::string& dir, std::string* reason);
bool cat_csv_group(cat_csv* c, const cat_group& g, std::string* reason);
bool cat_csv_finish(cat_csv* c, const cat_meta& m, std::string* reason);
void cat_csv_close(cat_csv* c);
// True when dir is a CSV catalogue as a kesh run left it: its marker lists
// the files kesh wrote, each as it was written, and nothing else lies there.
// False, with the reason, for anything else (a user's file added, a forged
// or older marker): such a directory is never replaced.
bool cat_csv_replaceable(const std::string& dir, std::string* reason);
