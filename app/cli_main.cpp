// kesh-cli: the headless companion of the viewer. Parses the command line
// and hands each command to its function in app/cli/.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "app/cli/cli.h"
#include "base/log.h"
#include "region/catalogue.h"

namespace {

// A finite real, or nothing: "--time nan", "--time 1e999" and "--time 5s"
// are usage errors.
std::optional<double> parse_seconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// "WxH" with both sides in 1 .. 16384.
bool parse_size(const std::string& text, int32_t* w, int32_t* h) {
  unsigned long a = 0, b = 0;
  char x = 0, tail = 0;
  if (std::sscanf(text.c_str(), "%lu%c%lu%c", &a, &x, &b, &tail) != 3 || x != 'x') return false;
  if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
  *w = static_cast<int32_t>(a);
  *h = static_cast<int32_t>(b);
  return true;
}

// A whole number in lo .. hi, or nothing.
std::optional<int32_t> parse_count(const std::string& text, int32_t lo, int32_t hi) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  const int32_t v = std::stoi(text);
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  // A fatal error inside a command is logged beside the program, never into
  // whatever directory the command runs in.
  log_setname("kesh-cli.log");
  CLI::App app{"kesh-cli: answers questions about the generated universe without a window"};
  app.set_version_flag("--version", std::string("kesh-cli ") + KESH_VERSION);
  app.require_subcommand(1, 1);

  std::string code, node, out_file, time_text, size_text;
  bool json = false;

  auto* report = app.add_subcommand("report", "Distance and neighbour report of a system (default code when absent)");
  report->add_option("CODE", code, "System code");

  auto* sector = app.add_subcommand("sector", "The systems of a sector node");
  sector->add_option("NODE", node, "Packed node path, such as B0 or 2Abcqc3BO")->required();
  sector->add_flag("--json", json, "Write JSON");

  auto* system = app.add_subcommand("system", "A locked system with its planets and moons");
  system->add_option("CODE", code, "System code")->required();
  system->add_flag("--json", json, "Write JSON");

  auto* bodies = app.add_subcommand("bodies", "The fact pages of every planet and moon");
  bodies->add_option("CODE", code, "System code")->required();

  auto* objects = app.add_subcommand("objects", "Display objects moved to a simulated time");
  objects->add_option("CODE", code, "System code")->required();
  objects->add_option("--time", time_text, "Simulated time in seconds");
  objects->add_flag("--json", json, "Write JSON");

  auto* render = app.add_subcommand("render", "Draw the viewer's frame into a PNG file");
  render->add_option("CODE", code, "System code")->required();
  render->add_option("--out", out_file, "PNG file to write")->required();
  render->add_option("--time", time_text, "Simulated time in seconds");
  render->add_option("--size", size_text, "Picture size WxH (default 800x800)");

  cli_catalogue_args cat;
  std::string depth_text = "0", format_text = "sqlite", jobs_text;
  auto* catalogue = app.add_subcommand("catalogue", "Every system of a region, fully generated, into a file");
  catalogue->add_option("NODE", cat.node, "Packed node path of the region")->required();
  catalogue->add_option("--depth", depth_text, "Levels below the node (0 .. 12, default 0)");
  catalogue->add_option("--format", format_text, "sqlite (default), jsonl or csv (a directory)");
  catalogue->add_option("--out", cat.out, "File (directory for csv) to write");
  catalogue->add_option("--jobs", jobs_text, "Threads (default: the machine's cores)");
  catalogue->add_flag("--force", cat.force, "Replace an existing output");
  catalogue->add_flag("--progress", cat.progress, "Progress on standard error even when it is no terminal");
  catalogue->add_flag("--quiet", cat.quiet, "No progress and no summary");
  catalogue->add_flag("--digest", cat.digest, "Print the region digest and write nothing else");

  std::string merge_dir, merge_out;
  bool merge_force = false;
  auto* merge = app.add_subcommand("merge", "The shards of a complete kesh-sweep as one SQLite catalogue");
  merge->add_option("DIR", merge_dir, "Directory of a kesh-sweep run")->required();
  merge->add_option("--out", merge_out, "SQLite file to write")->required();
  merge->add_flag("--force", merge_force, "Replace an existing output");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    std::cerr << "kesh-cli: " << e.what() << "\n" << app.help();
    return 2;
  }

  auto usage = [&](const std::string& msg) {
    std::cerr << "kesh-cli: " << msg << "\n" << app.help();
    return 2;
  };
  std::optional<double> time;
  if (!time_text.empty() || objects->count("--time") || render->count("--time")) {
    time = parse_seconds(time_text);
    if (!time) return usage("--time needs a finite number of seconds, not '" + time_text + "'");
  }

  if (*catalogue) {
    const auto depth = parse_count(depth_text, 0, cat_max_depth);
    if (!depth) return usage("--depth needs a whole number from 0 to 12, not '" + depth_text + "'");
    cat.depth = *depth;
    if (!cat_format_parse(format_text, &cat.format))
      return usage("--format needs sqlite, jsonl or csv, not '" + format_text + "'");
    const int32_t cores = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
    const auto jobs = !catalogue->count("--jobs") ? std::optional<int32_t>(std::min(cores, cat_max_jobs))
                                        : parse_count(jobs_text, 1, cat_max_jobs);
    if (!jobs) return usage("--jobs needs a whole number from 1 to 256, not '" + jobs_text + "'");
    cat.jobs = *jobs;
    if (!cat.digest && cat.out.empty()) return usage("catalogue needs --out PATH (or --digest)");
    return cli_catalogue(std::cout, std::cerr, cat);
  }
  if (*merge) return cli_merge(std::cout, std::cerr, merge_dir, merge_out, merge_force);
  if (*report) return cli_report(std::cout, std::cerr, report->count("CODE") ? std::optional<std::string>(code) : std::nullopt);
  if (*sector) return cli_sector(std::cout, std::cerr, node, json);
  if (*system) return cli_system(std::cout, std::cerr, code, json);
  if (*bodies) return cli_bodies(std::cout, std::cerr, code);
  if (*objects) return cli_objects(std::cout, std::cerr, code, time, json);
  if (*render) {
    cli_render_args args;
    args.code = code;
    args.out_file = out_file;
    args.time = time;
    if (!size_text.empty() && !parse_size(size_text, &args.width, &args.height))
      return usage("--size needs WxH with sides from 1 to 16384, not '" + size_text + "'");
    return cli_render(std::cout, std::cerr, args);
  }
  return usage("no command");
}
