// The server's workers: short jobs of one place go to one universe, and a
// long job holding that universe never makes them wait.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>
#include <thread>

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
