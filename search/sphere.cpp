// search/sphere.cpp - the systems within a sphere, from the sector tree.
//
// Every system lies in the list of its creating node and, when its position
// is inside that node's cube, in the list of exactly one node of each deeper
// level down to the deepest (a node that lists a system always splits until
// then). So the systems of a sphere are those listed by the deepest nodes
// whose cubes meet it, plus the few "strays": candidates truncated to a
// point just outside their creating node's cube (by less than one unit),
// which that node alone lists. A node whose split is refused below the
// deepest level has no systems at all.
#include "search/sphere.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "galaxy/sector.h"
#include "galaxy/sector_release.h"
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
  reg_visit visit;
  void* ctx;
  bool release;            // give back what the walk split, nearest nodes first
  int64_t keep;            // ...once the galaxy holds more systems than this
  int64_t nodes = 0;
};

// Squared test radius in galaxy units for `ly` light years, a little wider so
// that no boundary case is lost.
long double reach2_of(double ly) {
  const long double units = static_cast<long double>(ly) * light_year / dist_unit;
  const long double reach = units * (1 + 1e-9L) + cube_margin;
  return reach * reach;
}

// Squared distance from `c` to the node's cube widened by the margin.
long double cube_d2(const vectyp& c, const qtrnode& n) {
  const long double h = static_cast<long double>(n.size) / 2 + cube_margin;
  const long double p[3] = {c.x, c.y, c.z};
  const long double m[3] = {n.centre.x, n.centre.y, n.centre.z};
  long double d2 = 0;
  for (int i = 0; i < 3; ++i) {
    long double d = p[i] - m[i];
    if (d < 0) d = -d;
    if (d > h) d2 += (d - h) * (d - h);
  }
  return d2;
}

void take(sphere_walk& w, const sysent& e) {
  const double d = reg_dist_ly(w.c, e.pos);
  if (d > w.radius) return;
  const double want = w.visit(w.ctx, e.sys, d);
  if (want < w.radius) {
    w.radius = want;
    w.reach2 = std::min(w.reach2, reach2_of(want));
  }
}

void walk(sphere_walk& w, qtrnode* n) {
  if (!n || cube_d2(w.c, *n) > w.reach2) return;
  ++w.nodes;
  bool made = false;
  if (!n->sub[0]) {
    if (n->lv >= w.gal->maxlv || !qtr_split(n, w.gal)) {
      // Deepest level (or a refused split, which lists nothing): the whole list.
      for (int32_t i = 0; i < n->syscnt; ++i) take(w, n->sys[i]);
      return;
    }
    made = true;
  }
  // Split: only the strays stay here; every other entry is in a child.
  for (int32_t i = 0; i < n->syscnt; ++i) {
    const sysent& e = n->sys[i];
    if (e.own && !in_cube(e.pos, n->centre, n->size / 2)) take(w, e);
  }
  std::array<int32_t, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
  if (w.release && w.gal->totsys > w.keep) {  // nodes to give back: the nearest first
    std::array<long double, 8> d2{};
    for (int32_t i = 0; i < 8; ++i) d2[i] = cube_d2(w.c, *n->sub[i]);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return d2[a] < d2[b]; });
  }
  for (int32_t i : order) walk(w, n->sub[i].get());
  if (made && w.release && w.gal->totsys > w.keep) qtr_release(n, w.gal);
}

double keep_hit(void* ctx, sysrec* sys, double dist) {
  auto* out = static_cast<std::vector<reg_hit>*>(ctx);
  out->push_back({sys, dist});
  return std::numeric_limits<double>::infinity();  // every hit, to the radius
}

int64_t run(galaxyrec* galaxy, const vectyp& centre, double radius, reg_visit visit, void* ctx,
            bool release, int64_t keep) {
  if (!galaxy || !galaxy->root || !(radius >= 0) || !visit) return 0;
  sphere_walk w{galaxy, centre, radius, reach2_of(radius), visit, ctx, release, keep};
  walk(w, galaxy->root.get());
  return w.nodes;
}

}  // namespace

double reg_dist_ly(const vectyp& a, const vectyp& b) {
  const long double d = vec_dist(a, b);
  return static_cast<double>(d * dist_unit / light_year);
}

int64_t reg_sphere(galaxyrec* galaxy, const vectyp& centre, double radius,
                   std::vector<reg_hit>* out) {
  return run(galaxy, centre, radius, keep_hit, out, false, 0);
}

int64_t reg_sphere_scan(galaxyrec* galaxy, const vectyp& centre, double radius,
                        reg_visit visit, void* ctx) {
  return run(galaxy, centre, radius, visit, ctx, true, -1);
}

int64_t reg_sphere_scan_keep(galaxyrec* galaxy, const vectyp& centre, double radius,
                             reg_visit visit, void* ctx, int64_t keep) {
  return run(galaxy, centre, radius, visit, ctx, true, keep);
}

void reg_kept_begin(galaxyrec* galaxy, reg_kept* kept) {
  kept->split.clear();
  kept->totsys = galaxy ? galaxy->totsys : 0;
  std::vector<const qtrnode*> todo;
  if (galaxy && galaxy->root) todo.push_back(galaxy->root.get());
  while (!todo.empty()) {
    const qtrnode* n = todo.back();
    todo.pop_back();
    if (!n->sub[0]) continue;
    kept->split.push_back(n);
    for (const auto& c : n->sub) todo.push_back(c.get());
  }
  std::sort(kept->split.begin(), kept->split.end());
}

void reg_kept_release(galaxyrec* galaxy, const reg_kept& kept, const vectyp& centre,
                      double radius) {
  const long double reach2 = radius >= 0 ? reach2_of(radius) : -1;
  std::vector<qtrnode*> todo;
  if (galaxy && galaxy->root) todo.push_back(galaxy->root.get());
  while (!todo.empty()) {
    qtrnode* n = todo.back();
    todo.pop_back();
    if (!n->sub[0]) continue;
    if (!std::binary_search(kept.split.begin(), kept.split.end(), n) &&
        cube_d2(centre, *n) > reach2) {
      qtr_release(n, galaxy);  // split since, and beyond the sphere
      continue;
    }
    for (const auto& c : n->sub) todo.push_back(c.get());
  }
}
