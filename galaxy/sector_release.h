// galaxy/sector_release.h - giving a sector subtree back: a node's
// descendants and the systems created in them are freed, so that a walk over
// a large region keeps only the part of the tree it is working on. A later
// split makes and fills the same nodes and systems again.
#pragma once

struct galaxyrec;
struct qtrnode;

// Frees every descendant of `node` (nothing when it has no children) and the
// systems they created; a released system that is still locked leaves the
// locked-system list. Neighbours outside the subtree lose their links into
// it; the descendants leave the leaf and split lists, `node` becomes a leaf,
// and its parent goes back on the split list when none of its children is
// split any more. `totsys` drops by the systems freed. References to the
// freed systems held elsewhere (a universe's `cursys`) are the caller's.
void qtr_release(qtrnode* node, galaxyrec* galaxy);
