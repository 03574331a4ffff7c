// galaxy/apart.cpp - nodes made apart from the tree, kept for a while.
#include "galaxy/apart.h"

#include <algorithm>
#include <vector>

#include "galaxy/lookup.h"
#include "galaxy/sector.h"
#include "universe/records.h"

// A kept entry is reused only while its node still hangs from the `parent` this walk reached,
// since its inherited entries point into that parent's systems. Otherwise a new node is made,
// holding `held` so that a parent made apart outlives it, and it replaces the entry. Either way
// the entry is stamped with the next tick.
std::shared_ptr<apart_node> qtr_apart_child(qtr_apart& a, qtrnode* parent,
                                            const std::shared_ptr<apart_node>& held, int32_t octant,
                                            const std::string& path) {
  auto it = a.nodes.find(path);
  if (it == a.nodes.end() || it->second.first->node.parent != parent) {
    auto made = std::make_shared<apart_node>();
    made->parent = held;
    qtr_create_apart(&made->node, parent, octant, parent->gal);
    it = a.nodes.insert_or_assign(path, std::pair{std::move(made), uint64_t{0}}).first;
  }
  it->second.second = ++a.tick;
  return it->second.first;
}

// The cut is the median tick, lowered to `from`. With 300 nodes stamped 1 to 300, the median is
// 151 and the 150 older ones go. With `from` 120, only the 119 stamped below it go. A node erased
// here lives on while a kept child holds it as parent.
void qtr_apart_trim(qtr_apart& a, uint64_t from) {
  if (a.nodes.size() <= a.keep) return;
  std::vector<uint64_t> ticks;
  ticks.reserve(a.nodes.size());
  for (const auto& [path, entry] : a.nodes) ticks.push_back(entry.second);
  auto mid = ticks.begin() + static_cast<std::ptrdiff_t>(ticks.size() / 2);
  std::nth_element(ticks.begin(), mid, ticks.end());
  const uint64_t cut = std::min(*mid, from);
  std::erase_if(a.nodes, [&](const auto& entry) { return entry.second.second < cut; });
}

sysrec* sys_find_apart(const univ_rec& universe, const std::string& text, galaxyrec* galaxy, qtr_apart& a) {
  std::string digits;
  int32_t idx = -1;
  if (!sys_code_path(universe, text, galaxy, &digits, &idx) || !galaxy->root) return nullptr;
  qtrnode* node = galaxy->root.get();
  // Every node this walk takes or makes is stamped at least this, so the trim at the end spares
  // the whole path.
  const uint64_t from = a.tick + 1;
  std::shared_ptr<apart_node> held;  // the last node on the path made apart
  // The first digit stands for the root whatever its value.
  for (size_t i = 1; i < digits.size(); ++i) {
    const int32_t d = digits[i] - '0';
    if (node->sub[d]) {
      node = node->sub[d].get();
      continue;
    }
    // Until a node on the path is made apart, shallow nodes are split into the tree as sys_find
    // splits them. Below a node made apart, every further node must be made apart too.
    if (!held && node->lv + 1 < a.split_below) {
      if (!qtr_split(node, galaxy)) return nullptr;
      node = node->sub[d].get();
      continue;
    }
    // A node at the deepest level or without systems has no children, so the code names nothing,
    // as with a refused split.
    if (!qtr_has_children(node, galaxy)) return nullptr;
    held = qtr_apart_child(a, node, held, d, digits.substr(0, i + 1));
    node = &held->node;
  }
  sysrec* sys = idx < node->syscnt ? node->sys[idx].sys : nullptr;
  qtr_apart_trim(a, from);  // keeps this path's nodes, so the system stays
  return sys;
}

void qtr_apart_clear(qtr_apart& a) { a.nodes.clear(); }
