// region/sphere.cpp - the systems within a sphere, from the sector tree.
//
// Every system lies in the list of its creating node and, when its position
// is inside that node's cube, in the list of exactly one node of each deeper
// level down to the deepest (a node that lists a system always splits until
// then). So the systems of a sphere are those listed by the deepest nodes
// whose cubes meet it, plus the few "strays": candidates truncated to a
// point just outside their creating node's cube (by less than one unit),
// which that node alone lists. A node whose split is refused below the
// deepest level has no systems at all.
#include "region/sphere.h"

#include <cstdint>

#include "galaxy/sector.h"
#include "universe/records.h"

namespace {

// Galaxy units by which a cube is widened before the sphere test: covers the
// strays (less than one unit outside) and rounding of the test itself.
constexpr long double cube_margin = 2;

struct sphere_walk {
  galaxyrec* gal;
  vectyp c;
  double radius;           // light years
  long double reach2;      // squared test radius, galaxy units, with margin
  std::vector<reg_hit>* out;
  int64_t nodes = 0;
};

// True when the node's cube, widened by the margin, meets the sphere.
bool cube_meets(const sphere_walk& w, const qtrnode& n) {
  const long double h = static_cast<long double>(n.size) / 2 + cube_margin;
  const long double p[3] = {w.c.x, w.c.y, w.c.z};
  const long double m[3] = {n.centre.x, n.centre.y, n.centre.z};
  long double d2 = 0;
  for (int i = 0; i < 3; ++i) {
    long double d = p[i] - m[i];
    if (d < 0) d = -d;
    if (d > h) d2 += (d - h) * (d - h);
  }
  return d2 <= w.reach2;
}

void take(sphere_walk& w, const sysent& e) {
  const double d = reg_dist_ly(w.c, e.pos);
  if (d <= w.radius) w.out->push_back({e.sys, d});
}

void walk(sphere_walk& w, qtrnode* n) {
  if (!n || !cube_meets(w, *n)) return;
  ++w.nodes;
  if (!n->sub[0] && (n->lv >= w.gal->maxlv || !qtr_split(n, w.gal))) {
    // Deepest level (or a refused split, which lists nothing): the whole list.
    for (int32_t i = 0; i < n->syscnt; ++i) take(w, n->sys[i]);
    return;
  }
  // Split: only the strays stay here; every other entry is in a child.
  for (int32_t i = 0; i < n->syscnt; ++i) {
    const sysent& e = n->sys[i];
    if (e.own && !in_cube(e.pos, n->centre, n->size / 2)) take(w, e);
  }
  for (auto& child : n->sub) walk(w, child.get());
}

}  // namespace

double reg_dist_ly(const vectyp& a, const vectyp& b) {
  const long double d = vec_dist(a, b);
  return static_cast<double>(d * dist_unit / light_year);
}

int64_t reg_sphere(galaxyrec* galaxy, const vectyp& centre, double radius,
                   std::vector<reg_hit>* out) {
  if (!galaxy || !galaxy->root || !(radius >= 0)) return 0;
  sphere_walk w{galaxy, centre, radius, 0, out};
  // Radius in galaxy units, a little wider so that no boundary case is lost.
  const long double units = static_cast<long double>(radius) * light_year / dist_unit;
  const long double reach = units * (1 + 1e-9L) + cube_margin;
  w.reach2 = reach * reach;
  walk(w, galaxy->root.get());
  return w.nodes;
}
