// api/api_region.cpp - a region's systems one at a time, in the catalogue's
// order. The catalogue runs on a thread of its own and hands its groups
// over through a short queue: the caller pulls, the run waits while the
// queue is full, so memory stays that of a few groups.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "api/api_error.h"
#include "api/api_system.h"
#include "api/api_universe.h"
#include "catalogue/catalogue.h"

namespace {
constexpr size_t region_queue = 4;  // groups waiting for the caller
}

struct kesh_region {
  cat_options opt;
  std::string node;
  int32_t depth{};
  std::atomic<bool> stop{false};
  std::mutex m;
  std::condition_variable changed;  // a group queued or taken, the run ended, stop set
  std::deque<cat_group> queue;
  size_t next_in_front = 0;         // next system of queue.front()
  bool ended = false;
  cat_result result;
  std::string digest;
  std::thread run;
};

namespace {

bool region_group(void* ctx, const cat_group& g) {
  auto* r = static_cast<kesh_region*>(ctx);
  std::unique_lock<std::mutex> lk(r->m);
  r->changed.wait(lk, [&] { return r->stop.load() || r->queue.size() < region_queue; });
  if (r->stop.load()) return false;
  r->queue.push_back(g);
  r->changed.notify_all();
  return true;
}

void region_main(kesh_region* r) {
  cat_result res;
  try {
    cat_sink sink{r, region_group};
    res = cat_run(r->node, r->depth, r->opt, &sink);
  } catch (const std::exception& e) {
    res.status = cat_status::worker_failed;
    res.reason = e.what();
  }
  std::lock_guard<std::mutex> lk(r->m);
  r->result = std::move(res);
  r->ended = true;
  r->changed.notify_all();
}

}  // namespace

extern "C" {

kesh_status kesh_region_open(kesh_universe* u, const char* node, int32_t depth, int32_t jobs,
                             kesh_region** out) {
  for (auto [p, what] : {std::pair<const void*, const char*>{u, "universe"}, {node, "node"}, {out, "out"}})
    if (kesh_status st = api_need(p, what); st != KESH_OK) return st;
  *out = nullptr;
  if (depth < 0 || depth > cat_max_depth) return api_fail(KESH_BAD_ARGUMENT, "the depth must be 0 .. 12");
  if (jobs < 1 || jobs > cat_max_jobs) return api_fail(KESH_BAD_ARGUMENT, "jobs must be 1 .. 256");
  return api_guard([&] {
    auto r = std::make_unique<kesh_region>();
    r->opt.univ_seed = u->seed;
    r->opt.galaxy = u->galaxy;
    r->opt.jobs = jobs;
    r->opt.stop = &r->stop;
    r->node = node;
    r->depth = depth;
    if (cat_node_name(r->opt, r->node).empty())
      return api_fail(KESH_NOT_FOUND, "no sector for node " + api_quote(node));
    r->run = std::thread(region_main, r.get());
    *out = r.release();
    return KESH_OK;
  });
}

kesh_status kesh_region_next(kesh_region* r, kesh_system** out) {
  for (auto [p, what] : {std::pair<const void*, const char*>{r, "region"}, {out, "out"}})
    if (kesh_status st = api_need(p, what); st != KESH_OK) return st;
  *out = nullptr;
  return api_guard([&] {
    cat_system rec;
    {
      std::unique_lock<std::mutex> lk(r->m);
      for (;;) {
        if (!r->queue.empty() && r->next_in_front >= r->queue.front().systems.size()) {
          r->queue.pop_front();  // a group used up: room for the run
          r->next_in_front = 0;
          r->changed.notify_all();
          continue;
        }
        if (!r->queue.empty() || r->ended) break;
        r->changed.wait(lk);
      }
      if (r->queue.empty()) {  // the run has ended and everything was taken
        switch (r->result.status) {
          case cat_status::done:
            r->digest = r->result.digest;
            return KESH_OK;
          case cat_status::no_node:
            return api_fail(KESH_NOT_FOUND, "no sector for node " + api_quote(r->node.c_str()));
          case cat_status::worker_failed:
            return api_fail(KESH_FAILED, "a catalogue worker failed: " + r->result.reason);
          default:
            return api_fail(KESH_FAILED, "the region was stopped");
        }
      }
      rec = std::move(r->queue.front().systems[r->next_in_front++]);
    }
    *out = api_system_make(std::move(rec));
    return KESH_OK;
  });
}

const char* kesh_region_digest(const kesh_region* r) { return r ? r->digest.c_str() : ""; }

void kesh_region_close(kesh_region* r) {
  if (!r) return;
  {
    std::lock_guard<std::mutex> lk(r->m);
    r->stop.store(true);
    r->changed.notify_all();
  }
  if (r->run.joinable()) r->run.join();
  delete r;
}

}  // extern "C"
