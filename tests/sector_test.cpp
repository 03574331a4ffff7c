// The sector tree: children, seeds, neighbour links, leaf and split lists.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/galaxy_fixture.h"
#include "universe/records.h"
#include "galaxy/sector.h"
#include "galaxy/setup.h"

namespace {

// Walks a list from its head, checking the back links; returns its items' nodes.
std::vector<qtrnode*> walk(lstitem* edge) {
  std::vector<qtrnode*> out;
  lstitem* prev = nullptr;
  for (lstitem* it = edge; it; prev = it, it = it->next) {
    EXPECT_EQ(it->prev, prev);
    EXPECT_EQ(it->mag, mag_nodeitem);
    qtrnode* n = lst_node(it);
    EXPECT_NE(n, nullptr);
    if (n) {
      EXPECT_EQ(n->item.get(), it);
    }
    out.push_back(n);
  }
  return out;
}

constexpr int32_t face_axis[6][3] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
constexpr int32_t opposite[6] = {1, 0, 3, 2, 5, 4};

// Every link joins two nodes of one level whose centres are one edge apart
// across that face, and is answered from the other side.
void expect_links_sound(const std::vector<qtrnode*>& nodes) {
  for (qtrnode* n : nodes)
    for (int32_t f = 0; f < 6; ++f) {
      qtrnode* m = n->nb[f];
      if (!m) continue;
      EXPECT_EQ(m->lv, n->lv);
      EXPECT_EQ(m->nb[opposite[f]], n) << n->name << " face " << f;
      EXPECT_EQ(m->centre.x - n->centre.x, face_axis[f][0] * n->size) << n->name;
      EXPECT_EQ(m->centre.y - n->centre.y, face_axis[f][1] * n->size) << n->name;
      EXPECT_EQ(m->centre.z - n->centre.z, face_axis[f][2] * n->size) << n->name;
    }
}

}  // namespace

TEST(Sector, SetUpBuildsTwoLevelsWithListsAndLinks) {
  galaxy0 t;
  qtrnode* root = t.g->root.get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->lv, 0);
  EXPECT_EQ(root->name, "B0");
  EXPECT_EQ(root->size, 2 * t.g->radius);
  EXPECT_EQ(root->born, 0);
  for (auto& c : root->sub) {
    ASSERT_NE(c, nullptr);
    ASSERT_GT(c->syscnt, 0) << c->name;  // every level-1 node of galaxy 0 has systems
    ASSERT_NE(c->sub[0], nullptr);
  }
  EXPECT_EQ(t.g->leafcnt, 64);
  EXPECT_EQ(t.g->splitcnt, 8);
  std::vector<qtrnode*> leaves = walk(t.g->leafedge), split = walk(t.g->splitedge);
  EXPECT_EQ(leaves.size(), 64u);
  for (qtrnode* n : leaves) EXPECT_EQ(n->lv, 2);
  ASSERT_EQ(split.size(), 8u);
  for (qtrnode* n : split) EXPECT_EQ(n->parent, root);
  EXPECT_EQ(root->item, nullptr);  // left the split list when its first child split

  std::vector<qtrnode*> nodes;
  collect(root, nodes);
  ASSERT_EQ(nodes.size(), 73u);
  expect_links_sound(nodes);
  // Level 2 is a full 4 x 4 x 4 grid: every inner face is linked.
  int32_t links = 0;
  for (qtrnode* n : nodes)
    for (qtrnode* m : n->nb) links += n->lv == 2 && m;
  EXPECT_EQ(links, 3 * 48 * 2);  // 3 axes x 48 adjacent pairs, both ways
  for (qtrnode* n : nodes) {
    EXPECT_EQ(n->mag, mag_qtrnode);
    EXPECT_EQ(n->gal, t.g);
    if (n->parent) {
      EXPECT_EQ(n->size, n->parent->size / 2);
      EXPECT_EQ(n->lv, n->parent->lv + 1);
    }
  }
}

