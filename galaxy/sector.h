// galaxy/sector.h - the sector tree of a galaxy: the root, octant children
// filled with their star systems at once, face neighbours, and the galaxy's
// leaf and split lists. A failure inside these operations writes the fatal
// "VORLIND" log line and ends the program.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct galaxyrec;
struct lstitem;
struct qtrnode;

// Octant signs (x, y, z) of child i: centre = parent centre + size / 4 * sign.
constexpr int32_t qtr_octant_sign[8][3] = {
    {-1, +1, +1},  // 0
    {+1, +1, +1},  // 1
    {+1, -1, +1},  // 2
    {-1, -1, +1},  // 3
    {-1, +1, -1},  // 4
    {+1, +1, -1},  // 5
    {+1, -1, -1},  // 6
    {-1, -1, -1},  // 7
};

// Neighbour slots of qtrnode.nb.
enum qtr_face : int32_t { nb_py = 0, nb_my = 1, nb_mx = 2, nb_px = 3, nb_mz = 4, nb_pz = 5 };

// Makes, fills and lists the root (code "B0", centre 0, edge `size`) when
// `root` is empty; does nothing otherwise.
void qtr_root(std::unique_ptr<qtrnode>& root, int32_t seed, galaxyrec* galaxy, double size);
// Makes `node` (fresh, zeroed) the parent's child in `octant` and fills it.
void qtr_create(qtrnode* node, qtrnode* parent, int32_t octant, galaxyrec* galaxy);
// The code the child in `octant` of `parent` has, made or not (the name a
// split gives it, read from the parent's own).
std::string qtr_child_code(const qtrnode* parent, int32_t octant);
// True when the node has children, made or not: it is above the galaxy's
// deepest level and lists systems (a node without any is never split).
bool qtr_has_children(const qtrnode* node, const galaxyrec* galaxy);
// The same node made apart from the tree: the parent (in the tree or apart
// itself) does not own it or list it among its children, and the galaxy's
// count of systems does not change. Its systems are those qtr_create makes:
// they depend only on the parent's list and the node's seed.
void qtr_create_apart(qtrnode* node, qtrnode* parent, int32_t octant, galaxyrec* galaxy);
// True when split now; false (nothing changed) for an empty node, one already
// split, one at the galaxy's deepest level and one without systems.
bool qtr_split(qtrnode* node, galaxyrec* galaxy);
// Puts the node at the head of the list.
void qtr_inslst(qtrnode* node, lstitem*& edge, int32_t& count);
// Takes the node out of the list it is in (nothing when it is in none).
void qtr_remlst(qtrnode* node, lstitem*& edge, int32_t& count);

// The sector module's timer slot, taken and started on first use; `born` of
// every non-root node is read from it.
int32_t qtr_timer();
