// app/cli/cli.h - the commands of kesh-cli. Each writes its answer to `out`
// and its complaints to `err` and returns the exit status (0 done, 1 the code
// or node names nothing, 2 usage, 3 the output could not be written, 5 a
// worker failed).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "catalogue/catalogue_out.h"
#include "maps/map_near.h"
#include "search/near_item.h"
#include "search/nearest.h"
#include "search/worlds.h"

struct univ_rec;

struct cli_render_args {
  std::string code;
  std::string out_file;  // "-": the PNG goes to `out`
  std::optional<double> time;  // simulated seconds; the viewer's start time when absent
  int32_t width = 800;
  int32_t height = 800;
  bool force = false;    // replace an existing file
};

struct cli_catalogue_args {
  std::string node;
  int32_t depth = 0;
  cat_format format = cat_format::sqlite;
  std::string out;
  int32_t jobs = 1;
  bool force = false;
  bool progress = false;  // also when standard error is no terminal
  bool quiet = false;
  bool digest = false;    // print the region digest, write nothing
  bool with_dice = false; // SQLite: the dice table too
};

int cli_report(std::ostream& out, std::ostream& err, const std::optional<std::string>& code,
               bool json = false);
struct cli_map_args {
  std::string kind;      // "galaxy", "sector" or "near"
  std::string target;    // NODE of a sector map, CODE of a near map
  std::string out_file;  // .png or .svg
  int32_t size = 800;    // pixels, square
  bool force = false;    // replace an existing file
  double radius = map_near_default_radius;  // light years (near)
  double jump = map_near_default_jump;      // light years (near)
};

int cli_sector(std::ostream& out, std::ostream& err, const std::string& node, bool json);
int cli_system(std::ostream& out, std::ostream& err, const std::string& code, bool json);
// generated: the heading gives the generator's name after the display name.
// json: the pages as a JSON array, one object per body.
int cli_bodies(std::ostream& out, std::ostream& err, const std::string& code, bool generated = false,
               bool json = false);
int cli_objects(std::ostream& out, std::ostream& err, const std::string& code,
                std::optional<double> time, bool json);
// The same commands on a universe the caller owns, set up as
// startup_universe does (many codes answered without a new universe each;
// the output is the same).
int cli_system_in(univ_rec& univ, std::ostream& out, std::ostream& err, const std::string& code, bool json);
int cli_bodies_in(univ_rec& univ, std::ostream& out, std::ostream& err, const std::string& code,
                  bool generated = false, bool json = false);
int cli_objects_in(univ_rec& univ, std::ostream& out, std::ostream& err, const std::string& code,
                   std::optional<double> time, bool json);
int cli_render(std::ostream& out, std::ostream& err, const cli_render_args& args);
int cli_catalogue(std::ostream& out, std::ostream& err, const cli_catalogue_args& args);

// `sector NODE --children`: the node's children (splitting it when it can be).
int cli_sector_children(std::ostream& out, std::ostream& err, const std::string& node, bool json);

struct cli_near_args {
  std::string code;
  double radius = 10;   // light years
  world_filter filter;  // none set: every system
  int64_t limit = 0;    // 0: all
  bool json = false;
};
int cli_near(std::ostream& out, std::ostream& err, const cli_near_args& args);
// What the systems are asked to be, in words, as the headings say it: " of 3
// stars with a black hole and a matching world"; "" with no condition.
std::string cli_conditions_text(const world_filter& f);
// The column names of near's text lines, and one system's line under them.
void cli_near_columns(std::ostream& out, bool filtered);
bool cli_near_line(std::ostream& out, const near_item& it);

struct cli_nearest_args {
  std::string code;
  world_filter filter;                  // none set: the nearest systems of all
  int64_t count = 1;
  double bound = nearest_default_bound;  // light years
  bool json = false;
};
// `nearest CODE`: the nearest systems that pass the filter, within the bound.
int cli_nearest(std::ostream& out, std::ostream& err, const cli_nearest_args& args);

struct cli_route_args {
  std::string from, to;
  double jump = 0;         // light years
  int64_t max_looked = 0;  // the search's bound; 0: the default
  bool json = false;
};
int cli_route(std::ostream& out, std::ostream& err, const cli_route_args& args);

// `map galaxy|sector|near`: a picture written whole or not at all.
int cli_map(std::ostream& out, std::ostream& err, const cli_map_args& args);
// `serve`: its options on a command line (kesh-cli's subcommand, kesh-serve's
// own), and kesh-cli's run of it: kesh-serve in its place with the words that
// follow `serve` (returns only through the fatal path, when it cannot).
namespace CLI {
class App;
}
struct serve_options;
void cli_serve_options(CLI::App* cmd, serve_options& opt);
CLI::App* cli_serve_add(CLI::App& app, serve_options& opt);
[[noreturn]] void cli_serve_exec(int argc, char** argv);
// The shards of a complete kesh-sweep directory as one SQLite catalogue.
int cli_merge(std::ostream& out, std::ostream& err, const std::string& dir,
              const std::string& target, bool force);
