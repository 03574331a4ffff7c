/*
 * Times three number and text conversions of base/strval.h, each on one fixed input so every
 * iteration does the same work; the parse reads an integer out of text with blanks around it.
 */
#include <benchmark/benchmark.h>

#include "base/strval.h"

// The reports format every distance and many world figures this way.
static void BM_value_str_light_years(benchmark::State& state) {
  double x = 4e16;
  for (auto _ : state) benchmark::DoNotOptimize(value_str(1, x));
}
BENCHMARK(BM_value_str_light_years);

static void BM_real_str_auto(benchmark::State& state) {
  double x = 12.3456;
  for (auto _ : state) benchmark::DoNotOptimize(real_str(real_str_auto, x));
}
BENCHMARK(BM_real_str_auto);

static void BM_str_int(benchmark::State& state) {
  const std::string s = "  4294 ";
  for (auto _ : state) benchmark::DoNotOptimize(str_int(s));
}
BENCHMARK(BM_str_int);
