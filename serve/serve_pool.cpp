// serve/serve_pool.cpp - universes lent to the threads that answer requests.
#include "serve/serve_pool.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>

#include "base/heap.h"
#include "galaxy/sector_release.h"
#include "galaxy/startup.h"

namespace {

// After any change to the idle list, under the pool's lock: its size for
// readers that do not take the lock.
void idle_changed(serve_pool& p) {
  p.idle_count.store(static_cast<int32_t>(p.idle.size()), std::memory_order_relaxed);
}

constexpr int64_t even_every = 2048;  // placed jobs between two evenings-out

int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Moves places from the busiest worker to the idlest while that narrows the
// gap by more than a twentieth, then halves every count so that the loads
// follow the recent requests. Under the pool's lock.
void even_out(serve_pool& p) {
  for (int round = 0; round < 64; ++round) {
    int32_t from = 0, to = 0;
    for (int32_t i = 1; i < static_cast<int32_t>(p.workers.size()); ++i) {
      if (p.workers[i]->load > p.workers[from]->load) from = i;
      if (p.workers[i]->load < p.workers[to]->load) to = i;
    }
    serve_worker* busy = p.workers[from].get();
    serve_worker* idle = p.workers[to].get();
    const int64_t gap = busy->load - idle->load;
    if (gap * 20 <= busy->load + idle->load) break;  // within 5%
    // The place whose move leaves the smallest gap (any with fewer jobs
    // than the gap narrows it).
    serve_pool::place_rec* move = nullptr;
    auto left = [gap](int64_t jobs) { return jobs > gap / 2 ? 2 * jobs - gap : gap - 2 * jobs; };
    for (auto& [place, rec] : p.places)
      if (rec.worker == from && rec.jobs > 0 && rec.jobs < gap && (!move || left(rec.jobs) < left(move->jobs)))
        move = &rec;
    if (!move) break;
    move->worker = to;
    busy->load -= move->jobs;
    idle->load += move->jobs;
  }
  for (auto it = p.places.begin(); it != p.places.end();) {
    it->second.jobs /= 2;
    it = it->second.jobs == 0 ? p.places.erase(it) : std::next(it);
  }
  for (auto& w : p.workers) w->load = 0;
  for (const auto& [place, rec] : p.places) p.workers[rec.worker]->load += rec.jobs;
  p.placed = 0;
}

// The worker of a place, counting the job; *busy when the place has more
// than one worker's share of the recent jobs, more than its worker can
// serve alone. Under the pool's lock.
serve_worker* place_worker(serve_pool& p, int64_t place, bool* busy) {
  auto [it, fresh] = p.places.try_emplace(place);
  if (fresh) {
    auto least = std::min_element(p.workers.begin(), p.workers.end(),
                                  [](const auto& a, const auto& b) { return a->load < b->load; });
    it->second.worker = static_cast<int32_t>(least - p.workers.begin());
  }
  it->second.jobs += 1;
  serve_worker* w = p.workers[it->second.worker].get();
  w->load += 1;
  int64_t total = 0;
  for (const auto& other : p.workers) total += other->load;
  *busy = p.workers.size() > 1 && it->second.jobs * static_cast<int64_t>(p.workers.size()) > total;
  if (++p.placed >= even_every) even_out(p);
  return w;
}

// A worker for a job: short jobs before long ones, long ones at most
// slow_max at once; a short job with a place waits for its place's worker
// unless a long job holds that one, or the place is busy (more jobs than
// one worker's share): then any idle worker takes it, so that one busy
// area runs on every worker while spread load keeps each place on its own.
serve_worker* take(serve_pool& p, bool slow, int64_t place) {
  std::unique_lock<std::mutex> lock(p.m);
  bool busy = false;
  serve_worker* own = place >= 0 && !slow ? place_worker(p, place, &busy) : nullptr;
  auto idle_at = [&](serve_worker* w) { return std::find(p.idle.begin(), p.idle.end(), w); };
  if (!slow) ++p.fast_waiting;
  if (own) ++own->waiting;
  // A job with a place waits on its worker's own signal: a worker given
  // back wakes one job, not every job waiting.
  (own ? own->cv : p.cv).wait(lock, [&] {
    if (p.idle.empty()) return false;
    if (slow) return p.fast_waiting == 0 && p.slow_running < p.slow_max;
    return !own || own->slow || busy || idle_at(own) != p.idle.end();
  });
  if (own) --own->waiting;
  auto it = own ? idle_at(own) : p.idle.end();
  if (it == p.idle.end()) it = p.idle.end() - 1;
  serve_worker* w = *it;
  p.idle.erase(it);
  idle_changed(p);
  w->slow = slow;
  if (slow) {
    ++p.slow_running;
    w->cv.notify_all();  // its jobs may now take any worker
  } else {
    --p.fast_waiting;
  }
  return w;
}

void give_back(serve_pool& p, serve_worker* w, bool slow) {
  // Who to wake is chosen under the lock and woken after it, so that a
  // thread woken does not at once wait for the lock.
  bool own = false;
  std::vector<serve_worker*> others;
  {
    std::lock_guard<std::mutex> lock(p.m);
    p.idle.push_back(w);
    idle_changed(p);
    w->slow = false;
    if (slow) --p.slow_running;
    own = w->waiting > 0;
    // The jobs of a worker a long job holds take any worker given back; so
    // do those of a busy place when none of this worker's own jobs waits.
    for (auto& other : p.workers)
      if (other->slow || (w->waiting == 0 && other->waiting > 0)) others.push_back(other.get());
  }
  if (own) w->cv.notify_one();
  p.cv.notify_all();
  for (serve_worker* other : others) other->cv.notify_all();
}

}  // namespace

