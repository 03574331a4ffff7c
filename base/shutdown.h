// base/shutdown.h - the modules' shutdown: hooks that modules add at start-up
// and that run, latest first, once before the program ends.
#pragma once
#include <cstdint>

using shutdown_hook = void (*)();

void shutdown_add(shutdown_hook hook);
void shutdown_run();                     // runs every hook once, latest added first
[[noreturn]] void prog_end(int32_t code);  // shutdown_run, then exit with code
