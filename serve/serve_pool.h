// serve/serve_pool.h - the workers: threads that each own a universe (set
// up as every kesh-cli command sets it up, the random seed their own) and
// run the jobs the connections hand them. Short jobs come first; long ones
// (maps, large neighbourhoods, routes) take at most all workers but one, so
// a long job never holds up short ones while there are two workers or more.
// Memory: each worker notes the subtrees its answers used and, when the
// process holds more than its share of the cap, gives the least recently
// used back (the same nodes are made again on the next request).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "universe/records.h"

// Subtrees are kept and given back whole at this level of the tree.
constexpr int32_t serve_keep_level = 3;

struct serve_worker {
  univ_rec univ;
  std::unordered_map<qtrnode*, uint64_t> used;  // level-serve_keep_level nodes, last use
  uint64_t tick = 0;
};

struct serve_job {
  std::function<void(serve_worker&)> fn;
  bool slow = false;
  bool done = false;
  std::exception_ptr fault;
  std::mutex m;
  std::condition_variable cv;
};

struct serve_pool {
  std::mutex m;
  std::condition_variable cv;
  std::deque<serve_job*> fast, slow;
  int32_t slow_running = 0;
  int32_t slow_max = 1;
  bool stopping = false;
  int64_t trim_above = 0;  // resident bytes past which workers give subtrees back
  std::vector<std::unique_ptr<serve_worker>> workers;
  std::vector<std::thread> threads;
};

// Starts `count` workers; each sets its universe up on its own thread.
void pool_start(serve_pool& p, int32_t count, int64_t trim_above);
// Runs fn on a worker and waits for it; an exception it throws is thrown here.
void pool_run(serve_pool& p, bool slow, const std::function<void(serve_worker&)>& fn);
// Finishes the jobs queued and ends the workers.
void pool_stop(serve_pool& p);

// Notes that an answer used the subtree holding `node` (a no-op above the
// keeping level).
void pool_touch(serve_worker& w, const qtrnode* node);
// Gives back the least recently used half of the worker's subtrees.
void pool_trim(serve_worker& w);
// The process's resident memory, bytes.
int64_t pool_resident_bytes();
