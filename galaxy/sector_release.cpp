// galaxy/sector_release.cpp - freeing a sector subtree.
#include "galaxy/sector_release.h"

#include "galaxy/locking.h"
#include "galaxy/sector.h"
#include "universe/records.h"

namespace {

// The face opposite f in the order +y, -y, -x, +x, -z, +z.
int32_t opposite(int32_t f) { return f ^ 1; }

// True when n lies in the subtree below top (top itself excluded).
bool below(const qtrnode* n, const qtrnode* top) {
  if (!n || n->lv <= top->lv) return false;
  while (n && n->lv > top->lv) n = n->parent;
  return n == top;
}

// Frees the descendants of n, then takes n off its list, unlinks it from
// neighbours that stay and frees its systems; n itself is freed by its parent.
void unlink_subtree(qtrnode* n, const qtrnode* top, galaxyrec* g) {
  const bool split = n->sub[0] != nullptr;
  if (split)
    for (auto& c : n->sub) unlink_subtree(c.get(), top, g);
  if (n->item) {
    if (split) qtr_remlst(n, g->splitedge, g->splitcnt);
    else qtr_remlst(n, g->leafedge, g->leafcnt);
  }
  for (int32_t f = 0; f < 6; ++f) {
    qtrnode* other = n->nb[f];
    if (other && !below(other, top) && other->nb[opposite(f)] == n) other->nb[opposite(f)] = nullptr;
  }
  for (auto& s : n->owned) sys_free(s.get(), true);  // leaves the locked list when locked
  g->totsys -= static_cast<int32_t>(n->owned.size());
}

bool has_split_child(const qtrnode* n) {
  for (const auto& c : n->sub)
    if (c && c->sub[0]) return true;
  return false;
}

}  // namespace

void qtr_release(qtrnode* node, galaxyrec* galaxy) {
  if (!node || !node->sub[0] || !galaxy) return;
  for (auto& c : node->sub) unlink_subtree(c.get(), node, galaxy);
  for (auto& c : node->sub) c.reset();
  // A split node is on the split list only while none of its children is split.
  if (node->item) qtr_remlst(node, galaxy->splitedge, galaxy->splitcnt);
  qtr_inslst(node, galaxy->leafedge, galaxy->leafcnt);
  qtrnode* p = node->parent;
  if (p && !p->item && !has_split_child(p)) qtr_inslst(p, galaxy->splitedge, galaxy->splitcnt);
}
