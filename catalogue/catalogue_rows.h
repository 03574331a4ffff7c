// catalogue/catalogue_rows.h - the tables of a catalogue (systems, stars,
// bodies, meta) as columns and rows, shared by the SQLite and CSV writers so
// both hold the same values under the same names. docs/catalogue.md
// documents every column.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"

struct cat_column {
  const char* name;
  const char* type;  // SQLite type: INTEGER, REAL or TEXT
};

enum cat_table_id : int32_t { ct_systems = 0, ct_stars = 1, ct_bodies = 2, ct_meta = 3 };
constexpr int32_t cat_table_count = 4;

struct cat_table {
  const char* name;
  std::vector<cat_column> columns;
  const char* key;                   // the PRIMARY KEY columns
  // Column lists the SQLite file indexes: those the documented queries
  // search or group by (docs/catalogue.md), no more, as each costs the
  // writer time and the file room.
  std::vector<const char*> indexes;
};

const cat_table& cat_table_def(int32_t table);

using cat_row = std::vector<cat_value>;

// The rows a system gives each data table (systems: one; stars: one per
// star; bodies: one per planet, belt and moon), in the tables' column order.
void cat_system_rows(const cat_system& s, std::vector<cat_row>* rows /* [3] */);

// Hands `row` every row of the group's systems (per system: its systems row,
// star rows, body rows), using `scratch` [3] as room; false as soon as `row`
// returns false.
bool cat_group_rows(const cat_group& g, std::vector<cat_row>* scratch,
                    bool (*row)(void* ctx, int32_t table, const cat_row& r), void* ctx);

// The same rows packed for binding, only the columns whose bit is set in
// keep[table] (systems, stars, bodies), one cell after the other: a tag
// (cat_cell_*) and its value (int64 or double as 8 bytes, text as a 32-bit
// length and its bytes). With `with_dice` out[3] gets a row per body: its
// code, pln and moon cells and the dice text. Appends to out[0 .. 3].
enum cat_cell_tag : char { cat_cell_null = 'n', cat_cell_int = 'i', cat_cell_real = 'r', cat_cell_text = 't' };
void cat_pack_rows(const cat_system& s, const uint64_t* keep /* [3] */, bool with_dice,
                   std::string* out /* [4] */);

std::vector<cat_row> cat_meta_rows(const cat_meta& m);

// Prepare hooks (cat_options::prepare): the group's rows made on the worker,
// packed for SQLite (without or with the dice table) or as CSV lines; the
// bodies are then let go.
void cat_prepare_sqlite(cat_group* g);
void cat_prepare_sqlite_dice(cat_group* g);
void cat_prepare_csv(cat_group* g);
// A CSV line of a row (cells quoted where they need it, "\r\n" at the end),
// as the CSV tables hold it; and the header line of a table.
std::string cat_csv_line(const cat_row& row);
std::string cat_csv_header(int32_t table);
