// base/tim.cpp - timer slots over std::chrono::steady_clock counted in
// nanoseconds. The table is zero-initialised before any module starts, and
// the module start runs on first use as well, so other modules may take a
// slot from their own start-up whatever the order of initialisation.
#include "base/tim.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {
struct tim_slot {
  bool taken;
  int64_t start;  // counter value at the last start
  int64_t last;   // counter value at the last reading
};

struct tim_table {
  bool started;
  int64_t freq;  // counter ticks per second
  tim_slot slots[tim_slots];
};

tim_table tim;  // constant-initialised (all zero)
// The slots are shared by every thread (sectors of two universes are timed at
// once), so each reading and change of the table holds this lock.
std::mutex tim_lock;

int64_t tim_counter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void tim_module_start() {
  if (tim.started) return;
  tim.started = true;
  tim.freq = 1000000000;
  tim.slots[0].taken = true;
  tim.slots[0].start = tim_counter();
}

// Module start at program start; the first call from anywhere does it otherwise.
[[maybe_unused]] const bool tim_started_early = (tim_module_start(), true);
}  // namespace

int32_t tim_alloc() {
  const std::lock_guard<std::mutex> hold(tim_lock);
  tim_module_start();
  for (int32_t i = tim_slots - 1; i >= 0; --i) {
    if (!tim.slots[i].taken) {
      tim.slots[i].taken = true;
      return i;
    }
  }
  return 0;
}

void tim_start(int32_t slot) {
  const std::lock_guard<std::mutex> hold(tim_lock);
  tim_module_start();
  const bool known = slot >= 0 && slot < tim_slots;
  if (!known || !tim.slots[slot].taken) {
    // The programmer-error alert, one line on standard error (a modal box
    // would hang a console or headless run).
    std::fputs("Programmer error: TIM!\n", stderr);
    std::fflush(stderr);
  }
  if (known) tim.slots[slot].start = tim_counter();
}

int64_t tim_us(int32_t slot) {
  const std::lock_guard<std::mutex> hold(tim_lock);
  tim_module_start();
  if (slot < 0 || slot >= tim_slots) return 0;  // no such slot: nothing measured
  tim_slot& s = tim.slots[slot];
  s.last = tim_counter();
  // Multiply first: exact in the 64-bit significand for spans of hours, so an
  // exact half microsecond rounds to even.
  const long double us = static_cast<long double>(s.last - s.start) * 1000000.0L /
                         static_cast<long double>(tim.freq);
  return std::llrint(us);
}
