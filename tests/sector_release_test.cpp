// Giving a sector subtree back: lists, counts and neighbour links stay
// sound, locked systems leave the locked list, and splitting again makes the
// same tree as if nothing had been released.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "galaxy/sector.h"
#include "galaxy/sector_release.h"
#include "galaxy/setup.h"
#include "tests/galaxy_fixture.h"
#include "universe/records.h"

namespace {

std::set<const qtrnode*> list_nodes(lstitem* edge, int32_t count) {
  std::set<const qtrnode*> out;
  int32_t n = 0;
  for (lstitem* it = edge; it; it = it->next, ++n) out.insert(lst_node(it));
  EXPECT_EQ(n, count);
  return out;
}

// Everything the tree should say of itself: leaves are exactly the listed
// leaves, the split list holds split nodes without split children, every
// link is answered from the other side and points into the tree.
void expect_tree_sound(galaxyrec* g) {
  std::vector<qtrnode*> nodes;
  collect(g->root.get(), nodes);
  const std::set<const qtrnode*> all(nodes.begin(), nodes.end());
  const auto leaves = list_nodes(g->leafedge, g->leafcnt);
  const auto splits = list_nodes(g->splitedge, g->splitcnt);
  for (qtrnode* n : nodes) {
    const bool split = n->sub[0] != nullptr;
    EXPECT_EQ(leaves.count(n), split ? 0u : 1u) << n->name;
    bool child_split = false;
    if (split)
      for (auto& c : n->sub) child_split = child_split || c->sub[0];
    EXPECT_EQ(splits.count(n), split && !child_split ? 1u : 0u) << n->name;
    for (int32_t f = 0; f < 6; ++f) {
      if (!n->nb[f]) continue;
      EXPECT_EQ(all.count(n->nb[f]), 1u) << n->name << " links out of the tree";
      EXPECT_EQ(n->nb[f]->nb[f ^ 1], n) << n->name;
    }
  }
}

// The links of every node by name, for comparing two trees.
std::map<std::string, std::vector<std::string>> link_names(galaxyrec* g) {
  std::vector<qtrnode*> nodes;
  collect(g->root.get(), nodes);
  std::map<std::string, std::vector<std::string>> out;
  for (qtrnode* n : nodes)
    for (qtrnode* m : n->nb) out[n->name].push_back(m ? m->name : "-");
  return out;
}

const std::string deep_code = "2Abcqc3BOx42";
const std::string near_code = "2AbcqdZBGx14";

}  // namespace

TEST(SectorRelease, ReleasedSubtreeLeavesASoundTreeAndSplitsBackTheSame) {
  galaxy0 fresh, used;
  sysrec* want = sys_find(fresh.u, deep_code, fresh.g);
  ASSERT_NE(want, nullptr);
  // Two deep paths through neighbouring nodes, then give one side back.
  ASSERT_NE(sys_find(fresh.u, near_code, fresh.g), nullptr);
  ASSERT_NE(sys_find(used.u, near_code, used.g), nullptr);
  ASSERT_NE(sys_find(used.u, deep_code, used.g), nullptr);
  qtrnode* top = qtr_find(used.g, "2Abcqc");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->sub[0], nullptr);
  const int32_t before = used.g->totsys;
  qtr_release(top, used.g);
  EXPECT_EQ(top->sub[0], nullptr);
  EXPECT_LT(used.g->totsys, before);
  expect_tree_sound(used.g);

  sysrec* again = sys_find(used.u, deep_code, used.g);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->id, want->id);
  EXPECT_EQ(again->pos.x, want->pos.x);
  EXPECT_EQ(again->node->inhcnt, want->node->inhcnt);
  EXPECT_EQ(again->node->syscnt, want->node->syscnt);
  EXPECT_EQ(used.g->totsys, fresh.g->totsys);
  EXPECT_EQ(link_names(used.g), link_names(fresh.g));
  expect_tree_sound(used.g);
}

TEST(SectorRelease, LockedSystemsLeaveTheLockedListAndLeavesAreKept) {
  galaxy0 t;
  sysrec* s = sys_lock(sys_find(t.u, deep_code, t.g));
  ASSERT_NE(s, nullptr);
  sysrec* kept = sys_lock(t.g->root->sys[0].sys);  // created in the root: stays
  EXPECT_EQ(t.g->lckcnt, 2);
  qtr_release(t.g->root->sub[2].get(), t.g);
  EXPECT_EQ(t.g->lckcnt, 1);
  EXPECT_EQ(lst_sys(t.g->lckedge), kept);
  expect_tree_sound(t.g);
  sys_unlock(kept);

  // A leaf has nothing to give back.
  qtrnode* leaf = lst_node(t.g->leafedge);
  const int32_t leaves = t.g->leafcnt;
  qtr_release(leaf, t.g);
  EXPECT_EQ(t.g->leafcnt, leaves);
  expect_tree_sound(t.g);
}
