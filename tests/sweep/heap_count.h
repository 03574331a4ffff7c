// tests/sweep/heap_count.h - the heap bytes a sweep program holds, counted at
// every operator new and delete of the program (the program links
// heap_count.cpp, which replaces them). Everything the tree and the systems
// take is C++ allocation.
#pragma once
#include <cstdint>

// Bytes in use now.
int64_t heap_live();
// The most in use at once since the start or the last heap_peak_reset.
int64_t heap_peak();
void heap_peak_reset();
