// Mapping the heap ahead of use.
#include "base/heap.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <vector>

TEST(Heap, WarmLeavesTheAskedRoomFreeAndKeepsIt) {
  constexpr std::size_t bytes = std::size_t{3} << 20;
  constexpr std::size_t room = bytes - 64 * 1024;  // less the heap's own bookkeeping
  heap_warm(bytes);
  // The heap holds the room free (at its top, or already free in its bins
  // when earlier work left that much); blocks taken and given back keep it in
  // the heap, not returned to the system.
  EXPECT_GE(mallinfo2().fordblks, room);
  std::vector<void*> blocks;
  for (int i = 0; i < 100; ++i) blocks.push_back(std::malloc(10000));
  for (void* b : blocks) std::free(b);
  EXPECT_GE(mallinfo2().fordblks, room);
  mallopt(M_TOP_PAD, 128 * 1024);  // glibc's own pad again
  heap_warm(0);                    // nothing asked, nothing done
}
