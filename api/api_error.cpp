// api/api_error.cpp - the per-thread message of the last failure.
#include "api/api_error.h"

namespace {
thread_local std::string last_error;
}

kesh_status api_fail(kesh_status status, const std::string& message) {
  last_error = message;
  return status;
}

const char* api_last_error() { return last_error.c_str(); }
