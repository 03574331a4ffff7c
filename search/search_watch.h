// search/search_watch.h - a check a long search makes as it goes (every few
// thousand systems): the caller's hook ends it early, as the server does
// when its memory passes the cap.
#pragma once

struct search_watch {
  bool (*stop)(void* ctx) = nullptr;  // true: end the search now
  void* ctx = nullptr;
};

// Systems visited between two checks.
constexpr long long search_watch_every = 4096;
