// serve/serve_answer.h - one answer of the server, and the one table of
// failures: each kind of failure with its HTTP status, as a JSON document
// {"error": ..., "hint": ...}.
#pragma once
#include <cstdint>
#include <string>

struct serve_answer {
  int32_t status = 200;
  std::string type = "application/json";
  std::string body;
  bool immutable = false;  // the same for every request of this version: cached, ETag
  std::string location;    // a 308's canonical URL
  std::string next;        // the URL of the next page of a listing, when one follows
};

enum serve_fail : int32_t {
  sf_bad_param = 400,   // a parameter missing, malformed or outside its range
  sf_nothing = 404,     // the code, node or path names nothing
  sf_method = 405,      // only GET (and HEAD) are served
  sf_too_large = 413,   // a catalogue over the stated size
  sf_over_limit = 422,  // a radius, route bound or tile zoom over the stated limit
  sf_internal = 500,    // a fault of the server: said so, never a stack trace
  sf_busy = 503,        // over the memory cap, or every slot for long work taken
};

// The error document of a failure.
serve_answer serve_error(serve_fail kind, const std::string& error, const std::string& hint);
// The ETag of a body: "\"kesh-<version>-<hash of the body>\"", the same body the same tag.
std::string serve_etag(const std::string& body);
// A generated answer: JSON (or `type`) that never changes for this version.
serve_answer serve_ok(std::string body, const std::string& type = "application/json");
// 308 to the canonical URL of what the request named in another way (a
// code read leniently): {"location": url, "hint": why}, kept like an answer.
serve_answer serve_moved(const std::string& location, const std::string& hint);
// True when an If-None-Match value names `etag`: a comma-separated list of
// tags, each maybe weak ("W/"), or "*".
bool serve_etag_listed(const std::string& if_none_match, const std::string& etag);
