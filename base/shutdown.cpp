// base/shutdown.cpp - the shutdown hook list. A hook is taken off the list
// before it runs, so a hook that itself ends the program cannot loop.
#include "base/shutdown.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::vector<shutdown_hook>& shutdown_hooks() {
  static std::vector<shutdown_hook> hooks;
  return hooks;
}
}  // namespace

void shutdown_add(shutdown_hook hook) {
  if (hook) shutdown_hooks().push_back(hook);
}

void shutdown_run() {
  auto& hooks = shutdown_hooks();
  while (!hooks.empty()) {
    shutdown_hook hook = hooks.back();
    hooks.pop_back();
    hook();
  }
}

void prog_end(int32_t code) {
  shutdown_run();
  std::fflush(nullptr);
  std::exit(code);
}
