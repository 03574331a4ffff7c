// serve/serve_pool.h - the workers: universes (each set up as every kesh-cli
// command sets it up) that the request threads borrow, one request at a
// time, and run their job on themselves: no hand-off to another thread and
// back, so a request costs no wake-up of a second thread. The random seed
// is per thread and every generation seeds it from its records, so a
// universe gives the same answers on any thread. Short jobs come first;
// long ones (maps, large neighbourhoods, routes) take at most all workers
// but one, so a long job never holds up short ones while there are two
// workers or more. Memory: each worker notes the subtrees its answers used
// and, when the process holds more than its share of the cap, gives the
// least recently used back (the same nodes are made again on the next
// request).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "galaxy/apart.h"
#include "universe/records.h"

// Subtrees are kept and given back whole at this level of the tree.
constexpr int32_t serve_keep_level = 3;

struct serve_worker {
  univ_rec univ;
  qtr_apart apart;  // nodes the system answers made apart from the tree
  std::unordered_map<qtrnode*, uint64_t> used;  // level-serve_keep_level nodes, last use
  uint64_t tick = 0;
  bool slow = false;  // a long job holds it
  int64_t load = 0;   // recent jobs of the places it serves (serve_pool.places)
  int32_t waiting = 0;  // jobs of its places waiting for a worker
  std::condition_variable cv;  // signals the jobs of its place (under serve_pool.m)
  // What it held after its last job, for the metrics (read on any thread).
  std::atomic<int64_t> nodes{0};
  std::atomic<int64_t> systems{0};
};

struct serve_pool {
  std::mutex m;
  std::condition_variable cv;
  std::vector<serve_worker*> idle;  // universes no job holds
  std::atomic<int32_t> idle_count{0};  // its size, read without the lock
  int32_t fast_waiting = 0;         // short jobs waiting for a universe
  int32_t slow_running = 0;
  int32_t slow_max = 1;
  int64_t trim_above = 0;  // resident bytes past which workers give subtrees back
  int statm = -1;          // /proc/self/statm, open for the length of the run
  // The last reading of it and when (steady clock, ns): read again once a
  // millisecond at most, not on every request.
  std::atomic<int64_t> resident{0};
  std::atomic<int64_t> resident_at{0};
  std::vector<std::unique_ptr<serve_worker>> workers;
  // Which worker serves a place, and its recent jobs. A place goes to the
  // least loaded worker when first seen; the places move only to even out
  // the loads (a hash of the places alone gave one worker 54% of the load
  // benchmark's jobs, and left the other idle while they waited).
  struct place_rec {
    int32_t worker = 0;
    int64_t jobs = 0;
  };
  std::unordered_map<int64_t, place_rec> places;
  int64_t placed = 0;  // jobs with a place since the loads were last evened out
  // Time the workers held jobs, summed over them (nanoseconds): over the
  // workers and the run's length, how much of them the load used. Wall
  // time only: a thread's CPU clock is a system call here (2 us a read).
  std::atomic<int64_t> busy_ns{0};
};

// Sets up `count` workers' universes (on as many threads at once).
void pool_start(serve_pool& p, int32_t count, int64_t trim_above);
// Runs fn on the calling thread with a worker of its own for the length of
// the call, waiting for one while all are taken; an exception it throws is
// thrown here, after the worker's universe is set up anew (nothing a failed
// job left half made is used again). A short job with a place (>= 0) runs
// on the worker of that place: the jobs of one part of the
// galaxy go to the universe that already holds its sectors, where each
// worker would otherwise make the same upper nodes again. A busy place (more
// than one worker's share of the recent jobs) takes any idle worker when its
// own is busy, so one busy area uses every core.
void pool_run(serve_pool& p, bool slow, const std::function<void(serve_worker&)>& fn,
              int64_t place = -1);
// The place of a code or node name: its first characters, the top of its path.
int64_t pool_place(const std::string& code);
// Waits for the jobs running and ends the workers.
void pool_stop(serve_pool& p);

// Notes that an answer used the subtree holding `node` (a no-op above the
// keeping level).
void pool_touch(serve_worker& w, const qtrnode* node);
// Gives back the least recently used half of the worker's subtrees.
void pool_trim(serve_worker& w);
// While the process holds more than its share of the cap, trims the idle
// workers one by one: memory comes back with no job to run (over the cap,
// every job would be refused).
void pool_relieve(serve_pool& p);
// The process's resident memory, bytes (0 when it cannot be read), as read
// within the last millisecond.
int64_t pool_resident_bytes(serve_pool& p);
