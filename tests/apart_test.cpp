// Systems looked up with their path's deep nodes made apart from the tree:
// the same systems, to the whole JSON line, as the lookup that splits the
// tree, whether the nodes are new, kept, given up or split into the tree
// since; and the tree is split no deeper than the levels kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/sys_json.h"
#include "galaxy/apart.h"
#include "galaxy/locking.h"
#include "galaxy/startup.h"
#include "search/world_names.h"
#include "tests/galaxy_fixture.h"
#include "universe/records.h"

namespace {

// Deep codes across the galaxy, an inherited entry (index 0 of 2Abcqc3BO is
// a system of its parent), a node's last entry and the root's.
const std::vector<std::string> codes = {
    "2Abcqc3BOx42", "2Abcqc3BOx0", "2Abcqc3BOx53", "B0x5",     "0AdsnTx46", "3cobx23",  "3jmDBOx37",
    "5AeZVQx5",     "1qtBux37",    "6GAe0Jnx17",   "1tAshx89", "7GIBux24",  "2qhBex10", "78Q0Ex41",
    "1lt0x39",      "3jDBWx210",   "2Abcqc3B0x7"};
// Codes that name nothing: an index past the list, another galaxy, no index.
const std::vector<std::string> none = {"2Abcqc3BOx54", "#1*2Abcqc3BOx42", "2Abcqc3BO", "x3", ""};

std::string json(sysrec* sys) {
  sys_lock(sys);
  const std::vector<sys_world_name> names = sys_world_names(sys);
  std::string line = sys_json_line(*sys, &names);
  sys_unlock(sys);
  return line;
}

int32_t deepest(const qtrnode* n) {
  int32_t d = n->lv;
  for (const auto& c : n->sub)
    if (c) d = std::max(d, deepest(c.get()));
  return d;
}

TEST(Apart, SameSystemsAsTheSplittingLookup) {
  galaxy0 split, apart;
  qtr_apart kept;
  for (int32_t round = 0; round < 2; ++round)  // new nodes, then the kept ones
    for (const std::string& code : codes) {
      sysrec* want = split.find(code);
      ASSERT_NE(want, nullptr) << code;
      sysrec* got = sys_find_apart(apart.u, code, apart.g, kept);
      ASSERT_NE(got, nullptr) << code;
      EXPECT_EQ(got->name, want->name) << code;
      EXPECT_EQ(json(got), json(want)) << code;
    }
  for (const std::string& code : none) EXPECT_EQ(sys_find_apart(apart.u, code, apart.g, kept), nullptr) << code;
  EXPECT_LT(deepest(apart.g->root.get()), kept.split_below);
  EXPECT_EQ(deepest(split.g->root.get()), 12);
}

// The start-up universe with its root alone (kesh-cli report): every node
// below the root made apart, none split into the tree.
TEST(Apart, FromTheRootAlone) {
  galaxy0 split;
  univ_rec u;
  qtr_apart kept;  // goes before the universe its nodes hang from
  startup_universe_apart(u, kept);
  for (const std::string& code : codes) {
    sysrec* got = startup_find_apart(u, code, kept);
    ASSERT_NE(got, nullptr) << code;
    EXPECT_EQ(json(got), json(split.find(code))) << code;
  }
  for (const std::string& code : none) EXPECT_EQ(startup_find_apart(u, code, kept), nullptr) << code;
  EXPECT_FALSE(u.curgal->root->sub[0]);
}

TEST(Apart, KeptGivenUpAndSplitSince) {
  galaxy0 split, apart;
  qtr_apart kept;
  kept.keep = 6;  // fewer than one deep path: every lookup gives nodes up
  for (const std::string& code : codes) {
    sysrec* got = sys_find_apart(apart.u, code, apart.g, kept);
    ASSERT_NE(got, nullptr) << code;
    EXPECT_EQ(json(got), json(split.find(code))) << code;
    EXPECT_LE(kept.nodes.size(), kept.keep + 9);  // at most one deep path over
  }
  // A code again at once: the same record, kept.
  sysrec* first = sys_find_apart(apart.u, codes[0], apart.g, kept);
  EXPECT_EQ(sys_find_apart(apart.u, codes[0], apart.g, kept), first);
  // The tree split along the path since: the tree's system, not the kept one.
  sysrec* tree = apart.find(codes[0]);
  EXPECT_EQ(sys_find_apart(apart.u, codes[0], apart.g, kept), tree);
  // Everything given back, and made again.
  qtr_apart_clear(kept);
  EXPECT_TRUE(kept.nodes.empty());
  for (const std::string& code : codes)
    EXPECT_EQ(json(sys_find_apart(apart.u, code, apart.g, kept)), json(split.find(code))) << code;
}

}  // namespace
