// base/shutdown.h - the modules' shutdown: hooks that modules add at start-up
// and that run, latest first, once before the program ends.
#pragma once
#include <cstdint>

// Exit codes of the programs (the README lists what each program means by them).
constexpr int32_t exit_done = 0;
constexpr int32_t exit_nothing = 1;  // nothing found, no display, undecodable file
constexpr int32_t exit_usage = 2;
constexpr int32_t exit_output = 3;   // output could not be written
constexpr int32_t exit_fatal = 4;    // the fatal path (base/log.h: log_fatal)
constexpr int32_t exit_worker = 5;   // a worker thread or process failed

using shutdown_hook = void (*)();

void shutdown_add(shutdown_hook hook);
void shutdown_run();                     // runs every hook once, latest added first
[[noreturn]] void prog_end(int32_t code);  // shutdown_run, then exit with code
