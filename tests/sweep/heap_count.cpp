// tests/sweep/heap_count.cpp - operator new and delete that count the bytes
// in use and their peak.
#include "tests/sweep/heap_count.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// live sums malloc_usable_size of each block rather than the requested size, so delete subtracts
// exactly what new added even when malloc rounds a request up.
std::atomic<int64_t> live{0};
std::atomic<int64_t> peak{0};
}  // namespace

void* operator new(std::size_t n) {
  // A zero-byte request is given one byte so that a distinct non-null pointer still comes back.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const int64_t now = live += static_cast<int64_t>(malloc_usable_size(p));
  int64_t was = peak.load();
  // A failed compare_exchange reloads was; the loop ends once peak holds now or a larger value
  // from another thread.
  while (now > was && !peak.compare_exchange_weak(was, now)) {
  }
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (!p) return;
  live -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

int64_t heap_live() { return live.load(); }
int64_t heap_peak() { return peak.load(); }
void heap_peak_reset() { peak = live.load(); }
