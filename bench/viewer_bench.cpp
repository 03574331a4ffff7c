// One frame of the viewer drawn offscreen at 800 x 800: clear, advance the
// clock and move the system, orbit paths and bodies, status line.
#include <benchmark/benchmark.h>

#include <string>

#include "app/modules.h"
#include "app/startup.h"
#include "app/picture.h"
#include "graphics/primitives.h"
#include "galaxy/locking.h"
#include "view/objects.h"
#include "view/motion.h"
#include "view/system_view.h"

namespace {

void frame_of(benchmark::State& state, const std::string& code) {
  kesh_modules_init();
  viewer_rec viewer;
  univ_rec& univ = viewer.univ;
  startup_universe(univ);
  sysrec* sys = startup_find(univ, code);
  if (!sys) {
    state.SkipWithError("no system");
    return;
  }
  univ.cursys = sys;
  sys_lock(sys);
  view_build(sys, viewer.clock.sim_time);
  typspr s;
  s.owned.reset(new uint32_t[800 * 800]);
  s.pixels = s.owned.get();
  s.width = s.height = 800;
  for (auto _ : state) {
    advance_time(univ, viewer.clock, 0.05);
    g32_fill(&s, 0, 0, 799, 799, col_black);
    viewer_draw(viewer, commongr_init(&s, &font_builtin()), false);
  }
  state.counters["bodies"] = sys->objcnt;
  sys_unlock(sys);
}

}  // namespace

// The default system, and the largest of its sector (77 bodies).
BENCHMARK_CAPTURE(frame_of, default_system, std::string("2Abcqc3BOx42"));
BENCHMARK_CAPTURE(frame_of, largest_of_sector, std::string("2Abcqc3BOx12"));