TEST(Sector, FaceTowardAnUnsplitNeighbourIsLinkedWhenItSplits) {
  galaxy0 t;
  qtrnode* root = t.g->root.get();
  // Level-2 nodes 7 and 6 of root child 0 are +x neighbours near the centre.
  qtrnode* west = root->sub[0]->sub[7].get();
  qtrnode* east = root->sub[0]->sub[6].get();
  ASSERT_EQ(west->nb[nb_px], east);
  ASSERT_TRUE(qtr_split(west, t.g));
  EXPECT_EQ(west->sub[1]->nb[nb_px], nullptr);
  EXPECT_EQ(t.g->splitcnt, 8);  // root->sub[0] left, west came in
  ASSERT_TRUE(qtr_split(east, t.g));
  EXPECT_EQ(west->sub[1]->nb[nb_px], east->sub[0].get());
  EXPECT_EQ(east->sub[0]->nb[nb_mx], west->sub[1].get());
  EXPECT_EQ(west->sub[6]->nb[nb_px], east->sub[7].get());
  std::vector<qtrnode*> nodes;
  collect(root, nodes);
  expect_links_sound(nodes);
  EXPECT_EQ(t.g->leafcnt, 64 - 2 + 16);
  EXPECT_EQ(walk(t.g->leafedge).size(), 78u);
  EXPECT_EQ(walk(t.g->splitedge).size(), static_cast<size_t>(t.g->splitcnt));
}

TEST(Sector, SplitRefusals) {
  galaxy0 t;
  qtrnode* root = t.g->root.get();
  EXPECT_FALSE(qtr_split(nullptr, t.g));
  EXPECT_FALSE(qtr_split(root, t.g));  // already split
  qtrnode* leaf = root->sub[3]->sub[5].get();
  const int32_t leaves = t.g->leafcnt;
  const int32_t keep = leaf->syscnt;
  leaf->syscnt = 0;  // a node without systems
  EXPECT_FALSE(qtr_split(leaf, t.g));
  leaf->syscnt = keep;
  const int32_t lv = leaf->lv;
  leaf->lv = t.g->maxlv;  // the deepest level
  EXPECT_FALSE(qtr_split(leaf, t.g));
  leaf->lv = lv;
  EXPECT_EQ(leaf->sub[0], nullptr);
  EXPECT_EQ(t.g->leafcnt, leaves);
}

TEST(Sector, ChildGeometryAndSeedsWrap) {
  galaxyrec g;
  g.radius = 1000000;
  g.maxlv = 12;
  qtrnode parent;
  parent.seed = 2000000000;
  parent.size = 2000000;
  parent.name = "B0";
  parent.gal = &g;
  struct {
    int32_t octant;
    int32_t seed;
    double x, y, z;
    const char* name;
  } cases[] = {
      {0, -1474836480, -500000, 500000, 500000, "0"},  // 2000000000 x 10 wraps
      {6, 1935228928, 500000, -500000, -500000, "6"},
      {7, -359738368, -500000, -500000, -500000, "7"},
  };
  for (const auto& c : cases) {
    parent.sub[c.octant] = std::make_unique<qtrnode>();
    qtrnode* n = parent.sub[c.octant].get();
    qtr_create(n, &parent, c.octant, &g);
    EXPECT_EQ(n->seed, c.seed) << c.octant;
    EXPECT_EQ(n->centre.x, c.x);
    EXPECT_EQ(n->centre.y, c.y);
    EXPECT_EQ(n->centre.z, c.z);
    EXPECT_EQ(n->size, 1000000);
    EXPECT_EQ(n->lv, 1);
    EXPECT_EQ(n->name, c.name);
    EXPECT_EQ(n->parent, &parent);
    EXPECT_EQ(n->gal, &g);
    EXPECT_GE(n->born, 0);
  }
}

TEST(Sector, ListInsertAndRemoveKeepHeadAndCount) {
  qtrnode a, b, c;
  lstitem* edge = nullptr;
  int32_t count = 0;
  qtr_inslst(&a, edge, count);
  qtr_inslst(&b, edge, count);
  qtr_inslst(&c, edge, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(lst_node(edge), &c);
  qtr_remlst(&b, edge, count);  // from the middle
  EXPECT_EQ(count, 2);
  EXPECT_EQ(b.item, nullptr);
  EXPECT_EQ(edge->next, a.item.get());
  EXPECT_EQ(a.item->prev, edge);
  qtr_remlst(&c, edge, count);  // the head
  EXPECT_EQ(edge, a.item.get());
  EXPECT_EQ(edge->prev, nullptr);
  qtr_remlst(&b, edge, count);  // in no list: nothing happens
  EXPECT_EQ(count, 1);
  qtr_remlst(&a, edge, count);
  EXPECT_EQ(edge, nullptr);
  EXPECT_EQ(count, 0);
}
