// kesh-cli render: the viewer's frame at a simulated time, drawn into memory
// and written as a PNG (view and status line; no mouse ring, no fact boxes)
// into a file, whole or not at all, or to standard output for "--out -".
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "app/modules.h"
#include "app/startup.h"
#include "app/picture.h"
#include "base/fpu.h"
#include "base/shutdown.h"
#include "graphics/primitives.h"
#include "images/png_write.h"
#include "galaxy/locking.h"
#include "view/objects.h"
#include "view/motion.h"
#include "view/system_view.h"

int cli_render(std::ostream& out, std::ostream& err, const cli_render_args& args) {
  kesh_modules_init();
  viewer_rec viewer;
  univ_rec& univ = viewer.univ;
  startup_universe(univ);
  sysrec* sys = startup_find(univ, args.code);
  if (!sys) {
    cli_no_system(univ, err, args.code);
    return 1;
  }
  univ.cursys = sys;
  sim_clock& clock = viewer.clock;
  clock.sim_time = args.time ? *args.time : sim_start_time;
  sys_lock(sys);
  view_build(sys, clock.sim_time);

  typspr pic;
  pic.owned.reset(new uint32_t[static_cast<size_t>(args.width) * args.height]);
  pic.pixels = pic.owned.get();
  pic.width = args.width;
  pic.height = args.height;
  pic.centre_x = args.width / 2;
  pic.centre_y = args.height / 2;
  bool ok = fpu_guard([&] {
    move_system(sys, clock.sim_time);
    g32_fill(&pic, 0, 0, pic.width - 1, pic.height - 1, col_black);
    viewer_draw(viewer, commongr_init(&pic, &font_builtin()), false);
  });
  if (!ok) {
    err << "kesh-cli: the system cannot be drawn at time " << clock.sim_time << "\n";
    return 1;
  }
  if (args.out_file == "-") {
    std::vector<uint8_t> bytes;
    if (!png_encode(pic, &bytes)) {
      err << "kesh-cli: the picture cannot be encoded\n";
      return exit_output;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return exit_done;  // the caller's cli_finish checks that it was written
  }
  if (!args.force && cli_out_exists(args.out_file)) {
    err << "kesh-cli: '" << cli_echo(args.out_file) << "' exists (--force replaces it)\n";
    return exit_output;
  }
  int32_t why = 0;
  if (!png_write_file(args.out_file, pic, &why)) {
    err << "kesh-cli: cannot write '" << cli_echo(args.out_file) << "': " << std::strerror(why) << "\n";
    return exit_output;
  }
  return exit_done;
}
