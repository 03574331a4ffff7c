// tests/scoped_log.h - points the log at a fresh file in the program
// directory for one test, and back at the file before it afterwards, so no
// test leaves its log name (or its file) behind.
#pragma once
#include <cstdio>
#include <string>

#include "base/log.h"

struct scoped_log {
  std::string saved = log_filename();
  std::string path;
  explicit scoped_log(const std::string& name) {
    log_setname(name);
    path = log_filename();
    std::remove(path.c_str());
  }
  ~scoped_log() {
    std::remove(path.c_str());
    log_setpath(saved);
  }
  scoped_log(const scoped_log&) = delete;
  scoped_log& operator=(const scoped_log&) = delete;
};
