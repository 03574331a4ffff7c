// app/cli/cmd_map.cpp - `kesh-cli map galaxy|sector|near`: the maps of the
// maps stage drawn into a PNG or an SVG file by its extension, or as SVG on
// standard output for "-".
#include <cstring>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "app/modules.h"
#include "app/startup.h"
#include "maps/map_answer.h"
#include "maps/map_near.h"
#include "universe/records.h"

int cli_map(std::ostream& out, std::ostream& err, const cli_map_args& args) {
  // "-" writes the SVG document on standard output; nothing is created.
  const bool to_stdout = args.out_file == "-";
  // A pipe or a device (with --force) is written in place: SVG unless its name says PNG.
  const bool stream = cli_out_stream(args.out_file);
  map_request r;
  r.fmt = to_stdout ? map_fmt_svg : map_format_of(args.out_file);
  if (stream && r.fmt == map_fmt_none) r.fmt = map_fmt_svg;
  if (r.fmt == map_fmt_none) {
    err << "kesh-cli: the map's file name must end in .png or .svg (or be - for SVG on standard "
           "output), not '"
        << cli_echo(args.out_file) << "'\n";
    return 2;
  }
  r.kind = args.kind == "galaxy" ? map_kind_galaxy : args.kind == "sector" ? map_kind_sector : map_kind_near;
  r.target = args.target;
  r.size = args.size;
  r.radius = args.radius;
  r.jump = args.jump;
  // The request is checked before the universe is built.
  if (r.size < map_size_min || r.size > map_size_max) {
    err << "kesh-cli: --size must lie between " << map_size_min << " and " << map_size_max
        << " pixels\n";
    return 2;
  }
  if (r.kind == map_kind_near && !(r.radius > 0 && r.radius <= map_near_max_radius)) {
    err << "kesh-cli: --radius must be above 0 and at most " << map_near_max_radius
        << " light years\n";
    return 2;
  }
  if (r.kind == map_kind_near && !(r.jump > 0 && r.jump <= map_near_max_jump)) {
    err << "kesh-cli: --jump must be above 0 and at most " << map_near_max_jump
        << " light years\n";
    return 2;
  }
  kesh_modules_init();
  univ_rec univ;
  startup_universe(univ);
  map_canvas c;
  std::string missing;
  switch (map_answer(univ, c, r, &missing)) {
    case map_drawn: break;
    case map_no_node:
      err << "kesh-cli: no sector for node '" << cli_echo(missing) << "'\n";
      return 1;
    default:
      err << "kesh-cli: no system for code '" << cli_echo(missing) << "'\n";
      return 1;
  }
  if (to_stdout) {
    out << mc_svg_text(c) << std::flush;
    if (out) return 0;
    err << "kesh-cli: cannot write the map to standard output\n";
    return 3;
  }
  int32_t why = 0;
  switch (mc_save(c, args.out_file, args.force, &why)) {
    case map_saved:
      return 0;
    case map_exists:
      err << "kesh-cli: '" << cli_echo(args.out_file) << "' exists (--force replaces it)\n";
      return 3;
    default:
      err << "kesh-cli: cannot write '" << cli_echo(args.out_file) << "': " << std::strerror(why) << "\n";
      return 3;
  }
}
