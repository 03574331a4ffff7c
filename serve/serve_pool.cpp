// serve/serve_pool.cpp - worker threads with universes of their own.
#include "serve/serve_pool.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "galaxy/sector_release.h"
#include "galaxy/startup.h"

namespace {

void worker_loop(serve_pool& p, serve_worker& w) {
  startup_universe(w.univ);
  for (;;) {
    serve_job* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(p.m);
      p.cv.wait(lock, [&] {
        return p.stopping || !p.fast.empty() || (!p.slow.empty() && p.slow_running < p.slow_max);
      });
      if (!p.fast.empty()) {
        job = p.fast.front();
        p.fast.pop_front();
      } else if (!p.slow.empty() && p.slow_running < p.slow_max) {
        job = p.slow.front();
        p.slow.pop_front();
        ++p.slow_running;
      } else {
        return;  // stopping, nothing left
      }
    }
    try {
      job->fn(w);
    } catch (...) {
      job->fault = std::current_exception();
    }
    w.univ.cursys = nullptr;  // every answer unlocks what it locked
    if (pool_resident_bytes() > p.trim_above) pool_trim(w);
    if (job->slow) {
      std::lock_guard<std::mutex> lock(p.m);
      --p.slow_running;
    }
    p.cv.notify_all();
    {
      std::lock_guard<std::mutex> lock(job->m);
      job->done = true;
    }
    job->cv.notify_all();
  }
}

}  // namespace

void pool_start(serve_pool& p, int32_t count, int64_t trim_above) {
  p.trim_above = trim_above;
  p.slow_max = std::max(1, count - 1);
  for (int32_t i = 0; i < count; ++i) p.workers.push_back(std::make_unique<serve_worker>());
  for (int32_t i = 0; i < count; ++i)
    p.threads.emplace_back(worker_loop, std::ref(p), std::ref(*p.workers[static_cast<size_t>(i)]));
}

void pool_run(serve_pool& p, bool slow, const std::function<void(serve_worker&)>& fn) {
  serve_job job;
  job.fn = fn;
  job.slow = slow;
  {
    std::lock_guard<std::mutex> lock(p.m);
    (slow ? p.slow : p.fast).push_back(&job);
  }
  p.cv.notify_all();
  std::unique_lock<std::mutex> lock(job.m);
  job.cv.wait(lock, [&] { return job.done; });
  if (job.fault) std::rethrow_exception(job.fault);
}

void pool_stop(serve_pool& p) {
  {
    std::lock_guard<std::mutex> lock(p.m);
    p.stopping = true;
  }
  p.cv.notify_all();
  for (std::thread& t : p.threads) t.join();
  p.threads.clear();
}

void pool_touch(serve_worker& w, const qtrnode* node) {
  while (node && node->lv > serve_keep_level) node = node->parent;
  if (node && node->lv == serve_keep_level) w.used[const_cast<qtrnode*>(node)] = ++w.tick;
}

namespace {

// Every split node at the keeping level, found by walking down from the root.
void split_at_keep_level(qtrnode* node, std::vector<qtrnode*>* out) {
  if (!node || !node->sub[0]) return;
  if (node->lv == serve_keep_level) {
    out->push_back(node);
    return;
  }
  for (auto& child : node->sub) split_at_keep_level(child.get(), out);
}

}  // namespace

void pool_trim(serve_worker& w) {
  // Subtrees no answer noted (made by a lookup's guesses, a galaxy map's
  // marks) count as the oldest of all.
  std::vector<qtrnode*> split;
  split_at_keep_level(w.univ.curgal->root.get(), &split);
  std::vector<std::pair<uint64_t, qtrnode*>> order;
  order.reserve(split.size());
  for (qtrnode* node : split) {
    auto it = w.used.find(node);
    order.push_back({it == w.used.end() ? 0 : it->second, node});
  }
  std::sort(order.begin(), order.end());
  // Half, and at least one, so that a worker over its share always gives something back.
  const size_t give = std::max<size_t>(1, order.size() / 2);
  for (size_t i = 0; i < order.size() && (i < give || order[i].first == 0); ++i) {
    qtr_release(order[i].second, w.univ.curgal);
    w.used.erase(order[i].second);
  }
  malloc_trim(0);
}

int64_t pool_resident_bytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long long size = 0, resident = 0;
  const int n = std::fscanf(f, "%lld %lld", &size, &resident);
  std::fclose(f);
  return n == 2 ? resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE)) : 0;
}
