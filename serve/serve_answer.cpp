// serve/serve_answer.cpp - answers and the error documents.
#include "serve/serve_answer.h"

#include <nlohmann/json.hpp>

serve_answer serve_error(serve_fail kind, const std::string& error, const std::string& hint) {
  serve_answer a;
  a.status = kind;
  nlohmann::ordered_json j;
  j["error"] = error;
  j["hint"] = hint;
  // Texts echo what the client sent: bytes that are not UTF-8 are replaced.
  a.body = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  return a;
}

serve_answer serve_ok(std::string body, const std::string& type) {
  serve_answer a;
  a.body = std::move(body);
  a.type = type;
  a.immutable = true;
  return a;
}
