// base/heap.cpp - see heap.h. glibc: the top pad keeps the mapped pages in
// the heap after frees; MADV_POPULATE_WRITE (Linux 5.14) maps them writable.
// jemalloc (kesh-serve links it) keeps the pages of a block given back for
// later blocks of any size, until they have been unused for some seconds.
#include "base/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// jemalloc's control call: defined when the program is linked to it.
extern "C" int mallctl(const char*, void*, std::size_t*, void*, std::size_t) __attribute__((weak));

// jemalloc's settings, read from this name at its start (ignored by glibc).
// It cuts a free run of pages only for blocks at least a 64th of the run by
// default; the heap warmed at start is one run, which small blocks could then
// not use: up to a 4096th.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "lg_extent_max_active_fit:12";
}

namespace {

void populate(uintptr_t from, uintptr_t end) {
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  from = (from + static_cast<uintptr_t>(page) - 1) & ~static_cast<uintptr_t>(page - 1);
  if (end > from) madvise(reinterpret_cast<void*>(from), end - from, MADV_POPULATE_WRITE);
}

}  // namespace

void heap_give_back() {
  if (mallctl) {
    // Every arena's unused pages (4096: all arenas), at once rather than
    // after the decay time.
    mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
    return;
  }
  malloc_trim(0);
}

void heap_warm(std::size_t bytes) {
  if (bytes == 0 || bytes > INT_MAX) return;
  if (mallctl) {
    void* b = std::malloc(bytes);
    if (!b) return;
    populate(reinterpret_cast<uintptr_t>(b), reinterpret_cast<uintptr_t>(b) + bytes);
    std::free(b);
    return;
  }
  if (mallopt(M_TOP_PAD, static_cast<int>(bytes)) != 1) return;
  // Blocks below the mapping threshold, until the top cannot hold one and
  // the heap grows by the block plus the pad; a heap with `bytes` free
  // already (in its top or its bins) serves them all without growing.
  constexpr std::size_t block_bytes = 120 * 1024;
  std::vector<void*> blocks;
  blocks.reserve(bytes / block_bytes + 2);
  const uintptr_t before = reinterpret_cast<uintptr_t>(sbrk(0));
  while (blocks.size() < bytes / block_bytes + 2 && reinterpret_cast<uintptr_t>(sbrk(0)) == before) {
    void* b = std::malloc(block_bytes);
    if (!b) break;
    blocks.push_back(b);
  }
  const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
  if (end > before) populate(before, end);
  for (void* b : blocks) std::free(b);
}

void heap_keep_freed(std::size_t bytes) {
  if (mallctl || bytes == 0 || bytes > INT_MAX / 8) return;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes * 8));
}
