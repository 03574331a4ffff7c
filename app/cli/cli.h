// app/cli/cli.h - the commands of kesh-cli. Each writes its answer to `out`
// and its complaints to `err` and returns the exit status (0 done, 1 the code
// or node names nothing, 2 usage, 3 the output file could not be written).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

struct cli_render_args {
  std::string code;
  std::string out_file;
  std::optional<double> time;  // simulated seconds; the viewer's start time when absent
  int32_t width = 800;
  int32_t height = 800;
};

int cli_report(std::ostream& out, std::ostream& err, const std::optional<std::string>& code);
int cli_sector(std::ostream& out, std::ostream& err, const std::string& node, bool json);
int cli_system(std::ostream& out, std::ostream& err, const std::string& code, bool json);
int cli_bodies(std::ostream& out, std::ostream& err, const std::string& code);
int cli_objects(std::ostream& out, std::ostream& err, const std::string& code,
                std::optional<double> time, bool json);
int cli_render(std::ostream& out, std::ostream& err, const cli_render_args& args);
