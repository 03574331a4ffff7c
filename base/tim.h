// base/tim.h - numbered timer slots on a monotonic clock, read in microseconds.
// Slot 0 is taken and started at module start; slots are never given back.
#pragma once
#include <cstdint>

constexpr int32_t tim_slots = 101;  // slots 0 .. 100

int32_t tim_alloc();             // highest free slot, now taken; 0 when all are taken
// Starts the slot. A slot never taken is a programmer error: "Programmer
// error: TIM!" goes to standard error and the slot is started all the same.
void tim_start(int32_t slot);
int64_t tim_us(int32_t slot);    // microseconds since the slot's start, ties to even
