// base/heap.h - mapping the heap ahead of use. Building the sector tree for
// one system touches a few megabytes of fresh heap, and each fresh page costs
// a fault (on virtual machines several microseconds each); mapping the pages
// in one call costs a fraction of that.
#pragma once
#include <cstddef>

// How much heap a command that builds the universe is given ahead of use.
constexpr std::size_t heap_startup_bytes = std::size_t{6} << 20;
// What `kesh-cli report` takes: the root and the nodes on a few paths alone.
constexpr std::size_t heap_report_bytes = std::size_t{2} << 20;

// Grows the heap so that at least `bytes` lie free at its top, maps those
// pages in one call, and keeps that much at the top from then on (the heap is
// never trimmed below it). A heap that already holds `bytes` free (pages
// used before) is left as it is. Where the system cannot map
// pages ahead of use the pages come one fault at a time, as without it.
void heap_warm(std::size_t bytes);

// Gives the heap's unused pages back to the system now (after a large part
// of what was allocated is freed).
void heap_give_back();

// Keeps freed memory mapped for later blocks: blocks up to `bytes` come from
// the heap rather than a mapping of their own, and the heap is trimmed only
// when 8 × `bytes` lie free at its top (glibc; jemalloc keeps pages by
// itself). For a long run that frees and allocates large blocks all along,
// where each fresh page would cost a fault.
void heap_keep_freed(std::size_t bytes);
