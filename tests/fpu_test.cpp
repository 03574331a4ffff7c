#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "base/fpu.h"
#include "base/maths.h"

namespace {
volatile double zero = 0.0;  // volatile: the compiler may not fold the faults away
volatile double big = DBL_MAX;
volatile long double zero_ext = 0.0L;
}  // namespace

TEST(Fpu, FaultsAreSeenAndCleanWorkIsNot) {
  double r = 0;
  EXPECT_FALSE(fpu_guard([&] { r = 1.0 / zero; }));           // division by zero
  EXPECT_FALSE(fpu_guard([&] { r = zero / zero; }));          // invalid
  EXPECT_FALSE(fpu_guard([&] { r = big * 2.0; }));            // overflow
  EXPECT_FALSE(fpu_guard([&] { r = std::sqrt(zero - 1.0); }));
  long double e = 0;
  EXPECT_FALSE(fpu_guard([&] { e = 1.0L / zero_ext; }));      // the x87 unit
  EXPECT_FALSE(fpu_guard([&] { r = static_cast<double>(1e4000L + zero_ext); }));  // too big to store
  // Inexact and underflow are not faults.
  EXPECT_TRUE(fpu_guard([&] { r = (1.0 + zero) / 3.0; }));
  EXPECT_TRUE(fpu_guard([&] { r = (DBL_MIN + zero) / 1e10; }));
  EXPECT_TRUE(fpu_guard([&] { e = (1.0L + zero_ext) / 3.0L; }));
  (void)r;
  (void)e;
}

TEST(Fpu, ClearAndFaultedBracketAnOperation) {
  fpu_clear();
  EXPECT_FALSE(fpu_faulted());
  volatile double r = 1.0 / zero;
  (void)r;
  EXPECT_TRUE(fpu_faulted());
  fpu_clear();
  EXPECT_FALSE(fpu_faulted());
  fpu_raise();
  EXPECT_TRUE(fpu_faulted());
  fpu_clear();
}

TEST(Fpu, NestedGuardsReportEachFaultOnceToTheInnermost) {
  fpu_clear();
  volatile double r = 1.0 / zero;  // the outer operation's fault
  EXPECT_TRUE(fpu_guard([] {}));   // not the inner's
  EXPECT_TRUE(fpu_faulted());      // and still the outer's
  fpu_clear();
  EXPECT_FALSE(fpu_guard([&] { r = 1.0 / zero; }));
  EXPECT_FALSE(fpu_faulted());     // the inner fault was reported to its guard
  (void)r;
}

TEST(Fpu, MroundAndRealModFailOutsideTheirDomain) {
  int32_t n = 0;
  double d = 0;
  EXPECT_FALSE(fpu_guard([&] { n = mround(std::nan("") + zero); }));
  EXPECT_FALSE(fpu_guard([&] { n = mround(1e30 + zero); }));
  EXPECT_FALSE(fpu_guard([&] { n = mround(-1e19 + zero); }));
  EXPECT_FALSE(fpu_guard([&] { n = mround(HUGE_VAL + zero); }));
  EXPECT_FALSE(fpu_guard([&] { d = real_mod(7.0, zero); }));
  EXPECT_FALSE(fpu_guard([&] { d = real_mod(zero, zero); }));
  EXPECT_TRUE(fpu_guard([&] { n = mround(2.5 + zero); }));
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(fpu_guard([&] { n = mround(3e9 + zero); }));  // fits 64 bits: low 32 bits
  EXPECT_EQ(n, static_cast<int32_t>(static_cast<uint32_t>(3000000000u)));
  EXPECT_TRUE(fpu_guard([&] { d = real_mod(7.0 + zero, 3.0); }));
  EXPECT_EQ(d, 1.0);
}
