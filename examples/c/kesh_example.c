/* kesh_example.c - a system's stars, planets and moons, and the systems
 * with habitable and with ocean worlds nearby, through the kesh C library.
 * A code that names nothing gets the codes it may have meant.
 * Usage: kesh_example [CODE] */
#include <kesh/kesh.h>
#include <stdio.h>

static int fail(const char* what) {
  fprintf(stderr, "kesh_example: %s: %s\n", what, kesh_last_error());
  return 1;
}

/* The systems a code typed wrong may have meant, one a line. */
static void suggest(kesh_universe* u, const char* code) {
  kesh_suggestions* l = NULL;
  if (kesh_suggest(u, code, &l) != KESH_OK) return;
  int32_t n = 0;
  const kesh_suggestion* items = kesh_suggestions_items(l, &n);
  for (int32_t i = 0; i < n; ++i) fprintf(stderr, "  did you mean %s (%s)?\n", items[i].code, items[i].why);
  kesh_suggestions_free(l);
}

/* How many systems within 20 ly have a world that passes the filter. */
static int near_count(kesh_universe* u, const char* code, const kesh_filter* f, int64_t* n) {
  kesh_near_list* near = NULL;
  if (kesh_near(u, code, 20, f, 0, &near) != KESH_OK) return 0;
  kesh_near_items(near, n);
  kesh_near_free(near);
  return 1;
}

int main(int argc, char** argv) {
  const char* code = argc > 1 ? argv[1] : "2Abcqc3BOx42";
  kesh_universe* u = NULL;
  if (kesh_open(&u) != KESH_OK) return fail("open");

  kesh_system* sys = NULL;
  kesh_status st = kesh_system_get(u, code, &sys);
  if (st != KESH_OK) {
    int rc = fail("system");
    if (st == KESH_NOT_FOUND) suggest(u, code);
    kesh_close(u);
    return rc;
  }
  const kesh_system_info* info = kesh_system_info_of(sys);
  printf("%s: %d star(s), %d planets and belts, %d moons\n", info->code, info->nstars, info->nplanets,
         info->nmoons);
  int32_t ns = 0, np = 0, nm = 0;
  const kesh_star* stars = kesh_system_stars(sys, &ns);
  for (int32_t i = 0; i < ns; ++i)
    printf("  star %s, %s: %.3g W\n", stars[i].class_name, stars[i].description, stars[i].luminosity_w);
  const kesh_world* planets = kesh_system_planets(sys, &np);
  const kesh_world* moons = kesh_system_moons(sys, &nm);
  for (int32_t i = 0; i < np; ++i) {
    const kesh_world* p = &planets[i];
    printf("  %s: %s, %.1f AU, %d moons\n", p->display_name ? p->display_name : p->name,
           kesh_type_name(p->typ), p->orbit / 10.0, p->nmoons);
    for (int32_t m = p->first_moon; m < p->first_moon + p->nmoons && m < nm; ++m)
      if (moons[m].display_name) printf("    %s: %s\n", moons[m].display_name, kesh_type_name(moons[m].typ));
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

  /* A world type by its name, case ignored. */
  kesh_filter ocean = {0, 0, kesh_type_from_name("ocean"), NULL};
  if (!near_count(u, code, &ocean, &n)) {
    kesh_close(u);
    return fail("near");
  }
  printf("%lld systems with %s worlds within 20 ly\n", (long long)n, kesh_type_name(ocean.typ));
  kesh_close(u);
  return 0;
}
