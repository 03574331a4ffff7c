// app/cli/cli.h - the commands of kesh-cli. Each writes its answer to `out`
// and its complaints to `err` and returns the exit status (0 done, 1 the code
// or node names nothing, 2 usage, 3 the output could not be written, 5 a
// worker failed).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "region/catalogue_out.h"

struct cli_render_args {
  std::string code;
  std::string out_file;
  std::optional<double> time;  // simulated seconds; the viewer's start time when absent
  int32_t width = 800;
  int32_t height = 800;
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
};

int cli_report(std::ostream& out, std::ostream& err, const std::optional<std::string>& code);
int cli_sector(std::ostream& out, std::ostream& err, const std::string& node, bool json);
int cli_system(std::ostream& out, std::ostream& err, const std::string& code, bool json);
int cli_bodies(std::ostream& out, std::ostream& err, const std::string& code);
int cli_objects(std::ostream& out, std::ostream& err, const std::string& code,
                std::optional<double> time, bool json);
int cli_render(std::ostream& out, std::ostream& err, const cli_render_args& args);
int cli_catalogue(std::ostream& out, std::ostream& err, const cli_catalogue_args& args);
// The shards of a complete kesh-sweep directory as one SQLite catalogue.
int cli_merge(std::ostream& out, std::ostream& err, const std::string& dir,
              const std::string& target, bool force);
