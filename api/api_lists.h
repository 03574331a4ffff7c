// api/api_lists.h - the answers that are lists (bodies at a time, near,
// route, a sector's systems, suggestions): items in a vector, the strings
// they point to beside them.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "kesh/kesh.h"

struct kesh_objects {
  std::deque<std::string> texts;
  std::vector<kesh_object> items;
};

struct kesh_near_list {
  std::deque<std::string> texts;
  std::deque<std::vector<const char*>> worlds;  // each item's world names
  std::vector<kesh_near_item> items;
};

struct kesh_route {
  std::deque<std::string> texts;
  std::vector<kesh_route_stop> stops;
  int64_t explored{};
};

struct kesh_sector {
  std::deque<std::string> texts;
  kesh_sector_info info{};
  std::vector<kesh_sector_entry> entries;
};

struct kesh_suggestions {
  std::deque<std::string> texts;
  std::vector<kesh_suggestion> items;
};
