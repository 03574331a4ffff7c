#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/tim.h"

TEST(Tim, SlotsAreHandedOutFromTheTopDown) {
  const int32_t a = tim_alloc();
  const int32_t b = tim_alloc();
  EXPECT_LE(a, 100);
  EXPECT_GE(b, 1);
  EXPECT_EQ(b, a - 1);
}

TEST(TimDeathTest, EverySlotOnceThenSlotZeroShared) {
  // In a child process, so the rest of the tests keep free slots.
  EXPECT_EXIT(
      {
        int32_t last = tim_slots;
        for (;;) {
          const int32_t s = tim_alloc();
          if (s == 0) break;
          if (s >= last) std::exit(1);  // not strictly downwards
          last = s;
        }
        if (last != 1) std::exit(2);                     // slot 1 was the last free one
        if (tim_alloc() != 0 || tim_alloc() != 0) std::exit(3);
        tim_start(0);  // slot 0 is taken: no alert
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^$");
}

TEST(Tim, MicrosecondsSinceStartNeverDecrease) {
  const int32_t slot = tim_alloc();
  tim_start(slot);
  int64_t prev = tim_us(slot);
  EXPECT_GE(prev, 0);
  EXPECT_LT(prev, 1000000);
  for (int i = 0; i < 1000; ++i) {
    const int64_t now = tim_us(slot);
    EXPECT_GE(now, prev);
    prev = now;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(tim_us(slot), 5000);  // microseconds, not ticks or milliseconds
  tim_start(slot);
  EXPECT_LT(tim_us(slot), 5000);
}

TEST(Tim, StartingAnUntakenSlotAlertsOncePerCallAndStartsIt) {
  // Slots go from the top down, so slot 1 is free while few modules run.
  testing::internal::CaptureStderr();
  tim_start(1);
  tim_start(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Programmer error: TIM!\nProgrammer error: TIM!\n");
  EXPECT_LT(tim_us(1), 1000000);
}

TEST(Tim, SlotNumbersOutsideTheTableAlertAndMeasureNothing) {
  testing::internal::CaptureStderr();
  tim_start(-1);
  tim_start(tim_slots);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Programmer error: TIM!\nProgrammer error: TIM!\n");
  EXPECT_EQ(tim_us(-1), 0);
  EXPECT_EQ(tim_us(tim_slots), 0);
}
