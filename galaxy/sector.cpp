// galaxy/sector.cpp - the sector tree: root, children, neighbours, lists.
#include "galaxy/sector.h"

#include <exception>

#include "base/log.h"
#include "base/tim.h"
#include "universe/codes.h"
#include "universe/records.h"
#include "galaxy/starfield.h"

namespace {

// Marks a face whose neighbour lies outside the parent; outer_links sets those links.
constexpr int32_t nb_none = -1;

// Neighbours of each child inside its parent, by face (+y, -y, -x, +x, -z, +z).
constexpr int32_t inner_links[8][6] = {
    {nb_none, 3, nb_none, 1, 4, nb_none},  // 0
    {nb_none, 2, 0, nb_none, 5, nb_none},  // 1
    {1, nb_none, 3, nb_none, 6, nb_none},  // 2
    {0, nb_none, nb_none, 2, 7, nb_none},  // 3
    {nb_none, 7, nb_none, 5, nb_none, 0},  // 4
    {nb_none, 6, 4, nb_none, nb_none, 1},  // 5
    {5, nb_none, 7, nb_none, nb_none, 2},  // 6
    {4, nb_none, nb_none, 6, nb_none, 3},  // 7
};

// Across each face of the node: (our child, the neighbour's child) pairs; our
// child's link on that face and theirs on the opposite face.
struct face_links {
  // `face` is the link set on our child, `opposite` the link set on the neighbour's child.
  int32_t face, opposite;
  int32_t pairs[4][2];
};
// Across +y, our child 0 meets the neighbour's child 3: child 0's +y link goes to their 3, and
// their 3's -y link comes back to our 0.
constexpr face_links outer_links[6] = {
    {nb_py, nb_my, {{0, 3}, {1, 2}, {4, 7}, {5, 6}}},
    {nb_my, nb_py, {{3, 0}, {2, 1}, {7, 4}, {6, 5}}},
    {nb_mx, nb_px, {{0, 1}, {3, 2}, {7, 6}, {4, 5}}},
    {nb_px, nb_mx, {{1, 0}, {2, 3}, {6, 7}, {5, 4}}},
    {nb_mz, nb_pz, {{4, 0}, {5, 1}, {6, 2}, {7, 3}}},
    {nb_pz, nb_mz, {{0, 4}, {1, 5}, {2, 6}, {3, 7}}},
};

// Any failure inside a tree operation ends the program with one log line.
[[noreturn]] void tree_failed(const char* operation) {
  log_msg("VORLIND", operation, true);
  std::terminate();  // log_msg does not return from a fatal line
}

// Needs all eight children made. Siblings are linked first. Then, across each face whose neighbour
// is already split, the children on both sides are linked, so whichever of two neighbours splits
// second links the pair. A face towards an unsplit neighbour keeps the null link that create gave
// it.
void link_children(qtrnode* node) {
  for (int32_t c = 0; c < 8; ++c)
    for (int32_t f = 0; f < 6; ++f)
      if (inner_links[c][f] != nb_none) node->sub[c]->nb[f] = node->sub[inner_links[c][f]].get();
  for (const face_links& fl : outer_links) {
    qtrnode* other = node->nb[fl.face];
    if (!other || !other->sub[0]) continue;
    for (const auto& p : fl.pairs) {
      qtrnode* ours = node->sub[p[0]].get();
      qtrnode* theirs = other->sub[p[1]].get();
      ours->nb[fl.face] = theirs;
      theirs->nb[fl.opposite] = ours;
    }
  }
}

}  // namespace

// One timer slot, allocated and started on the first call; every node's birth time is read from
// it.
int32_t qtr_timer() {
  static const int32_t slot = [] {
    int32_t s = tim_alloc();
    tim_start(s);
    return s;
  }();
  return slot;
}

// The new item goes at the head and the node owns it; the list holds only raw pointers. An empty
// list sets the count to 1 rather than adding to it.
void qtr_inslst(qtrnode* node, lstitem*& edge, int32_t& count) {
  try {
    auto it = std::make_unique<lstitem>();
    it->mag = mag_nodeitem;
    it->obj = node;
    it->prev = nullptr;
    it->next = edge;
    if (edge) {
      edge->prev = it.get();
      count = count + 1;
    } else {
      count = 1;
    }
    edge = it.get();
    node->item = std::move(it);
  } catch (...) {
    tree_failed("qtr_inslst");
  }
}

// A node with no item is left alone. Its neighbours are relinked before the item is freed, and its
// magic is zeroed first.
void qtr_remlst(qtrnode* node, lstitem*& edge, int32_t& count) {
  try {
    lstitem* it = node->item.get();
    if (!it) return;
    if (it->next) it->next->prev = it->prev;
    if (it->prev) it->prev->next = it->next;
    if (edge == it) edge = it->next;
    it->mag = 0;
    node->item.reset();
    count = count - 1;
  } catch (...) {
    tree_failed("qtr_remlst");
  }
}

