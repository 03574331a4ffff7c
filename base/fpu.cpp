// base/fpu.cpp - the fault flags through <cfenv>. On x86-64 glibc tests and
// clears the x87 status word and the SSE MXCSR together, so faults of both
// long double and double arithmetic are seen.
#include "base/fpu.h"

#include <cfenv>

namespace {
constexpr int fpu_faults = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
}

void fpu_clear() { std::feclearexcept(fpu_faults); }

bool fpu_faulted() { return std::fetestexcept(fpu_faults) != 0; }

void fpu_raise() { std::feraiseexcept(FE_INVALID); }

bool fpu_run(void (*fn)(void*), void* ctx) {
  std::fexcept_t before;
  std::fegetexceptflag(&before, fpu_faults);
  std::feclearexcept(fpu_faults);
  fn(ctx);
  const bool ok = std::fetestexcept(fpu_faults) == 0;
  std::fesetexceptflag(&before, fpu_faults);
  return ok;
}

fpu_flags_kept::fpu_flags_kept() { std::fegetexceptflag(&saved, fpu_faults); }

fpu_flags_kept::~fpu_flags_kept() { std::fesetexceptflag(&saved, fpu_faults); }
