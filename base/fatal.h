// base/fatal.h - the programs' top: an exception that no command caught (out
// of memory above all) takes the one fatal path (log line, message, exit 4)
// instead of an abort; so does one thrown on another thread. Temporaries of
// output files go on that path, on SIGINT, SIGTERM and SIGHUP too, and a
// file-size limit makes a write fail (exit 3) instead of killing the program.
#pragma once
#include <exception>
#include <new>
#include <string>

#include "base/log.h"
#include "base/outfile.h"
#include "base/shutdown.h"

// For std::set_terminate: the exception that ended a thread, if any, as a fatal error.
[[noreturn]] inline void app_on_terminate() {
  std::string what = "terminated";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      what = "out of memory";
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
      what = "unknown exception";
    }
  }
  log_fatal("main", what);
}

// Sets up the above; then runs body, whose exceptions end in log_fatal after
// the stack has unwound (so every destructor, and with it every temporary's
// removal, has run).
template <class Body>
int app_guarded(Body body) {
  std::set_terminate(app_on_terminate);
  f_out_signals();
  shutdown_add(f_temp_remove_all);
  try {
    return body();
  } catch (const std::bad_alloc&) {
    log_fatal("main", "out of memory");
  } catch (const std::exception& e) {
    log_fatal("main", e.what());
  }
}
