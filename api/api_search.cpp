// api/api_search.cpp - many systems by place: the neighbourhood of a
// system, a route of jumps, the systems a sector node lists.
#include <memory>

#include "api/api_error.h"
#include "api/api_lists.h"
#include "api/api_universe.h"
#include "galaxy/lookup.h"
#include "galaxy/sector.h"
#include "search/near.h"
#include "search/nearest.h"
#include "search/star_match.h"
#include "search/route.h"

namespace {

// The pairs are checked in list order, and the first null one is the one reported.
kesh_status need_all(std::initializer_list<std::pair<const void*, const char*>> args) {
  for (auto [p, what] : args)
    if (kesh_status st = api_need(p, what); st != KESH_OK) return st;
  return KESH_OK;
}

// Every star description, for a message: "giant, main sequence, ...".
std::string description_choices() {
  int32_t n = 0;
  const char* const* list = star_description_list(&n);
  std::string out;
  // A separator goes before every item but the first.
  for (int32_t i = 0; i < n; ++i) out += (i ? ", " : "") + std::string(list[i]);
  return out;
}

// The search's filter from the caller's, or a message on what is wrong.
bool filter_from(const kesh_filter* f, world_filter* w, std::string* why) {
  // A null filter succeeds and leaves *w as the caller built it.
  if (!f) return true;
  // Any nonzero int counts as true.
  w->habitable = f->habitable != 0;
  w->life = f->life != 0;
  // The range is checked before narrowing to uint8_t, so a negative or large type is rejected
  // rather than wrapped.
  if (f->typ < 0 || f->typ > 23) {
    *why = "the world type must be 1 .. 23 (0: any)";
    return false;
  }
  w->typ = static_cast<uint8_t>(f->typ);
  // The star class is optional: a null one is skipped, otherwise the parse fills the letter and
  // digit.
  if (f->star && !star_class_parse(f->star, &w->star_letter, &w->star_digit)) {
    *why = "the star class must be one of O B A F G K M, alone or with a subclass digit (\"G\", \"g2\")";
    return false;
  }
  return true;
}

// The answer's items copied into a list the caller owns.
kesh_near_list* near_list_of(const std::vector<near_item>& items) {
  // Texts and the per-item name vectors are kept in deques, whose emplace_back never moves
  // existing elements. The code pointers, the world-name pointers and each item's worlds array
  // therefore stay valid while later items are added.
  auto l = std::make_unique<kesh_near_list>();
  for (const near_item& it : items) {
    kesh_near_item k{};
    k.code = l->texts.emplace_back(it.code).c_str();
    k.dist_ly = it.dist;
    k.pos[0] = it.pos.x, k.pos[1] = it.pos.y, k.pos[2] = it.pos.z;
    k.nstars = it.nstars;
    k.primary = it.primary;
    std::vector<const char*>& names = l->worlds.emplace_back();
    for (const std::string& w : it.worlds) names.push_back(l->texts.emplace_back(w).c_str());
    k.nworlds = static_cast<int32_t>(names.size());
    k.worlds = names.data();
    l->items.push_back(k);
  }
  return l.release();
}

// The conditions of a nearest query as the search's filter, or why not.
bool query_from(const kesh_nearest_query& q, world_filter* w, std::string* why) {
  // The checks run in the order world filter, kind, star class, number of stars, and only the
  // first failure's message is kept.
  if (!filter_from(&q.worlds, w, why)) return false;
  star_match& m = w->system;
  // The assignment sets the description; a null result means the kind names no star description.
  if (q.kind && !(m.description = star_description_named(q.kind))) {
    *why = "the kind must be a star description, one of: " + description_choices();
    return false;
  }
  if (q.star_class && !star_class_parse(q.star_class, &m.letter, &m.digit)) {
    *why = "the star class must be one of O B A F G K M, alone or with a subclass digit (\"G\", \"g2\")";
    return false;
  }
  // The number of stars may be 0 to 3, with 0 meaning any.
  if (q.stars < 0 || q.stars > 3) {
    *why = "the number of stars must be 1 .. 3 (0: any)";
    return false;
  }
  m.stars = q.stars;
  return true;
}

}  // namespace

