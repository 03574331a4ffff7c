// kesh: the viewer. Start-up order: command line, log, display, message sink, universe,
// initial system, console reports, lasting lock, view, frame loop.
#include <iostream>
#include <sstream>
#include <string>

#include "app/args.h"
#include "app/kesh_args.h"
#include "app/modules.h"
#include "app/report.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "base/heap.h"
#include "base/log.h"
#include "base/shutdown.h"
#include "graphics/primitives.h"
#include "graphics/display.h"
#include "galaxy/locking.h"
#include "view/objects.h"
#include "view/motion.h"
#include "base/fatal.h"

namespace {

// The main module releases what the universe owns: its galaxies, and with
// them their sector trees and systems.
void univ_done() {
  if (viewer_rec* v = viewer_attached()) {
    v->univ.curgal = nullptr;
    v->univ.cursys = nullptr;
    v->univ.gals.clear();
  }
}

int kesh_main(int argc, char** argv) {
  const kesh_args args = kesh_parse_args(argc, argv, std::cout, std::cerr);
  if (args.end >= 0) return args.end;
  // Both live until the program ends (prog_end leaves main's frame alive).
  viewer_rec viewer;
  disprec disp;
  viewer.disp = &disp;
  disp.user = &viewer;
  viewer_attach(&viewer);
  shutdown_add([] { viewer_attach(nullptr); });  // runs last, after the display's end
  kesh_modules_init(viewer_display_init, viewer_display_done);
  shutdown_add(univ_done);
  univ_rec& univ = viewer.univ;
  log_setname("kesh.log");
  if (!disp_create(disp, 800, 800, 32, false, "Wanderel", maintim, mainkey)) {
    std::istringstream lines(kesh_no_display_text(disp_error(disp)));
    for (std::string line; std::getline(lines, line);) {
      std::cerr << line << std::endl;
      log_msg("msg", line, false);
    }
    prog_end(exit_nothing);  // no display
  }
  disp.fill_hook32 = fill_blend;
  disp.caption_fps = true;
  disp.target_fps = 20;
  msg_hook = msg_sink;
  g32_fill(&disp.screen_spr, 0, 0, disp.scr_width - 1, disp.scr_height - 1, col_black);
  msg_hook("Starting", "Wanderel", 0);

  heap_warm(heap_startup_bytes);
  startup_universe(univ);
  // A code typed another way than kesh writes codes is read as the lookup
  // reads it; the user is told how, on standard error.
  if (const std::string read = startup_read_as(args.code); !read.empty())
    std::cerr << "kesh: read '" << args_echo(args.code) << "' as " << args_echo(read) << std::endl;
  univ.cursys = startup_find(univ, args.code);
  if (!univ.cursys) {
    msg_hook("Error: No initial star", "Wanderel", 0);
    prog_end(exit_nothing);
  }
  report_distances(std::cout, univ, *univ.cursys);
  report_neighbours(std::cout, *univ.cursys);
  std::cout.flush();

  sys_lock(univ.cursys);  // held for the whole run
  view_build(univ.cursys, viewer.clock.sim_time);
  move_system(univ.cursys, viewer.clock.sim_time);
  disp_run(disp);
  prog_end(exit_done);
}

}  // namespace

int main(int argc, char** argv) { return app_guarded([&] { return kesh_main(argc, argv); }); }
