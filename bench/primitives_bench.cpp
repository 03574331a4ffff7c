// The primitives on an 800 x 800 surface in memory: the per-frame clear, a
// blended fact box, orbit circles, lines and a line of text.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/font.h"
#include "graphics/primitives.h"

namespace {

// The surface owns its 800 x 800 pixel buffer through spr.owned, and spr.pixels points into it, so
// the sprite stays valid for as long as the screen object lives.
struct screen {
  typspr spr;
  screen() {
    spr.owned = std::make_unique<uint32_t[]>(800 * 800);
    spr.pixels = spr.owned.get();
    spr.width = 800;
    spr.height = 800;
  }
};

void BM_ClearWindow(benchmark::State& state) {
  screen s;
  for (auto _ : state) {
    // The corners 0..799 span the whole surface, so the items are counted as 800 x 800 = 640,000
    // pixels a frame; ClobberMemory keeps the stores from being dropped as unread.
    g32_fill(&s.spr, 0, 0, 799, 799, col_black);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 800 * 800);
}
BENCHMARK(BM_ClearWindow);

void BM_FillBlendFactBox(benchmark::State& state) {
  screen s;
  for (auto _ : state) {
    fill_blend(&s.spr, 400, 40, 380, 200, 0xFF142850u, 0.75f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 380 * 200);
}
BENCHMARK(BM_FillBlendFactBox);

void BM_Circle(benchmark::State& state) {
  screen s;
  const auto r = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    g32_circle(&s.spr, 400, 400, r, col_white);
    benchmark::ClobberMemory();
  }
}
// From the centre 400,400 a radius of 390 comes within 10 pixels of each edge, so that circle is
// drawn without clipping.
BENCHMARK(BM_Circle)->Arg(50)->Arg(390)->Arg(1000);  // inside, inside, clipped

void BM_Line(benchmark::State& state) {
  screen s;
  const auto far = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    // With far at 1000000000 the right end is 1000000799, still inside int32_t, and the left end
    // is at -1000000000, -333333333.
    g32_line(&s.spr, -far, -far / 3, 799 + far, 400, col_white);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Line)->Arg(0)->Arg(1000000)->Arg(1000000000);  // ends ever further outside

void BM_TextLine(benchmark::State& state) {
  screen s;
  for (auto _ : state) {
    g32_text(&s.spr, 10, 760, "T=1X (T/R changes)  Gravity: 1g  Mass: 1 E.m.",
             &font_builtin(), col_red);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextLine);

}  // namespace