void pool_start(serve_pool& p, int32_t count, int64_t trim_above) {
  p.trim_above = trim_above;
  p.slow_max = std::max(1, count - 1);
  p.statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  for (int32_t i = 0; i < count; ++i) p.workers.push_back(std::make_unique<serve_worker>());
  std::vector<std::thread> setup;
  for (auto& w : p.workers) setup.emplace_back([&w] { startup_universe(w->univ); });
  for (std::thread& t : setup) t.join();
  // The first taken first: the same universe serves while the load is light.
  for (auto it = p.workers.rbegin(); it != p.workers.rend(); ++it) p.idle.push_back(it->get());
  idle_changed(p);
}

void pool_run(serve_pool& p, bool slow, const std::function<void(serve_worker&)>& fn,
              int64_t place) {
  serve_worker* w = take(p, slow, place);
  const int64_t wall = now_ns();
  std::exception_ptr fault;
  try {
    fn(*w);
  } catch (...) {
    fault = std::current_exception();
  }
  p.busy_ns.fetch_add(now_ns() - wall, std::memory_order_relaxed);
  w->univ.cursys = nullptr;  // every answer unlocks what it locked
  if (fault) {
    qtr_apart_clear(w->apart);
    w->used.clear();
    w->univ = univ_rec{};
    startup_universe(w->univ);
  }
  if (pool_resident_bytes(p) > p.trim_above) pool_trim(*w);
  const galaxyrec* gal = w->univ.curgal;
  // Each split turns a leaf into eight: the tree holds leaves + splits nodes.
  const int64_t tree = gal ? gal->leafcnt + (gal->leafcnt - 1) / 7 : 0;
  w->nodes.store(tree + static_cast<int64_t>(w->apart.nodes.size()));
  w->systems.store(gal ? gal->totsys : 0);
  give_back(p, w, slow);
  if (fault) std::rethrow_exception(fault);
}

int64_t pool_place(const std::string& code) {
  // Three characters: the galaxy's mark and the first steps of the path.
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < code.size() && i < 3; ++i) h = (h ^ static_cast<unsigned char>(code[i])) * 1099511628211ull;
  return static_cast<int64_t>(h >> 1);
}

void pool_stop(serve_pool& p) {
  std::unique_lock<std::mutex> lock(p.m);
  p.cv.wait(lock, [&] { return p.idle.size() == p.workers.size(); });
  if (p.statm >= 0) close(p.statm);
  p.statm = -1;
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
  qtr_apart_clear(w.apart);  // they refer to nodes of the tree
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
  heap_give_back();
}

void pool_relieve(serve_pool& p) {
  if (pool_resident_bytes(p) <= p.trim_above) return;
  for (const auto& each : p.workers) {
    serve_worker* w = each.get();
    {
      std::lock_guard<std::mutex> lock(p.m);
      auto it = std::find(p.idle.begin(), p.idle.end(), w);
      if (it == p.idle.end()) continue;  // a job holds it, and trims it at its end
      p.idle.erase(it);
      idle_changed(p);
    }
    if (w->univ.curgal) pool_trim(*w);
    give_back(p, w, false);
    if (pool_resident_bytes(p) <= p.trim_above) return;
  }
}

int64_t pool_resident_bytes(serve_pool& p) {
  const int64_t now = now_ns();
  if (now - p.resident_at.load(std::memory_order_acquire) < 1000000) return p.resident.load(std::memory_order_relaxed);
  // One read of a file kept open: no path walk.
  char buf[128];
  const ssize_t n = p.statm >= 0 ? pread(p.statm, buf, sizeof buf - 1, 0) : -1;
  int64_t bytes = 0;
  long long size = 0, resident = 0;
  if (n > 0) {
    buf[n] = 0;
    if (std::sscanf(buf, "%lld %lld", &size, &resident) == 2) bytes = resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
  }
  p.resident.store(bytes, std::memory_order_relaxed);
  p.resident_at.store(now, std::memory_order_release);
  return bytes;
}
