// The server's workers: short jobs of one place go to one universe, a long
// job holding that universe never makes them wait, and the busy places are
// spread over the workers.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>
#include <thread>

#include "base/log.h"
#include "catalogue/sys_json.h"
#include "galaxy/apart.h"
#include "galaxy/locking.h"
#include "galaxy/startup.h"
#include "serve/serve_pool.h"

TEST(ServePool, PlacesKeepTheirUniverseAndNeverWaitBehindLongJobs) {
  serve_pool pool;
  pool_start(pool, 2, int64_t{1} << 40);

  // Each place on one universe, call after call, and two places apart.
  std::map<int64_t, std::set<serve_worker*>> seen;
  for (int32_t i = 0; i < 4; ++i)
    for (int64_t place : {int64_t{0}, int64_t{1}, pool_place("4IAe"), pool_place("2aWB")})
      pool_run(pool, false, [&](serve_worker& w) { seen[place].insert(&w); }, place);
  for (const auto& [place, workers] : seen) EXPECT_EQ(workers.size(), 1u) << "place " << place;
  EXPECT_NE(*seen[0].begin(), *seen[1].begin());
  EXPECT_EQ(pool_place("4IAex12"), pool_place("4IAe"));

  // A long job holds one universe; short jobs of every place still run.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<serve_worker*> held;
  std::thread slow([&] {
    pool_run(pool, true, [&](serve_worker& w) {
      held.set_value(&w);
      released.wait();
    });
  });
  serve_worker* busy = held.get_future().get();
  for (int64_t place = 0; place < 8; ++place) {
    serve_worker* used = nullptr;
    pool_run(pool, false, [&](serve_worker& w) { used = &w; }, place);
    EXPECT_NE(used, busy) << "place " << place;
  }
  release.set_value();
  slow.join();
  pool_stop(pool);
}

TEST(ServePool, BusyPlacesAreSpreadOverTheWorkers) {
  serve_pool pool;
  pool_start(pool, 2, int64_t{1} << 40);
  auto worker_of = [&](int64_t place) {
    serve_worker* used = nullptr;
    pool_run(pool, false, [&](serve_worker& w) { used = &w; }, place);
    return used;
  };
  // Four places seen once each take turns on the two workers; then only the
  // two that share a worker are asked for, until one of them moves.
  std::map<serve_worker*, std::vector<int64_t>> first;
  for (int64_t place = 10; place < 14; ++place) first[worker_of(place)].push_back(place);
  ASSERT_EQ(first.size(), 2u);
  const std::vector<int64_t> pair = first.begin()->second;
  ASSERT_EQ(pair.size(), 2u);
  for (int32_t i = 0; i < 5000; ++i) worker_of(pair[i % 2]);
  EXPECT_NE(worker_of(pair[0]), worker_of(pair[1]));
  // And they stay where they are while the loads are even.
  serve_worker* a = worker_of(pair[0]);
  for (int32_t i = 0; i < 5000; ++i) EXPECT_EQ(worker_of(pair[i % 2]) == a, i % 2 == 0) << i;
  pool_stop(pool);
}

TEST(ServePool, AJobOnTheFatalPathFailsAloneAndItsWorkerStartsAfresh) {
  serve_pool pool;
  pool_start(pool, 1, int64_t{1} << 40);
  auto answer = [&] {
    std::string name;
    pool_run(pool, false, [&](serve_worker& w) { name = startup_find(w.univ, "2Abcqc3BOx42")->name; });
    return name;
  };
  const std::string before = answer();
  const log_fault_hook_fn old = log_fault_hook;
  log_fault_hook = [](const std::string& source, const std::string& message) { throw log_fault{source, message}; };
  univ_rec* failed_in = nullptr;
  try {
    pool_run(pool, false, [&](serve_worker& w) {
      failed_in = &w.univ;
      startup_find(w.univ, "2Abcqc3BOx42");
      log_msg("test", "a fault half way through", true);
    });
    ADD_FAILURE() << "the fatal path returned";
  } catch (const log_fault& f) {
    EXPECT_EQ(f.source, "test");
    EXPECT_EQ(f.message, "a fault half way through");
  }
  log_fault_hook = old;
  ASSERT_NE(failed_in, nullptr);
  univ_rec fresh;
  startup_universe(fresh);
  EXPECT_EQ(failed_in->curgal->leafcnt, fresh.curgal->leafcnt) << "the failed job's tree was kept";
  EXPECT_EQ(answer(), before);
  pool_stop(pool);
}

TEST(ServePool, OneBusyAreaRunsOnEveryWorkerWithTheSameAnswers) {
  const std::vector<std::string> codes = {"2AbcqcTB0x36", "2Abcqc5Bux5",  "2Abcqc6Bex66", "2AbcqcvBGx41",
                                          "2Abcqc5BGx8",  "2Abcqc2B0x10", "2AbcqcdBux46", "2AbcqcRBGx29",
                                          "2Abcqc9Bex27", "2AbcqcBux38",  "2Abcqc3B8x17", "2Abcqc3BOx42"};
  serve_pool pool;
  pool_start(pool, 2, int64_t{1} << 40);
  // A system's whole JSON line, made as the server makes it.
  auto answer = [&](const std::string& code, serve_worker** used) {
    std::string line;
    pool_run(pool, false, [&](serve_worker& w) {
      sysrec* sys = sys_find_apart(w.univ, code, w.univ.curgal, w.apart);
      if (used) *used = &w;
      if (!sys) return;
      sys_lock(sys);
      line = sys_json_line(*sys);
      sys_unlock(sys);
    }, pool_place(code));
    return line;
  };
  std::map<std::string, std::string> alone;
  for (const std::string& code : codes) alone[code] = answer(code, nullptr);
  for (const auto& [code, line] : alone) ASSERT_FALSE(line.empty()) << code;

  // Every job so far was of this place: while one of its jobs holds the
  // place's worker, the next takes the other at once.
  std::promise<serve_worker*> held;
  std::promise<void> release;
  std::thread holder([&] {
    pool_run(pool, false, [&](serve_worker& w) {
      held.set_value(&w);
      release.get_future().wait();
    }, pool_place(codes[0]));
  });
  serve_worker* busy = held.get_future().get();
  serve_worker* other = nullptr;
  EXPECT_EQ(answer(codes[1], &other), alone[codes[1]]);
  EXPECT_NE(other, busy);
  release.set_value();
  holder.join();

  // Four threads at once, in orders of their own: the same answers.
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < 3 * codes.size(); ++i) {
        const std::string& code = codes[(i * (2 * t + 1) + t) % codes.size()];
        EXPECT_EQ(answer(code, nullptr), alone[code]) << code;
      }
    });
  for (std::thread& t : threads) t.join();
  pool_stop(pool);
}