extern "C" {

// The radius, the limit and the filter are all checked before the universe is locked, so a bad
// argument never waits on the lock.
kesh_status kesh_near(kesh_universe* u, const char* code, double radius_ly, const kesh_filter* filter,
                      int64_t limit, kesh_near_list** out) {
  if (kesh_status st = need_all({{u, "universe"}, {code, "code"}, {out, "out"}}); st != KESH_OK) return st;
  *out = nullptr;
  if (!near_radius_ok(radius_ly))
    return api_fail(KESH_BAD_ARGUMENT, "the radius must be a number of light years in (0, 1000]");
  // A limit of 0 asks for all the systems found.
  if (limit < 0) return api_fail(KESH_BAD_ARGUMENT, "the limit must be 0 (all) or more");
  world_filter wf;
  std::string why;
  if (!filter_from(filter, &wf, &why)) return api_fail(KESH_BAD_ARGUMENT, why);
  return api_guard([&] {
    std::vector<near_item> items;
    {
      // Only the lookup and the search run under the universe lock; the answer is copied into the
      // caller's list after the lock is released.
      std::lock_guard<std::mutex> held(u->lock);
      sysrec* from = api_find(u, code);
      if (!from) return api_no_system(u, code);
      items = near_search(u->univ.curgal, from, radius_ly, wf, limit);
    }
    *out = near_list_of(items);
    return KESH_OK;
  });
}

kesh_status kesh_nearest(kesh_universe* u, const char* code, const kesh_nearest_query* q,
                         kesh_near_list** out, double* radius_ly) {
  if (kesh_status st = need_all({{u, "universe"}, {code, "code"}, {q, "query"}, {out, "out"}}); st != KESH_OK)
    return st;
  *out = nullptr;
  // The optional radius is zeroed first, so it holds 0 on every failure.
  if (radius_ly) *radius_ly = 0;
  // Zero picks the defaults before the range checks run. For example, a count of 0 becomes 1,
  // while a count of -5 stays -5 and fails the check.
  const int64_t count = q->count == 0 ? 1 : q->count;
  const double bound = q->bound_ly == 0 ? nearest_default_bound : q->bound_ly;
  if (count < 1 || count > nearest_max_count) return api_fail(KESH_BAD_ARGUMENT, "the count must be 1 .. 1000 (0: 1)");
  if (!nearest_bound_ok(bound))
    return api_fail(KESH_BAD_ARGUMENT, "the bound must be a number of light years in (0, 1000] (0: 50)");
  world_filter wf;
  std::string why;
  // The query is turned into a filter outside the lock.
  if (!query_from(*q, &wf, &why)) return api_fail(KESH_BAD_ARGUMENT, why);
  return api_guard([&] {
    nearest_answer a;
    {
      std::lock_guard<std::mutex> held(u->lock);
      sysrec* from = api_find(u, code);
      if (!from) return api_no_system(u, code);
      a = nearest_search(u->univ.curgal, from, wf, count, bound);
    }
    *out = near_list_of(a.items);
    // The radius is written only on success.
    if (radius_ly) *radius_ly = a.radius;
    return KESH_OK;
  });
}

const kesh_near_item* kesh_near_items(const kesh_near_list* l, int64_t* count) {
  if (count) *count = l ? static_cast<int64_t>(l->items.size()) : 0;
  return l ? l->items.data() : nullptr;
}

void kesh_near_free(kesh_near_list* l) { delete l; }

kesh_status kesh_route_find(kesh_universe* u, const char* from, const char* to, double jump_ly,
                            int64_t max_looked, kesh_route** out) {
  if (kesh_status st = need_all({{u, "universe"}, {from, "from"}, {to, "to"}, {out, "out"}}); st != KESH_OK)
    return st;
  *out = nullptr;
  if (!route_jump_ok(jump_ly))
    return api_fail(KESH_BAD_ARGUMENT, "the jump must be a number of light years in (0, 100]");
  return api_guard([&] {
    // The route object is allocated before locking. The lock is then held for both lookups, the
    // search and the copying of the stops.
    auto r = std::make_unique<kesh_route>();
    std::lock_guard<std::mutex> held(u->lock);
    sysrec* a = api_find(u, from);
    if (!a) return api_no_system(u, from);
    sysrec* b = api_find(u, to);
    if (!b) return api_no_system(u, to);
    const route_result res = route_find(u->univ.curgal, a, b, jump_ly, max_looked);
    // explored is stored on r, but r is dropped on every failure, so the caller sees it only with
    // a route.
    r->explored = res.expanded;
    // The order of these tests matters: an unreachable end with at most one system expanded means
    // only the start was explored, so it must be tested before the general unreachable case.
    // re_bound means the looked-at budget ran out, and any other end that is not re_found is the
    // hold limit.
    if (res.end == re_unreachable && res.expanded <= 1)
      return api_fail(KESH_NO_ROUTE, "no route: no other system lies within a jump of the start");
    if (res.end == re_unreachable)
      return api_fail(KESH_NO_ROUTE, "no route: every one of the " + std::to_string(res.expanded) +
                                         " systems reachable in jumps of that length was explored");
    if (res.end == re_bound)
      return api_fail(KESH_NO_ROUTE, "no route found: the search stopped after looking at " +
                                         std::to_string(res.looked) + " systems");
    if (res.end != re_found)
      return api_fail(KESH_NO_ROUTE, "no route found: the search stopped after reaching " +
                                         std::to_string(route_max_held) + " systems, the most it holds");
    // Each stop's code is kept in texts, and the stop is built from that code, its jump and its
    // running total.
    for (const route_stop& s : res.stops)
      r->stops.push_back({r->texts.emplace_back(s.code).c_str(), s.jump, s.total});
    *out = r.release();
    return KESH_OK;
  });
}

const kesh_route_stop* kesh_route_stops(const kesh_route* r, int32_t* count) {
  if (count) *count = r ? static_cast<int32_t>(r->stops.size()) : 0;
  return r ? r->stops.data() : nullptr;
}

// A null route reports 0.
int64_t kesh_route_explored(const kesh_route* r) { return r ? r->explored : 0; }

void kesh_route_free(kesh_route* r) { delete r; }

kesh_status kesh_sector_get(kesh_universe* u, const char* node, kesh_sector** out) {
  if (kesh_status st = need_all({{u, "universe"}, {node, "node"}, {out, "out"}}); st != KESH_OK) return st;
  *out = nullptr;
  return api_guard([&] {
    auto s = std::make_unique<kesh_sector>();
    std::lock_guard<std::mutex> held(u->lock);
    // The node is looked up by its text.
    const qtrnode* n = qtr_find_text(u->univ, node);
    if (!n) return api_fail(KESH_NOT_FOUND, "no sector for node " + api_quote(node));
    kesh_sector_info& in = s->info;
    in.name = s->texts.emplace_back(n->name).c_str();
    in.lv = n->lv;
    in.seed = n->seed;
    in.centre[0] = n->centre.x, in.centre[1] = n->centre.y, in.centre[2] = n->centre.z;
    in.size = n->size;
    in.inhcnt = n->inhcnt;
    in.syscnt = n->syscnt;
    // There is one entry per system the node lists, and its index is the system's position in
    // n->sys.
    for (int32_t i = 0; i < n->syscnt; ++i) {
      const sysent& e = n->sys[i];
      kesh_sector_entry k{};
      k.index = i;
      k.code = s->texts.emplace_back(e.sys->name).c_str();
      k.id = e.sys->id;
      k.pos[0] = e.sys->pos.x, k.pos[1] = e.sys->pos.y, k.pos[2] = e.sys->pos.z;
      k.inherited = e.inh;
      const star_record& st = e.sys->star;
      k.nstars = st.nstars;
      // Star arrays are 1-based in the record and 0-based in the entry, and at most 3 are copied.
      // For example, nstars 2 fills kind[0] and kind[1] from st.kind[1] and st.kind[2].
      for (int32_t j = 1; j <= st.nstars && j <= 3; ++j) {
        k.kind[j - 1] = st.kind[j];
        k.digit[j - 1] = st.digit[j];
      }
      s->entries.push_back(k);
    }
    *out = s.release();
    return KESH_OK;
  });
}

// A null sector gives null; the list accessors also set a count of 0 for null.
const kesh_sector_info* kesh_sector_info_of(const kesh_sector* s) { return s ? &s->info : nullptr; }

const kesh_sector_entry* kesh_sector_entries(const kesh_sector* s, int32_t* count) {
  if (count) *count = s ? static_cast<int32_t>(s->entries.size()) : 0;
  return s ? s->entries.data() : nullptr;
}

void kesh_sector_free(kesh_sector* s) { delete s; }

}  // extern "C"
