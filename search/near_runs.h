// search/near_runs.h - sorted runs of near items in an unnamed temporary
// file, merged back in order: how a neighbourhood larger than memory is
// answered nearest first.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "search/near_item.h"

struct near_runs {
  int fd = -1;                                    // unnamed: gone with the process
  std::vector<std::pair<int64_t, int64_t>> runs;  // [begin, end) offsets, each run sorted
  int64_t end = 0;
};

// Writes a sorted run; the file is made on the first. False, with the reason, on failure.
bool near_runs_add(near_runs* r, const std::vector<near_item>& sorted, std::string* reason);
// Hands `each` the items of every run and of `last` (sorted, kept in memory)
// in order, at most `limit` (0: all); false, with the reason, on a read error.
bool near_runs_merge(near_runs* r, const std::vector<near_item>& last, int64_t limit,
                     bool (*each)(void* ctx, const near_item& it), void* ctx, std::string* reason);
void near_runs_close(near_runs* r);
