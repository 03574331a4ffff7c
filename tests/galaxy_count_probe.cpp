// galaxy_count_probe - estimates the number of systems in a galaxy by random
// descents of the sector tree: each descent picks a uniformly random octant
// at every level, so a node at level l is reached with probability 8^-l
// (when it exists); 8^l times the systems it created, summed over the levels
// of one descent, is an unbiased estimate of the galaxy's systems. The mean
// over the descents and its standard error are printed, with the estimate per level.
//   galaxy_count_probe [DESCENTS] [SEED]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "galaxy/sector.h"
#include "galaxy/sector_release.h"
#include "galaxy/setup.h"
#include "universe/records.h"

int main(int argc, char** argv) {
  const int32_t descents = argc > 1 ? std::atoi(argv[1]) : 200;
  std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
  univ_rec u;
  u.seed = -1;
  univ_create(&u, 5);
  univ_setgal(&u, 0);
  galaxyrec* g = u.curgal;
  std::vector<long double> sum(gal_maxlv + 1), sum2(gal_maxlv + 1);
  long double tot = 0, tot2 = 0;
  for (int32_t k = 0; k < descents; ++k) {
    qtrnode* n = g->root.get();
    long double est = 0, scale = 1;
    for (int32_t lv = 0; n; ++lv) {
      const long double e = scale * (n->syscnt - n->inhcnt);
      est += e;
      sum[lv] += e;
      sum2[lv] += e * e;
      if (lv == gal_maxlv) break;
      if (!n->sub[0]) qtr_split(n, g);
      if (!n->sub[0]) break;
      n = n->sub[rng() % 8].get();
      scale *= 8;
    }
    tot += est;
    tot2 += est * est;
    for (auto& c : g->root->sub)
      if (c) qtr_release(c.get(), g);
  }
  const long double nd = descents;
  for (int32_t lv = 0; lv <= gal_maxlv; ++lv) {
    const long double m = sum[lv] / nd;
    const long double se = std::sqrt(std::max<long double>(0, sum2[lv] / nd - m * m) / nd);
    std::printf("level %2d  %.4Le  +- %.2Le\n", lv, m, se);
  }
  const long double m = tot / nd;
  const long double se = std::sqrt(std::max<long double>(0, tot2 / nd - m * m) / nd);
  std::printf("total     %.4Le  +- %.2Le  (%d descents)\n", m, se, descents);
  return 0;
}
