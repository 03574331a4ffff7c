/* kesh_example.c - a system's planets and moons, and the systems with
 * habitable worlds nearby, through the kesh C library.
 * Usage: kesh_example [CODE] */
#include <kesh/kesh.h>
#include <stdio.h>

static int fail(const char* what) {
  fprintf(stderr, "kesh_example: %s: %s\n", what, kesh_last_error());
  return 1;
}

int main(int argc, char** argv) {
  const char* code = argc > 1 ? argv[1] : "2Abcqc3BOx42";
  kesh_universe* u = NULL;
  if (kesh_open(&u) != KESH_OK) return fail("open");

  kesh_system* sys = NULL;
  if (kesh_system_get(u, code, &sys) != KESH_OK) {
    kesh_close(u);
    return fail("system");
  }
  const kesh_system_info* info = kesh_system_info_of(sys);
  printf("%s: %d star(s), %d planets and belts, %d moons\n", info->code, info->nstars, info->nplanets,
         info->nmoons);
  int32_t np = 0, nm = 0;
  const kesh_world* planets = kesh_system_planets(sys, &np);
  const kesh_world* moons = kesh_system_moons(sys, &nm);
  for (int32_t i = 0; i < np; ++i) {
    const kesh_world* p = &planets[i];
    printf("  %s: %s, %.1f AU, %d moons\n", p->display_name ? p->display_name : p->name, p->type_name,
           p->orbit / 10.0, p->nmoons);
    for (int32_t m = p->first_moon; m < p->first_moon + p->nmoons && m < nm; ++m)
      if (moons[m].display_name) printf("    %s: %s\n", moons[m].display_name, moons[m].type_name);
  }
  kesh_system_free(sys);

  kesh_filter habitable = {1, 0, 0, NULL};
  kesh_near_list* near = NULL;
  if (kesh_near(u, code, 20, &habitable, 0, &near) != KESH_OK) {
    kesh_close(u);
    return fail("near");
  }
  int64_t n = 0;
  const kesh_near_item* items = kesh_near_items(near, &n);
  printf("%lld systems with habitable worlds within 20 ly\n", (long long)n);
  for (int64_t i = 0; i < n; ++i) printf("  %8.3f ly  %s\n", items[i].dist_ly, items[i].code);
  kesh_near_free(near);
  kesh_close(u);
  return 0;
}
