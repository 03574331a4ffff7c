// The answer cache: a target being answered is answered once, the other
// requests of it waiting for that answer.
#include <gtest/gtest.h>

#include "serve/serve_cache.h"

TEST(ServeCache, ATargetInFlightIsAnsweredOnce) {
  serve_cache c;
  c.budget = 1 << 20;
  using answer = std::shared_ptr<const serve_cached>;
  std::promise<answer> first, second, third;
  EXPECT_FALSE(cache_fly(c, "/a", first).valid());  // nobody is making it: this one does
  serve_flight wait = cache_fly(c, "/a", second);
  ASSERT_TRUE(wait.valid());
  EXPECT_FALSE(cache_fly(c, "/b", third).valid());  // another target is its own

  auto made = std::make_shared<serve_cached>();
  made->answer.body = "made once";
  made->answer.immutable = true;
  cache_put(c, "/a", made);
  first.set_value(made);
  cache_land(c, "/a");
  EXPECT_EQ(wait.get()->answer.body, "made once");

  // Landed and kept: a later request finds the kept answer, ready.
  std::promise<answer> later;
  serve_flight kept = cache_fly(c, "/a", later);
  ASSERT_TRUE(kept.valid());
  EXPECT_EQ(kept.get().get(), made.get());

  // A failed answer reaches the ones waiting for it, and the target is free again.
  std::promise<answer> fails, waits, again;
  ASSERT_FALSE(cache_fly(c, "/c", fails).valid());
  serve_flight failed = cache_fly(c, "/c", waits);
  fails.set_exception(std::make_exception_ptr(std::runtime_error("no")));
  cache_land(c, "/c");
  EXPECT_THROW(failed.get(), std::runtime_error);
  EXPECT_FALSE(cache_fly(c, "/c", again).valid());
}
