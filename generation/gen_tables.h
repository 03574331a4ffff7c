// generation/gen_tables.h - tables of an expression over a range of whole
// arguments, for the generators' powers and exponentials that take few
// argument values. A table is filled once (a function-local static, so the
// filling is thread-safe) by the expression itself, so it holds the same
// bits; it is never written again.
#pragma once
#include <array>
#include <cstdint>

#include "base/fpu.h"

// table[i] = expr(first + i). The filling leaves no floating-point fault flag
// behind: a guarded operation that first fills a table sees only its own.
template <class T, int32_t N, class F>
std::array<T, N> fill_table(int32_t first, F expr) {
  fpu_flags_kept keep;
  std::array<T, N> table{};
  for (int32_t i = 0; i < N; ++i) table[i] = expr(first + i);
  return table;
}
