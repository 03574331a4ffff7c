// kesh: the viewer. Start-up order: log, display, message sink, universe,
// initial system, console reports, lasting lock, view, frame loop.
#include <iostream>
#include <string>

#include "app/modules.h"
#include "app/report.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "base/log.h"
#include "base/shutdown.h"
#include "graphics/primitives.h"
#include "graphics/display.h"
#include "galaxy/locking.h"
#include "view/objects.h"
#include "view/motion.h"

int main(int argc, char** argv) {
  kesh_modules_init(disp_init, disp_done);
  log_setname("kesh.log");
  disp_create(800, 800, 32, false, "Wanderel", maintim, mainkey);
  fill_hook32 = fill_blend;
  caption_fps = true;
  target_fps = 20;
  msg_hook = msg_sink;
  msg_line = 0;
  g32_fill(&screen_spr, 0, 0, scr_width - 1, scr_height - 1, col_black);
  msg_hook("Starting", "Wanderel", 0);

  startup_universe(univ);
  const std::string code = argc == 2 ? argv[1] : default_code;
  univ.cursys = startup_find(univ, code);
  if (!univ.cursys) {
    msg_hook("Error: No initial star", "Wanderel", 0);
    prog_end(0);
  }
  report_distances(std::cout, univ, *univ.cursys);
  report_neighbours(std::cout, *univ.cursys);
  std::cout.flush();

  sys_lock(univ.cursys);  // held for the whole run
  view_build(univ.cursys, sim_time);
  move_system(univ.cursys, sim_time);
  disp_run();
  prog_end(0);
}
