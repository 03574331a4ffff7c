/*
 * Checks the program-wide shutdown list, so each case runs in a child process. Hooks run newest
 * first, and a null hook is skipped. prog_end exits with its code. A hook that calls prog_end
 * itself still lets every other hook run once.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "base/shutdown.h"

// Each case runs in a child process: the shutdown list is the whole program's.
namespace {
void hook_a() { std::fputs("a\n", stderr); }
void hook_b() { std::fputs("b\n", stderr); }
// Ending the program from inside a hook is why the second case exits with 5 and not with the 0
// passed afterwards.
void hook_ends_again() {
  std::fputs("again\n", stderr);
  prog_end(5);
}
}  // namespace

TEST(ShutdownDeathTest, HooksRunLatestFirstThenTheProgramEndsWithTheCode) {
  EXPECT_EXIT(
      {
        shutdown_add(hook_a);
        shutdown_add(nullptr);  // ignored
        shutdown_add(hook_b);
        prog_end(3);
      },
      testing::ExitedWithCode(3), "^b\na\n$");
}

TEST(ShutdownDeathTest, EveryHookRunsOnceEvenWhenAHookEndsTheProgram) {
  EXPECT_EXIT(
      {
        shutdown_add(hook_a);
        shutdown_add(hook_ends_again);
        shutdown_add(hook_b);
        shutdown_run();
        prog_end(0);
      },
      testing::ExitedWithCode(5), "^b\nagain\na\n$");
}
