// galaxy/apart.h - sector nodes made apart from the tree, for callers that
// need some systems only for a while (a system's answer, a map tile). On a
// code's path below the nodes the tree holds, the lookup makes only the node
// on the path, where a split makes all eight children: a node's systems
// depend only on its parent's list and its own seed, never on its siblings,
// so they are the ones a split would make. The nodes made are kept, least
// recently used given up first, so that the next codes of the same node
// (the next tiles of the same area) cost nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "universe/records.h"

// A node made apart holds its parent when that was made apart too: the
// node's inherited entries point into the parent's systems.
struct apart_node {
  qtrnode node;
  std::shared_ptr<apart_node> parent;
};

struct qtr_apart {
  int32_t split_below = 4;  // nodes above this level are split into the tree
  size_t keep = 256;        // nodes kept
  uint64_t tick = 0;
  // By path (the unpacked digits): the node and its last use.
  std::unordered_map<std::string, std::pair<std::shared_ptr<apart_node>, uint64_t>> nodes;
};

// The system a code names, the one sys_find gives, or nullptr. Nodes above
// `a.split_below` are split into the tree as sys_find splits them; deeper
// ones the tree lacks are made apart (or taken from those kept). The system
// stays valid until the next call or qtr_apart_clear.
sysrec* sys_find_apart(const univ_rec& universe, const std::string& text, galaxyrec* galaxy, qtr_apart& a);

// The child in `octant` of `parent` (a node of the tree, or `held`'s node
// when that was made apart), made apart or taken from those kept; `path`
// names it (the digits of its path, the first for the root) and `a.tick`
// counts its use. Nothing is given up.
std::shared_ptr<apart_node> qtr_apart_child(qtr_apart& a, qtrnode* parent,
                                            const std::shared_ptr<apart_node>& held, int32_t octant,
                                            const std::string& path);
// Gives up the least recently used half of the nodes kept when there are
// more than `a.keep`, never one used since tick `from`.
void qtr_apart_trim(qtr_apart& a, uint64_t from);

// Gives back every node kept; needed before any node of the tree is freed,
// since a node made apart refers to its parent.
void qtr_apart_clear(qtr_apart& a);
