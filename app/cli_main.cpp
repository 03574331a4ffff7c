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
#include <tuple>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "base/heap.h"
#include "base/log.h"
#include "catalogue/catalogue.h"
#include "search/near.h"
#include "search/route.h"
#include "search/worlds.h"

namespace {

// A finite real, or nothing: "--time nan", "--time 1e999" and "--time 5s"
// are usage errors.
std::optional<double> parse_finite(const std::string& text) {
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


// A usage error: one line, and where to read more ("kesh-cli --help" when
// no command was recognised).
int usage_error(const CLI::App* command, const std::string& msg) {
  std::cerr << "kesh-cli: " << msg << "\nrun 'kesh-cli " << (command ? command->get_name() + " " : "")
            << "--help'\n";
  return exit_usage;
}

// The command the parser reached, or nullptr.
const CLI::App* parsed_command(const CLI::App& app) {
  const std::vector<CLI::App*> seen = app.get_subcommands();
  return seen.empty() ? nullptr : seen.front();
}

// Help on kesh-cli, or on one command for `kesh-cli help COMMAND`.
int help(const CLI::App& app, const std::string& topic) {
  if (topic.empty()) {
    // app.help() would describe the selected command, "help" itself.
    std::cout << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
  } else {
    const CLI::App* command = nullptr;
    for (const CLI::App* sub : app.get_subcommands({}))
      if (sub->get_name() == topic) command = sub;
    if (!command) return usage_error(nullptr, "no command '" + cli_echo(topic) + "'");
    std::cout << command->help(app.get_name());
  }
  return exit_done;
}

// The command itself: parses, runs it and answers its exit status.
int run(int argc, char** argv) {
  CLI::App app{"kesh-cli: answers questions about the generated universe without a window"};
  app.name("kesh-cli");
  app.set_version_flag("--version", std::string("kesh-cli ") + KESH_VERSION);
  app.require_subcommand(1, 1);

  std::string code, node, out_file, time_text, size_text;
  bool json = false;

  auto* report = app.add_subcommand("report", "Distance and neighbour report of a system (default code when absent)");
  report->add_option("CODE", code, "System code");
  report->add_flag("--json", json, "Write JSON: distances in light years, neighbours with their worlds");

  auto* sector = app.add_subcommand("sector", "The systems of a sector node");
  sector->add_option("NODE", node, "Packed node path, such as B0 or 2Abcqc3BO")->required();
  sector->add_flag("--json", json, "Write JSON");

  bool children = false;
  sector->add_flag("--children", children, "List the child nodes with their system counts");

  cli_near_args near_args;
  std::string radius_text, type_text, star_text;
  auto* near = app.add_subcommand(
      "near",
      "Every system within a radius, nearest first (ties by code)\n"
      "Filters keep the systems that have a world (planet, belt, moon or ring)\n"
      "passing every filter given, and list those worlds by display name:\n"
      "  --habitable  type Arid, Steppe, Terran, Jungle, Ocean, Glacier or Tundra\n"
      "  --life       life level 1 to 4 (proto-organisms to intelligent life; planets only)\n"
      "  --type NAME  world type NAME, case ignored (\"Gas Giant\", \"ocean\", \"Stony\")\n"
      "  --star CLASS the star the world goes round is of spectral letter O B A F G K M,\n"
      "               with subclass digit when given (\"G\", \"K5\"); only F, G, K and M\n"
      "               stars have worlds");
  near->add_option("CODE", near_args.code, "System code")->required();
  near->add_option("--radius", radius_text, "Light years, in (0, 1000] (default 10)");
  near->add_flag("--habitable", near_args.filter.habitable, "Worlds of the habitable types");
  near->add_flag("--life", near_args.filter.life, "Worlds with life");
  near->add_option("--type", type_text, "Worlds of this type");
  near->add_option("--star", star_text, "Worlds of a star of this class");
  near->add_option("--limit", near_args.limit, "Only the first N systems (N >= 1)");
  near->add_flag("--json", json, "Write JSON");

  cli_route_args route_args;
  std::string jump_text;
  auto* route = app.add_subcommand(
      "route",
      "The fewest jumps of at most --jump light years from FROM to TO through existing\n"
      "systems (between routes of as many jumps, the shorter), by A*. The search looks at\n"
      "no more than --max-looked systems (default 4000000; a system found in the jump\n"
      "sphere of two stops counts twice); past that, or when TO cannot be reached, exit 1");
  route->add_option("FROM", route_args.from, "System code of the start")->required();
  route->add_option("TO", route_args.to, "System code of the target")->required();
  route->add_option("--jump", jump_text, "Longest jump, light years, in (0, 100]")->required();
  route->add_option("--max-looked", route_args.max_looked, "Bound on systems looked at (N >= 1)");
  route->add_flag("--json", json, "Write JSON");

  auto* system = app.add_subcommand("system", "A locked system with its planets and moons");
  system->add_option("CODE", code, "System code")->required();
  system->add_flag("--json", json, "Write JSON");

  auto* bodies = app.add_subcommand("bodies", "The fact pages of every planet and moon");
  bodies->add_option("CODE", code, "System code")->required();
  bool generated = false;
  bodies->add_flag("--generated", generated, "Give the generated name of each body beside its display name");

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

  std::string topic;
  auto* help_cmd = app.add_subcommand("help", "Help on kesh-cli or on one command");
  help_cmd->add_option("COMMAND", topic, "Command name");
  cli_map_args map_args;
  std::string map_size_text;
  auto* map = app.add_subcommand("map", "Draw a map into a PNG or SVG file (by the file's extension)");
  map->require_subcommand(1, 1);
  auto map_common = [&](CLI::App* sub) {
    sub->add_option("--out", map_args.out_file, "File to write: NAME.png or NAME.svg")->required();
    sub->add_option("--size", map_size_text, "Side of the square picture in pixels, 480 to 4096 (default 800)");
    sub->add_flag("--force", map_args.force, "Replace an existing file");
  };
  auto* map_galaxy = map->add_subcommand("galaxy", "Galaxy 0 face-on, the default and reference systems marked");
  map_common(map_galaxy);
  auto* map_sector = map->add_subcommand("sector", "The systems of a sector node");
  map_sector->add_option("NODE", map_args.target, "Packed node path, such as B0 or 2Abcqc3BO")->required();
  map_common(map_sector);
  auto* map_near = map->add_subcommand("near", "Jump map of the systems round a system");
  map_near->add_option("CODE", map_args.target, "System code")->required();
  map_near->add_option("--radius", radius_text, "Light years, up to 25 (default 5)");
  map_near->add_option("--jump", jump_text, "Longest jump line, light years, up to 5 (default 2)");
  map_common(map_near);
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
    const CLI::App* command = parsed_command(app);
    if (!command && argc < 2) return usage_error(nullptr, "no command given");
    if (!command && argv[1][0] != '-') return usage_error(nullptr, "no command '" + cli_echo(argv[1]) + "'");
    return usage_error(command, e.what());
  }

  auto usage = [&](const std::string& msg) { return usage_error(parsed_command(app), msg); };
  std::optional<double> time;
  if (!time_text.empty() || objects->count("--time") || render->count("--time")) {
    time = parse_finite(time_text);
    if (!time) return usage("--time needs a finite number of seconds, not '" + cli_echo(time_text) + "'");
  }

  // Every command below but help and merge builds the sector tree.
  if (!*help_cmd && !*merge) heap_warm(heap_startup_bytes);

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
  if (*help_cmd) return help(app, topic);
  if (*merge) return cli_merge(std::cout, std::cerr, merge_dir, merge_out, merge_force);
  if (*report)
    return cli_report(std::cout, std::cerr, report->count("CODE") ? std::optional<std::string>(code) : std::nullopt,
                      json);
  if (*sector && children) return cli_sector_children(std::cout, std::cerr, node, json);
  if (*sector) return cli_sector(std::cout, std::cerr, node, json);
  if (*near) {
    near_args.json = json;
    if (near->count("--radius")) {
      const std::optional<double> r = parse_finite(radius_text);
      if (!r || !near_radius_ok(*r))
        return usage("--radius needs a finite number of light years in (0, 1000], not '" +
                     radius_text + "'");
      near_args.radius = *r;
    }
    if (near->count("--type")) {
      near_args.filter.typ = world_type_named(type_text);
      if (!near_args.filter.typ)
        return usage("--type needs a world type name (such as Terran, Ocean, Gas Giant), not '" +
                     type_text + "'");
    }
    if (near->count("--star") &&
        !star_class_parse(star_text, &near_args.filter.star_letter, &near_args.filter.star_digit))
      return usage("--star needs a spectral letter O, B, A, F, G, K or M with an optional digit, not '" +
                   star_text + "'");
    if (near->count("--limit") && near_args.limit < 1)
      return usage("--limit needs a whole number of at least 1");
    return cli_near(std::cout, std::cerr, near_args);
  }
  if (*route) {
    route_args.json = json;
    const std::optional<double> j = parse_finite(jump_text);
    if (!j || !route_jump_ok(*j))
      return usage("--jump needs a finite number of light years in (0, 100], not '" + jump_text +
                   "'");
    route_args.jump = *j;
    if (route->count("--max-looked") && route_args.max_looked < 1)
      return usage("--max-looked needs a whole number of at least 1");
    return cli_route(std::cout, std::cerr, route_args);
  }
  if (*system) return cli_system(std::cout, std::cerr, code, json);
  if (*bodies) return cli_bodies(std::cout, std::cerr, code, generated);
  if (*objects) return cli_objects(std::cout, std::cerr, code, time, json);
  if (*render) {
    cli_render_args args;
    args.code = code;
    args.out_file = out_file;
    args.time = time;
    if (!size_text.empty() && !parse_size(size_text, &args.width, &args.height))
      return usage("--size needs WxH with sides from 1 to 16384, not '" + cli_echo(size_text) + "'");
    return cli_render(std::cout, std::cerr, args);
  }
  if (*map) {
    map_args.kind = *map_galaxy ? "galaxy" : *map_sector ? "sector" : "near";
    if (map_galaxy->count("--size") + map_sector->count("--size") + map_near->count("--size")) {
      unsigned long n = 0;
      char tail = 0;
      if (std::sscanf(map_size_text.c_str(), "%lu%c", &n, &tail) != 1 || map_size_text[0] == '-' ||
          n > 100000)
        return usage("--size needs a number of pixels, not '" + map_size_text + "'");
      map_args.size = static_cast<int32_t>(n);
    }
    for (auto [text, value, name] : {std::tuple{&radius_text, &map_args.radius, "--radius"},
                                     std::tuple{&jump_text, &map_args.jump, "--jump"}}) {
      if (!map_near->count(name)) continue;
      std::optional<double> v = parse_finite(*text);
      if (!v) return usage(std::string(name) + " needs a number of light years, not '" + *text + "'");
      *value = *v;
    }
    return cli_map(std::cout, std::cerr, map_args);
  }
  return usage("no command");
}

}  // namespace

int main(int argc, char** argv) {
  // A fatal error inside a command is logged beside the program, never into
  // whatever directory the command runs in.
  log_setname("kesh-cli.log");
  // Every answer goes to standard output; a write that failed there (a full
  // disk, a write error) is status 3, never success.
  return cli_finish(std::cout, std::cerr, run(argc, argv));
}
