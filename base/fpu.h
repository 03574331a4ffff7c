// base/fpu.h - floating-point faults. Division by zero, invalid operation and
// overflow are errors that abandon the current operation: a guarded
// operation clears the fault flags, runs, then tests them (x87 and SSE both)
// and treats a fault as its failure.
#pragma once
#include <cfenv>
#include <type_traits>

// Prefer fpu_guard: the compiler may move plain arithmetic across the direct
// pair below, but not across the out-of-line call of fpu_run.
void fpu_clear();    // clears the division-by-zero, invalid and overflow flags
bool fpu_faulted();  // true when one of them was raised since the last clear
void fpu_raise();    // raises the invalid flag: a fault found by a test, not by the hardware

// Runs fn(ctx) under its own flags and tells whether it ran without fault.
// Flags raised before the call are kept for the caller; those raised inside
// are reported here only. Out of line, so the work is done before the test.
bool fpu_run(void (*fn)(void*), void* ctx);

// fpu_guard([&] { r = a / b; }) is true when the lambda ran without fault.
template <class F>
bool fpu_guard(F&& f) {
  using fn_t = std::remove_reference_t<F>;
  return fpu_run([](void* ctx) { (*static_cast<fn_t*>(ctx))(); },
                 const_cast<void*>(static_cast<const void*>(&f)));
}

// Puts the fault flags back as they were when it was made: work done in its
// scope (filling a table of values) leaves no flag behind.
struct fpu_flags_kept {
  std::fexcept_t saved;
  fpu_flags_kept();
  ~fpu_flags_kept();
  fpu_flags_kept(const fpu_flags_kept&) = delete;
  fpu_flags_kept& operator=(const fpu_flags_kept&) = delete;
};
