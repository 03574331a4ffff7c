// base/heap.cpp - see heap.h. glibc: the top pad keeps the mapped pages in
// the heap after frees; MADV_POPULATE_WRITE (Linux 5.14) maps them writable.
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

void heap_warm(std::size_t bytes) {
  if (bytes == 0 || bytes > INT_MAX) return;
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
  const long page = sysconf(_SC_PAGESIZE);
  const uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0));
  if (page > 0 && end > before) {
    const uintptr_t from = (before + static_cast<uintptr_t>(page) - 1) & ~static_cast<uintptr_t>(page - 1);
    madvise(reinterpret_cast<void*>(from), end - from, MADV_POPULATE_WRITE);
  }
  for (void* b : blocks) std::free(b);
}
