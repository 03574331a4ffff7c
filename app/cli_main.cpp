// kesh-cli: the headless companion of the viewer. Parses the command line
// and hands each command to its function in app/cli/. Each command has an
// add_ function that registers its options (values checked and bounded as
// they are read, app/args.h) and a run_ function that calls the command.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/args.h"
#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "app/startup.h"
#include "base/fatal.h"
#include "base/heap.h"
#include "base/log.h"
#include "catalogue/catalogue.h"
#include "generation/star_names.h"
#include "maps/map_canvas.h"
#include "maps/map_near.h"
#include "search/near.h"
#include "search/nearest.h"
#include "search/star_match.h"
#include "search/route.h"
#include "search/worlds.h"
#include "serve/serve_options.h"

namespace {

// Upper bounds of counts that only limit work: far above any real use, low
// enough that no arithmetic on them overflows.
constexpr int64_t near_max_limit = 1000000000;
constexpr int64_t route_max_looked_bound = 1000000000;

// Everything the command line can give, for every command.
struct cli_line {
  // code is filled by every command with a CODE argument, node by sector, and topic by help.
  // Commands that do not use a field leave it empty.
  std::string code, node, topic;
  // Filled by whichever command has --json. The run functions of near, nearest and route copy it
  // into their own argument sets.
  bool json = false;
  bool children = false;   // sector
  bool generated = false;  // bodies
  // This stays empty unless --time is given. It is shared by objects and render.
  std::optional<double> time;
  // The parser writes into these per-command argument sets directly through pointers to their
  // fields.
  cli_near_args near;
  cli_nearest_args nearest;
  cli_route_args route;
  cli_render_args render;
  cli_catalogue_args cat;
  cli_map_args map;
  std::string merge_dir, merge_out;
  bool merge_force = false;
  bool strict = false;  // refuse a code not written the way kesh writes codes
  serve_options serve;
  // argc and argv are kept because serve passes the words after "serve" on to kesh-serve
  // unchanged.
  int argc = 0;  // the whole command line, for serve
  char** argv = nullptr;
};

// A command: its parser and what runs it. warm: the heap its sector tree
// takes, made ready for it first (0: it builds none).
struct cli_command {
  // CLI::App owns the subcommand objects that add_subcommand returns, so this pointer does not own
  // its parser.
  CLI::App* app = nullptr;
  // A plain function pointer, so each command's lambda must capture nothing and get everything
  // from the cli_line it is handed.
  int (*run)(cli_line& line, const CLI::App& app) = nullptr;
  // Most commands keep the default startup size. report asks for heap_report_bytes; merge, serve
  // and help ask for 0.
  std::size_t warm = heap_startup_bytes;
};

// A usage error found after parsing: one line, and where to read more.
int usage_error(const std::string& path, const std::string& msg) {
  // With path "catalogue" the hint is "run 'kesh-cli catalogue --help'". With an empty path it is
  // "run 'kesh-cli --help'". The return is always exit_usage.
  std::cerr << "kesh-cli: " << msg << "\nrun 'kesh-cli " << (path.empty() ? "" : path + " ") << "--help'\n";
  return exit_usage;
}

// --strict, on every command that reads a system code.
CLI::App* add_strict(CLI::App* sub, cli_line& l) {
  sub->add_flag("--strict", l.strict,
                "Refuse a code that reads as another text (\"2Abcqc3BOx0x2A\" reads as 2Abcqc3BOx42)\n"
                "instead of saying so on standard error");
  return sub;
}

CLI::App* add_code(CLI::App* sub, cli_line& l) {
  // CODE is required here. report adds its own optional CODE, which is why it calls add_strict
  // directly.
  sub->add_option("CODE", l.code, "System code")->required();
  return add_strict(sub, l);
}

// Every code the command line gives is read as the lookup reads it; where
// that differs from the text as typed, say how it was read, or with --strict
// refuse it (exit 1). Answers the exit status to end with, or -1 to go on.
int check_codes(const cli_line& l, const CLI::App& command) {
  // The map target is a code only under "map near"; under "map sector" it is a node path and must
  // not be checked. The && keeps get_subcommand("near") from being asked of any command other than
  // map.
  const bool map_near = command.get_name() == "map" && command.get_subcommand("near")->parsed();
  // Every code field is in the one cli_line, so the fields of commands not run are simply empty
  // and skipped. The nullptr stands for the map target when it is not a code.
  for (const std::string* text : {&l.code, &l.near.code, &l.route.from, &l.route.to,
                                  map_near ? &l.map.target : nullptr}) {
    if (!text || text->empty()) continue;
    const std::string read = startup_read_as(*text);
    // An empty answer means the text reads as typed, so nothing needs saying.
    if (read.empty()) continue;
    if (l.strict) {
      std::cerr << "kesh-cli: '" << cli_echo(*text) << "' is not a code as kesh writes it (it reads as "
                << cli_echo(read) << ")\n";
      // With --strict the first code read differently ends the run with exit_nothing. Without it,
      // a note is written for every such code and the command still runs.
      return exit_nothing;
    }
    std::cerr << "kesh-cli: read '" << cli_echo(*text) << "' as " << cli_echo(read) << "\n";
  }
  return -1;
}

cli_command add_report(CLI::App& app, cli_line& l) {
  // CODE is optional for report only.
  auto* sub = app.add_subcommand("report", "Distance and neighbour report of a system (default code when absent)");
  sub->add_option("CODE", l.code, "System code");
  add_strict(sub, l);
  sub->add_flag("--json", l.json, "Write JSON: distances in light years, neighbours with their worlds");
  return {sub, [](cli_line& l, const CLI::App& a) {
            // count("CODE") tells a CODE that was given apart from one that was absent, and an
            // absent code is passed as nullopt.
            return cli_report(std::cout, std::cerr, a.count("CODE") ? std::optional<std::string>(l.code) : std::nullopt,
                              l.json);
          }, heap_report_bytes};
}

cli_command add_sector(CLI::App& app, cli_line& l) {
  auto* sub = app.add_subcommand("sector", "The systems of a sector node");
  sub->add_option("NODE", l.node, "Packed node path, such as B0 or 2Abcqc3BO")->required();
  sub->add_flag("--json", l.json, "Write JSON");
  sub->add_flag("--children", l.children, "List the child nodes with their system counts");
  // --children picks the child listing, and --json applies to either answer.
  return {sub, [](cli_line& l, const CLI::App&) {
            return l.children ? cli_sector_children(std::cout, std::cerr, l.node, l.json)
                              : cli_sector(std::cout, std::cerr, l.node, l.json);
          }};
}

// The conditions on a system's worlds that near and nearest share.
void add_world_conditions(CLI::App* sub, world_filter* f) {
  sub->add_flag("--habitable", f->habitable, "Worlds of the habitable types");
  sub->add_flag("--life", f->life, "Worlds with life");
  std::vector<std::string> types;
  // Every world type name from lo to hi is offered as a choice to args_add_checked.
  for (int32_t t = type_names.lo; t <= type_names.hi; ++t) types.push_back(type_names[t]);
  // world_type_named gives 0 for an unknown name, so the check accepts exactly the names it knows.
  // The each callback then stores that type code in the filter.
  args_add_checked(
      sub, "--type", [](const std::string& text) { return world_type_named(text) != 0; },
      "a world type name (such as Terran, Ocean, Gas Giant)", types, "Worlds of this type")
      ->each([f](const std::string& text) { f->typ = world_type_named(text); });
}

// The conditions on a system's stars that near and nearest share.
void add_star_conditions(CLI::App* sub, star_match* m) {
  std::vector<std::string> names;
  int32_t n = 0;
  // star_description_list gives its names and, through n, how many there are.
  const char* const* list = star_description_list(&n);
  for (int32_t i = 0; i < n; ++i) names.push_back(list[i]);
  args_add_checked(
      sub, "--kind", [](const std::string& text) { return star_description_named(text) != nullptr; },
      "a star description (such as \"black hole\", \"white dwarf\", giant)", names,
      "A star described so (docs/codes.md)")
      ->type_name("NAME")
      ->each([m](const std::string& text) { m->description = star_description_named(text); });
  // The check parses into throwaway variables only to validate the text. The each callback parses
  // again into the match's letter and digit.
  args_add_checked(
      sub, "--class", [](const std::string& text) { char c; int32_t d; return star_class_parse(text, &c, &d); },
      "a spectral letter O, B, A, F, G, K or M with an optional digit", {}, "A star of this class")
      ->type_name("LETTER")
      ->each([m](const std::string& text) { star_class_parse(text, &m->letter, &m->digit); });
  args_add_whole(sub, "--stars", &m->stars, 1, 3, "", "Systems of exactly N stars");
}

// This text is appended to the help of both near and nearest, so the two commands describe their
// star options alike.
constexpr const char* star_conditions_help =
    "  --kind NAME  a star described so: \"main sequence\", giant, supergiant, hypergiant,\n"
    "               \"white dwarf\", nebula, pulsar, \"black hole\", quasar, \"ion storms\",\n"
    "               \"space rift\" (case ignored)\n"
    "  --class CLASS a star of spectral letter O B A F G K M, with subclass digit when\n"
    "               given; with --kind, one star both\n"
    "  --stars N    exactly N stars (1 to 3)";

cli_command add_near(CLI::App& app, cli_line& l) {
  auto* sub = app.add_subcommand(
      "near",
      std::string("Every system within a radius, nearest first (ties by code)\n"
      "Filters keep the systems that have a world (planet, belt, moon or ring)\n"
      "passing every filter given, and list those worlds by display name:\n"
      "  --habitable  type Arid, Steppe, Terran, Jungle, Ocean, Glacier or Tundra\n"
      "  --life       life level 1 to 4 (proto-organisms to intelligent life; planets only)\n"
      "  --type NAME  world type NAME, case ignored (\"Gas Giant\", \"ocean\", \"Stony\")\n"
      "  --star CLASS the star the world goes round is of spectral letter O B A F G K M,\n"
      "               with subclass digit when given (\"G\", \"K5\"); only F, G, K and M\n"
      "               stars have worlds\n"
      "and the systems whose stars pass every condition given:\n") + star_conditions_help);
  cli_near_args* a = &l.near;
  sub->add_option("CODE", a->code, "System code")->required();
  add_strict(sub, l);
  args_add_real(sub, "--radius", &a->radius, {0, near_max_radius, false}, "light years",
                "Light years (default 10)")
      ->type_name("LY");
  add_world_conditions(sub, &a->filter);
  // near only: this --star condition is about the star a matching world orbits, stored in the
  // world filter. --class below is about the system's own stars.
  args_add_checked(
      sub, "--star", [](const std::string& text) { char c; int32_t d; return star_class_parse(text, &c, &d); },
      "a spectral letter O, B, A, F, G, K or M with an optional digit", {}, "Worlds of a star of this class")
      ->type_name("CLASS")
      ->each([a](const std::string& text) { star_class_parse(text, &a->filter.star_letter, &a->filter.star_digit); });
  add_star_conditions(sub, &a->filter.system);
  // The limit is bounded by near_max_limit, so arithmetic on it cannot overflow.
  args_add_whole(sub, "--limit", &a->limit, 1, near_max_limit, "", "Only the first N systems");
  sub->add_flag("--json", l.json, "Write JSON");
  return {sub, [](cli_line& l, const CLI::App&) {
            // The shared --json flag is copied into the near arguments at run time, because the
            // flag is bound to l.json and not to near's own field.
            l.near.json = l.json;
            return cli_near(std::cout, std::cerr, l.near);
          }};
}

cli_command add_nearest(CLI::App& app, cli_line& l) {
  auto* sub = app.add_subcommand(
      "nearest",
      std::string("The nearest systems (--count, default 1) that pass every condition given,\n"
      "nearest first (ties by code), searched in spheres each twice as wide as the one\n"
      "before (the first 5 to 10 light years) up to --bound (default 50, at most 1000);\n"
      "memory stays that of one path down the sector tree. The radius it reports is\n"
      "the last system's distance (or the bound when fewer were found): near over that\n"
      "radius with the same conditions gives the same systems in the same order.\n"
      "None within the bound: exit 1.\n"
      "  --habitable  a world of type Arid, Steppe, Terran, Jungle, Ocean, Glacier or Tundra\n"
      "  --life       a world with life\n"
      "  --type NAME  a world of type NAME; with the two above, one world all\n") + star_conditions_help);
  cli_nearest_args* a = &l.nearest;
  // add_code stores CODE in l.code, where check_codes finds it. The run function then copies it
  // into the nearest arguments.
  add_code(sub, l);
  add_world_conditions(sub, &a->filter);
  add_star_conditions(sub, &a->filter.system);
  args_add_whole(sub, "--count", &a->count, 1, nearest_max_count, "", "The nearest N systems (default 1)");
  args_add_real(sub, "--bound", &a->bound, {0, near_max_radius, false}, "light years",
                "Search no farther, light years (default 50)")
      ->type_name("LY");
  sub->add_flag("--json", l.json, "Write JSON, as near --json over the radius found");
  return {sub, [](cli_line& l, const CLI::App&) {
            l.nearest.code = l.code;
            l.nearest.json = l.json;
            return cli_nearest(std::cout, std::cerr, l.nearest);
          }};
}

cli_command add_route(CLI::App& app, cli_line& l) {
  auto* sub = app.add_subcommand(
      "route",
      "The fewest jumps of at most --jump light years from FROM to TO through existing\n"
      "systems (between routes of as many jumps, the shorter), by A*. The search looks at\n"
      "no more than --max-looked systems (default 4000000; a system found in the jump\n"
      "sphere of two stops counts twice); past that, or when TO cannot be reached, exit 1");
  cli_route_args* a = &l.route;
  add_strict(sub, l);
  // The --strict flag is added before FROM and TO, but both codes are still checked by check_codes
  // after parsing.
  sub->add_option("FROM", a->from, "System code of the start")->required();
  sub->add_option("TO", a->to, "System code of the target")->required();
  // --jump has no default and must be given.
  args_add_real(sub, "--jump", &a->jump, {0, route_max_jump, false}, "light years", "Longest jump, light years")
      ->type_name("LY")
      ->required();
  args_add_whole(sub, "--max-looked", &a->max_looked, 1, route_max_looked_bound, "",
                 "Bound on systems looked at");
  sub->add_flag("--json", l.json, "Write JSON");
  return {sub, [](cli_line& l, const CLI::App&) {
            l.route.json = l.json;
            return cli_route(std::cout, std::cerr, l.route);
          }};
}

cli_command add_system(CLI::App& app, cli_line& l) {
  // add_code returns the subcommand, so the --json flag can be added in a chain.
  auto* sub = add_code(app.add_subcommand("system", "A locked system with its planets and moons"), l);
  sub->add_flag("--json", l.json, "Write JSON");
  return {sub, [](cli_line& l, const CLI::App&) { return cli_system(std::cout, std::cerr, l.code, l.json); }};
}

cli_command add_bodies(CLI::App& app, cli_line& l) {
  auto* sub = add_code(app.add_subcommand("bodies", "The fact pages of every planet and moon"), l);
  sub->add_flag("--generated", l.generated, "Give the generated name of each body beside its display name");
  sub->add_flag("--json", l.json, "Write JSON: the pages of each body as lists of lines");
  return {sub, [](cli_line& l, const CLI::App&) {
            return cli_bodies(std::cout, std::cerr, l.code, l.generated, l.json);
          }};
}

CLI::Option* add_time(CLI::App* sub, cli_line& l) {
  // The time is parsed into an optional, so objects and render can tell an absent --time from a
  // time of zero.
  return args_add_real(sub, "--time", &l.time, {}, "seconds", "Simulated time in seconds")->type_name("SECONDS");
}

cli_command add_objects(CLI::App& app, cli_line& l) {
  auto* sub = add_code(app.add_subcommand("objects", "Display objects moved to a simulated time"), l);
  add_time(sub, l);
  sub->add_flag("--json", l.json, "Write JSON");
  return {sub, [](cli_line& l, const CLI::App&) { return cli_objects(std::cout, std::cerr, l.code, l.time, l.json); }};
}

cli_command add_render(CLI::App& app, cli_line& l) {
  auto* sub = add_code(app.add_subcommand("render", "Draw the viewer's frame into a PNG file"), l);
  args_add_checked(
      sub, "--out", [](const std::string& text) {
        // The output is accepted if it is "-", a name mapped to PNG, or any text cli_out_stream
        // accepts.
        return text == "-" || map_format_of(text) == map_fmt_png || cli_out_stream(text);
      },
      "a file name ending in .png, or - (standard output)", {}, "PNG file to write ('-': standard output)")
      ->type_name("FILE")
      ->required()
      ->each([&l](const std::string& text) { l.render.out_file = text; });
  sub->add_flag("--force", l.render.force, "Replace an existing file");
  add_time(sub, l);
  args_add_size(sub, "--size", &l.render.width, &l.render.height, 1, 16384, "Picture size (default 800x800)");
  return {sub, [](cli_line& l, const CLI::App&) {
            l.render.code = l.code;
            l.render.time = l.time;
            return cli_render(std::cout, std::cerr, l.render);
          }};
}

cli_command add_catalogue(CLI::App& app, cli_line& l) {
  auto* sub = app.add_subcommand("catalogue", "Every system of a region, fully generated, into a file");
  cli_catalogue_args* a = &l.cat;
  // hardware_concurrency may report 0, which is raised to 1. The result is then capped at
  // cat_max_jobs and becomes the default used when --jobs is absent.
  const int32_t cores = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
  a->jobs = std::min(cores, cat_max_jobs);
  sub->add_option("NODE", a->node, "Packed node path of the region")->required();
  args_add_whole(sub, "--depth", &a->depth, 0, cat_max_depth, "", "Levels below the node (default 0)")->type_name("D");
  // The chosen format is stored through cat_format_parse into a->format.
  auto* format = args_add_choice(
      sub, "--format", [a](const std::string& text) { cat_format_parse(text, &a->format); },
      {"sqlite", "jsonl", "csv"}, "sqlite (default), jsonl or csv (a directory)");
  auto* out = sub->add_option("--out", a->out, "File (directory for csv) to write")->type_name("PATH");
  args_add_whole(sub, "--jobs", &a->jobs, 1, cat_max_jobs, "", "Threads (default: the machine's cores)");
  auto* force = sub->add_flag("--force", a->force, "Replace an existing output");
  auto* progress = sub->add_flag("--progress", a->progress, "Progress on standard error even when it is no terminal");
  // --quiet and --progress cannot be given together.
  sub->add_flag("--quiet", a->quiet, "No progress and no summary")->excludes(progress);
  auto* dice = sub->add_flag("--with-dice", a->with_dice, "SQLite: the worlds' dice too, in a table of their own");
  // --digest writes only the digest, so it refuses every option that shapes a written output.
  sub->add_flag("--digest", a->digest, "Print the region digest and write nothing else")
      ->excludes(out)
      ->excludes(format)
      ->excludes(force)
      ->excludes(dice);
  return {sub, [](cli_line& l, const CLI::App&) {
            // The need for --out unless --digest is given is checked after parsing. A missing
            // --out ends with exit_usage and a hint naming the catalogue command.
            if (!l.cat.digest && l.cat.out.empty()) return usage_error("catalogue", "catalogue needs --out PATH (or --digest)");
            return cli_catalogue(std::cout, std::cerr, l.cat);
          }};
}

// `map galaxy|sector|near`, each with the options of every map.
cli_command add_map(CLI::App& app, cli_line& l) {
  auto* sub = app.add_subcommand("map", "Draw a map into a PNG or SVG file (by the file's extension)");
  // Exactly one of galaxy, sector or near must follow map.
  sub->require_subcommand(1, 1);
  cli_map_args* a = &l.map;
  // All three map kinds bind --out, --size and --force to the same fields of a, which works
  // because only one kind can be parsed.
  auto common = [a](CLI::App* kind) {
    args_add_checked(
        kind, "--out", [](const std::string& text) {
          return text == "-" || map_format_of(text) != map_fmt_none || cli_out_stream(text);
        },
        "a file name ending in .png or .svg, or - (SVG on standard output)", {},
        "File to write: NAME.png or NAME.svg ('-': SVG on standard output)")
        ->type_name("FILE")
        ->required()
        ->each([a](const std::string& text) { a->out_file = text; });
    args_add_whole(kind, "--size", &a->size, map_size_min, map_size_max, "pixels",
                   "Side of the square picture in pixels (default 800)");
    kind->add_flag("--force", a->force, "Replace an existing file");
  };
  common(sub->add_subcommand("galaxy", "Galaxy 0 face-on, the default and reference systems marked"));
  auto* sector = sub->add_subcommand("sector", "The systems of a sector node");
  // sector and near both store their target in a->target. check_codes treats it as a code only for
  // near.
  sector->add_option("NODE", a->target, "Packed node path, such as B0 or 2Abcqc3BO")->required();
  common(sector);
  auto* near = sub->add_subcommand("near", "Jump map of the systems round a system");
  near->add_option("CODE", a->target, "System code")->required();
  add_strict(near, l);
  args_add_real(near, "--radius", &a->radius, {0, map_near_max_radius, false}, "light years",
                "Light years (default 5)")
      ->type_name("LY");
  args_add_real(near, "--jump", &a->jump, {0, map_near_max_jump, false}, "light years",
                "Longest jump line, light years (default 2)")
      ->type_name("LY");
  common(near);
  return {sub, [](cli_line& l, const CLI::App& map) {
            // The map is named after its one parsed subcommand, since require_subcommand(1, 1)
            // guarantees exactly one.
            l.map.kind = map.get_subcommands().front()->get_name();
            return cli_map(std::cout, std::cerr, l.map);
          }};
}

cli_command add_merge(CLI::App& app, cli_line& l) {
  auto* sub = app.add_subcommand("merge", "The shards of a complete kesh-sweep as one SQLite catalogue");
  sub->add_option("DIR", l.merge_dir, "Directory of a kesh-sweep run")->required();
  sub->add_option("--out", l.merge_out, "SQLite file to write")->type_name("FILE")->required();
  sub->add_flag("--force", l.merge_force, "Replace an existing output");
  // merge builds no sector tree, so it warms no heap.
  return {sub,
          [](cli_line& l, const CLI::App&) {
            return cli_merge(std::cout, std::cerr, l.merge_dir, l.merge_out, l.merge_force);
          },
          0};
}

cli_command add_serve(CLI::App& app, cli_line& l) {
  // The run function hands over the whole original command line. cli_serve_exec replaces this
  // process with kesh-serve or logs a fatal error, so nothing after the call runs.
  return {cli_serve_add(app, l.serve), [](cli_line& l, const CLI::App&) -> int { cli_serve_exec(l.argc, l.argv); },
          0};
}

// Help on kesh-cli, or on one command for `kesh-cli help COMMAND`.
cli_command add_help(CLI::App& app, cli_line& l) {
  auto* sub = app.add_subcommand("help", "Help on kesh-cli or on one command");
  sub->add_option("COMMAND", l.topic, "Command name");
  return {sub,
          [](cli_line& l, const CLI::App& help) {
            // The parent of help is the top-level app, whose subcommands are the topics help can
            // describe.
            const CLI::App& app = *help.get_parent();
            if (l.topic.empty()) {
              // app.help() would describe the selected command, "help" itself.
              std::cout << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
              return exit_done;
            }
            std::vector<std::string> names;
            // An empty filter lists every subcommand. Names that do not match are collected for
            // the suggestion below.
            for (const CLI::App* sub : app.get_subcommands({})) {
              if (sub->get_name() == l.topic) {
                std::cout << sub->help(app.get_name());
                return exit_done;
              }
              names.push_back(sub->get_name());
            }
            // args_nearest suggests a close command name, or gives an empty string when none is
            // close enough, in which case the suggestion is left out.
            const std::string near = args_nearest(l.topic, names);
            return usage_error("", "unknown command '" + cli_echo(l.topic) + "'" +
                                       (near.empty() ? "" : "; did you mean '" + near + "'?"));
          },
          0};
}

// The command itself: parses, runs it and answers its exit status.
int run(int argc, char** argv) {
  // `--version` alone, as scripts ask it, is answered before the parser of
  // every command is built (that is most of its time); the parser answers
  // it the same way otherwise.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    // KESH_VERSION is the same text the parser gives for --version, so both paths print the same
    // line.
    std::cout << "kesh-cli " << KESH_VERSION << "\n";
    return exit_done;
  }
  CLI::App app{"kesh-cli: answers questions about the generated universe without a window"};
  app.name("kesh-cli");
  app.set_version_flag("--version", std::string("kesh-cli ") + KESH_VERSION);
  // Exactly one command must be given, or parsing fails with a usage error.
  app.require_subcommand(1, 1);

