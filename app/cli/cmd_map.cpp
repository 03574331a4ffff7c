// app/cli/cmd_map.cpp - `kesh-cli map galaxy|sector|near`: the maps of the
// region stage drawn into a PNG or an SVG file by its extension, or as SVG
// on standard output for "-".
#include <cmath>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "app/modules.h"
#include "app/startup.h"
#include "galaxy/lookup.h"
#include "maps/map_galaxy.h"
#include "maps/map_near.h"
#include "maps/map_sector.h"
#include "search/near.h"
#include "universe/records.h"

namespace {

// "-" writes the SVG document on standard output; nothing is created.
bool to_stdout(const cli_map_args& args) { return args.out_file == "-"; }

int save(std::ostream& out, std::ostream& err, const map_canvas& c, const cli_map_args& args) {
  if (to_stdout(args)) {
    out << mc_svg_text(c) << std::flush;
    if (out) return 0;
    err << "kesh-cli: cannot write the map to standard output\n";
    return 3;
  }
  switch (mc_save(c, args.out_file, args.force)) {
    case map_saved:
      return 0;
    case map_exists:
      err << "kesh-cli: '" << cli_echo(args.out_file) << "' exists (--force replaces it)\n";
      return 3;
    default:
      err << "kesh-cli: cannot write '" << cli_echo(args.out_file) << "'\n";
      return 3;
  }
}

int map_galaxy_cmd(std::ostream& out, std::ostream& err, univ_rec& univ, map_canvas& c, const cli_map_args& args) {
  std::vector<map_mark> marks;
  marks.push_back({startup_find(univ, default_code), default_code + " (default)"});
  for (const std::string& code : ref_codes) marks.push_back({startup_find(univ, code), code});
  for (const map_mark& m : marks)
    if (!m.sys) {
      err << "kesh-cli: no system for code '" << cli_echo(m.label) << "'\n";
      return 1;
    }
  map_galaxy(c, *univ.curgal, marks);
  return save(out, err, c, args);
}

int map_sector_cmd(std::ostream& out, std::ostream& err, univ_rec& univ, map_canvas& c, const cli_map_args& args) {
  qtrnode* node = qtr_find_text(univ, args.target);
  if (!node) {
    err << "kesh-cli: no sector for node '" << cli_echo(args.target) << "'\n";
    return 1;
  }
  std::vector<bool> habitable(node->syscnt);
  for (int32_t i = 0; i < node->syscnt; ++i) habitable[i] = map_habitable(node->sys[i].sys);
  map_sector(c, *node, habitable);
  return save(out, err, c, args);
}

int map_near_cmd(std::ostream& out, std::ostream& err, univ_rec& univ, map_canvas& c, const cli_map_args& args) {
  sysrec* from = startup_find(univ, args.target);
  if (!from) {
    err << "kesh-cli: no system for code '" << cli_echo(args.target) << "'\n";
    return 1;
  }
  map_near(c, map_near_systems(univ.curgal, from, args.radius), args.radius, args.jump);
  return save(out, err, c, args);
}

}  // namespace

int cli_map(std::ostream& out, std::ostream& err, const cli_map_args& args) {
  const map_format fmt = to_stdout(args) ? map_fmt_svg : map_format_of(args.out_file);
  if (fmt == map_fmt_none) {
    err << "kesh-cli: the map's file name must end in .png or .svg (or be - for SVG on standard "
           "output), not '"
        << args.out_file << "'\n";
    return 2;
  }
  if (args.size < map_size_min || args.size > map_size_max) {
    err << "kesh-cli: --size must lie between " << map_size_min << " and " << map_size_max
        << " pixels\n";
    return 2;
  }
  if (args.kind == "near") {
    if (!(args.radius > 0 && args.radius <= map_near_max_radius)) {
      err << "kesh-cli: --radius must be above 0 and at most " << map_near_max_radius
          << " light years\n";
      return 2;
    }
    if (!(args.jump > 0 && args.jump <= map_near_max_jump)) {
      err << "kesh-cli: --jump must be above 0 and at most " << map_near_max_jump
          << " light years\n";
      return 2;
    }
  }
  kesh_modules_init();
  univ_rec univ;
  startup_universe(univ);
  map_canvas c;
  mc_begin(c, fmt, args.size, args.size, map_background);
  if (args.kind == "galaxy") return map_galaxy_cmd(out, err, univ, c, args);
  if (args.kind == "sector") return map_sector_cmd(out, err, univ, c, args);
  return map_near_cmd(out, err, univ, c, args);
}
