#include <benchmark/benchmark.h>

#include <memory>

#include "base/maths.h"
#include "universe/records.h"
#include "view/motion.h"
#include "view/orbit_shape.h"

namespace {

// A large system as the viewer holds it: a star, then planets, then moons
// spread over the planets, n bodies in all.
std::unique_ptr<sysrec> large_system(int32_t n) {
  auto sys = std::make_unique<sysrec>();
  auto add = [&](cbtyp* parent, double mass, double ecc, double a, double incl, double argp, double node) {
    sys->objs.push_back(std::make_unique<cbtyp>());
    cbtyp& c = *sys->objs.back();
    c.obj.mass = mass;
    c.obj.parent = parent;
    c.orb.ecc = ecc;
    c.orb.semi_major = a;
    c.orb.incl = incl;
    c.orb.arg_peri = argp;
    c.orb.asc_node = node;
    if (parent != nullptr) orbit_setup(c.orbc, c.orb, c.obj);
  };
  add(nullptr, 1.989e30, 0, 0, 0, 0, 0);
  const int32_t planets = n / 5 > 0 ? n / 5 : 1;
  for (int32_t p = 0; p < planets && static_cast<int32_t>(sys->objs.size()) < n; ++p)
    add(sys->objs[0].get(), 6e24 * (p + 1), 0.001 * (p % 30), astro_unit * 0.4 * (p + 1), 0.02 * (p % 7),
        0.3 * p, 0.7 * p);
  for (int32_t k = 0; static_cast<int32_t>(sys->objs.size()) < n; ++k)
    add(sys->objs[1 + k % planets].get(), 7e22, 0.001 * (k % 12), 4e8 + 1e8 * (k / planets), 0.017 * (k % 5),
        0.5 * k, 0.9 * k);
  sys->objcnt = static_cast<int32_t>(sys->objs.size());
  return sys;
}

}  // namespace

// One frame of the viewer's model work: every body moved, then the path of
// each round its parent recomputed (200 points, a fresh shape each, as the
// view draws it).
static void BM_frame_model(benchmark::State& state) {
  auto sys = large_system(static_cast<int32_t>(state.range(0)));
  double t = sim_start_time;
  for (auto _ : state) {
    t += 0.05 * 3600;
    move_system(sys.get(), t);
    for (int32_t i = 1; i < sys->objcnt; ++i) {
      ruvaOrbitShape shape;
      body_orbit_shape(sys->objs[i]->obj.parent->obj, sys->objs[i]->obj, shape);
      benchmark::DoNotOptimize(shape.points.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * (sys->objcnt - 1));
}
BENCHMARK(BM_frame_model)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The motion alone.
static void BM_move_system(benchmark::State& state) {
  auto sys = large_system(static_cast<int32_t>(state.range(0)));
  double t = sim_start_time;
  for (auto _ : state) {
    t += 0.05 * 3600;
    move_system(sys.get(), t);
    benchmark::DoNotOptimize(sys->objs[1]->obj.pos);
  }
  state.SetItemsProcessed(state.iterations() * (sys->objcnt - 1));
}
BENCHMARK(BM_move_system)->Arg(50)->Unit(benchmark::kMicrosecond);