// Does nothing when a root exists. Otherwise the root "B0" is filled and made the only leaf, with
// the split and locked lists emptied. The system count is reset before its stars are filled.
void qtr_root(std::unique_ptr<qtrnode>& root, int32_t seed, galaxyrec* galaxy, double size) {
  if (root) return;
  root = std::make_unique<qtrnode>();
  qtrnode* n = root.get();
  n->mag = mag_qtrnode;
  galaxy->totsys = 0;
  n->name = "B0";
  n->seed = seed;
  n->lckcnt = 0;
  n->size = size;
  n->lv = 0;
  n->gal = galaxy;
  n->centre = vectyp{0, 0, 0};
  qtr_fillstars(n, galaxy);

  auto it = std::make_unique<lstitem>();
  it->mag = mag_nodeitem;
  it->obj = n;
  galaxy->leafedge = it.get();
  n->item = std::move(it);
  galaxy->leafcnt = 1;
  galaxy->splitedge = nullptr;
  galaxy->splitcnt = 0;
  galaxy->lckedge = nullptr;
  galaxy->lckcnt = 0;
}

namespace {

// Shared by tree nodes and nodes made apart. The seed is the parent's times octant + 10, wrapped:
// parent seed 7 with octant 2 gives 84, and parent seed -1 with octant 0 gives -10. The child has
// half the edge and is centred a quarter of the parent's edge off on each axis, by the octant's
// signs (parent edge 8: offset 2).
void create(qtrnode* node, qtrnode* parent, int32_t octant, galaxyrec* galaxy, bool apart) {
  try {
    for (auto& s : node->sub) s.reset();
    node->nb.fill(nullptr);
    node->parent = parent;
    node->item.reset();
    node->mag = mag_qtrnode;
    node->lckcnt = 0;
    node->gal = parent->gal;
    node->born = tim_us(qtr_timer());
    // 32-bit signed product that wraps.
    node->seed = static_cast<int32_t>(static_cast<uint32_t>(parent->seed) *
                                      static_cast<uint32_t>(octant + 10));
    node->size = parent->size / 2;
    node->lv = parent->lv + 1;
    // Summed in extended precision, so each centre coordinate is rounded to double only once.
    const long double q = static_cast<long double>(parent->size) / 4;
    const int32_t* sign = qtr_octant_sign[octant];
    node->centre = vectyp{static_cast<double>(parent->centre.x + q * sign[0]),
                          static_cast<double>(parent->centre.y + q * sign[1]),
                          static_cast<double>(parent->centre.z + q * sign[2])};
    // A node apart is not among its parent's children, where qtr_code looks.
    node->name = apart ? qtr_child_code(parent, octant) : qtr_code(node);
  } catch (...) {
    tree_failed("qtr_create");
  }
  qtr_fillstars(node, galaxy);  // reports its own failures
}

}  // namespace

std::string qtr_child_code(const qtrnode* parent, int32_t octant) {
  return code_pack(code_unpack(parent->name) + static_cast<char>('0' + octant));
}

void qtr_create(qtrnode* node, qtrnode* parent, int32_t octant, galaxyrec* galaxy) {
  create(node, parent, octant, galaxy, false);
}

void qtr_create_apart(qtrnode* node, qtrnode* parent, int32_t octant, galaxyrec* galaxy) {
  const int32_t count = galaxy->totsys;
  create(node, parent, octant, galaxy, true);
  galaxy->totsys = count;  // counts the tree's systems; this node is not in it
}

bool qtr_has_children(const qtrnode* node, const galaxyrec* galaxy) {
  return node->lv < galaxy->maxlv && node->syscnt != 0;
}

// Refuses a null node, one already split (child 0 present) or one that may have no children. The
// eight children enter the leaf list as the node leaves it. The node joins the split list, and its
// parent, if still on that list, leaves it. Linking comes last, once all eight exist.
bool qtr_split(qtrnode* node, galaxyrec* galaxy) {
  if (!node || node->sub[0] || !qtr_has_children(node, galaxy)) return false;
  try {
    for (int32_t i = 0; i < 8; ++i) {
      node->sub[i] = std::make_unique<qtrnode>();
      qtr_create(node->sub[i].get(), node, i, galaxy);
      qtr_inslst(node->sub[i].get(), galaxy->leafedge, galaxy->leafcnt);
    }
    qtr_remlst(node, galaxy->leafedge, galaxy->leafcnt);
    qtr_inslst(node, galaxy->splitedge, galaxy->splitcnt);
    if (node->parent && node->parent->item)
      qtr_remlst(node->parent, galaxy->splitedge, galaxy->splitcnt);
    link_children(node);
  } catch (...) {
    tree_failed("qtr_split");
  }
  return true;
}
