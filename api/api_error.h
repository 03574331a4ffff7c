// api/api_error.h - the failures of the C interface: the status a call
// returns and the message kesh_last_error() gives on the calling thread.
#pragma once
#include <string>

#include "kesh/kesh.h"

// Records `message` as this thread's last error and returns `status`.
kesh_status api_fail(kesh_status status, const std::string& message);
// The message of this thread's last failure ("" when none).
const char* api_last_error();

// Runs `body` (returning a kesh_status); an exception it throws becomes
// KESH_NO_MEMORY or KESH_FAILED with its message, never a crash of the caller.
template <typename F>
kesh_status api_guard(F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return api_fail(KESH_NO_MEMORY, "out of memory");
  } catch (const std::exception& e) {
    return api_fail(KESH_FAILED, e.what());
  } catch (...) {
    return api_fail(KESH_FAILED, "unknown failure");
  }
}
