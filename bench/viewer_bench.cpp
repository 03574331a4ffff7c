// One frame of the viewer drawn offscreen at 800 x 800: clear, advance the
// clock and move the system, orbit paths and bodies, status line.
#include <benchmark/benchmark.h>

#include <string>

#include "app/modules.h"
#include "app/startup.h"
#include "app/viewer.h"
#include "graphics/primitives.h"
#include "graphics/display.h"
#include "galaxy/locking.h"
#include "view/objects.h"
#include "view/motion.h"
#include "view/system_view.h"

namespace {

void frame_of(benchmark::State& state, const std::string& code) {
  kesh_modules_init();
  if (univ.seed != 5) startup_universe(univ);
  sysrec* sys = startup_find(univ, code);
  if (!sys) {
    state.SkipWithError("no system");
    return;
  }
  univ.cursys = sys;
  sys_lock(sys);
  view_build(sys, sim_time);
  view_reset();
  typspr s;
  s.owned.reset(new uint32_t[800 * 800]);
  s.pixels = s.owned.get();
  s.width = s.height = 800;
  scr_width = scr_height = 800;
  for (auto _ : state) {
    advance_time(univ, 0.05);
    g32_fill(&s, 0, 0, 799, 799, col_black);
    viewer_draw(&s, false);
  }
  state.counters["bodies"] = sys->objcnt;
  sys_unlock(sys);
}

}  // namespace

// The default system, and the largest of its sector (77 bodies).
BENCHMARK_CAPTURE(frame_of, default_system, std::string("2Abcqc3BOx42"));
BENCHMARK_CAPTURE(frame_of, largest_of_sector, std::string("2Abcqc3BOx12"));