  cli_line line;
  line.argc = argc;
  line.argv = argv;
  // Each add_ call registers its subcommand on app and binds its options to fields of line. Both
  // must therefore outlive the parse and the run. The array order is also the order commands are
  // registered in.
  const cli_command commands[] = {
      add_report(app, line),  add_sector(app, line),    add_near(app, line),   add_nearest(app, line), add_route(app, line),
      add_system(app, line),  add_bodies(app, line),    add_objects(app, line), add_render(app, line),
      add_catalogue(app, line), add_help(app, line),    add_map(app, line),    add_merge(app, line),
      add_serve(app, line),
  };

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // app.exit writes the help or version text and returns its status.
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    // Parse errors become one line naming the command path and the problem, plus a hint to read
    // --help.
    return usage_error(args_command_path(app), args_problem(app, e));
  }
  // Only one command can be parsed, so the loop runs the first one it finds: codes checked, heap
  // warmed to that command's size, then its run function.
  for (const cli_command& c : commands) {
    if (!c.app->parsed()) continue;
    if (const int status = check_codes(line, *c.app); status >= 0) return status;
    // The heap is warmed only after the code check, so a refused code costs no warm-up.
    heap_warm(c.warm);
    return c.run(line, *c.app);
  }
  // This is reached only if none of the registered commands reports being parsed.
  return usage_error("", "no command given");
}

}  // namespace

int main(int argc, char** argv) {
  // A fatal error inside a command is logged beside the program, never into
  // whatever directory the command runs in.
  log_setname("kesh-cli.log");
  // Every answer goes to standard output; a write that failed there (a full
  // disk, a write error) is status 3, never success.
  return app_guarded([&] { return cli_finish(std::cout, std::cerr, run(argc, argv)); });
}
