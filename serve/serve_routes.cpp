// serve/serve_routes.cpp - the endpoints of /api/v1/.
#include "serve/serve_routes.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/answer_json.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_rows.h"
#include "catalogue/sys_json.h"
#include "galaxy/apart.h"
#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "galaxy/startup.h"
#include "galaxy/suggest.h"
#include "maps/map_answer.h"
#include "maps/map_near.h"
#include "maps/map_tile.h"
#include "search/near.h"
#include "search/nearest.h"
#include "search/star_match.h"
#include "search/route.h"
#include "search/search_watch.h"
#include "search/world_names.h"
#include "search/worlds.h"
#include "serve/explorer_files.h"
#include "serve/serve_ops.h"
#include "serve/serve_params.h"
#include "serve/serve_static.h"
#include "serve/serve_state.h"
#include "serve/serve_tiles.h"
#include "view/motion.h"

namespace {

using request = httplib::Request;
using handler = serve_answer (*)(serve_server& s, const request& req);

std::string echo(const std::string& text) { return text.size() > 80 ? text.substr(0, 80) + "..." : text; }

// An answer as it goes out: a kept one with its ETag (304 when If-None-Match
// lists it), gzip-compressed when the client takes it and it is worth it
// (compressed once, kept with the answer), a listing's next page in Link.
void respond(const request& req, httplib::Response& res, const serve_cached& c) {
  const serve_answer& a = c.answer;
  res.status = a.status;
  if (a.status == sf_busy && !res.has_header("Retry-After")) res.set_header("Retry-After", "1");
  if (!a.location.empty()) res.set_header("Location", a.location);
  if (!a.next.empty()) res.set_header("Link", "<" + a.next + ">; rel=\"next\"");
  if (!a.immutable) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(a.body, a.type.c_str());
    return;
  }
  res.set_header("Cache-Control", "public, max-age=31536000, immutable");
  const bool zip = cache_compressible(a);
  if (zip) res.set_header("Vary", "Accept-Encoding");
  const bool gz = zip && static_takes_gzip(req.get_header_value(serve_accept_encoding)) && !cache_gzip(c).empty();
  const std::string& etag = gz ? c.gz_etag : c.etag;
  res.set_header("ETag", etag);
  if (a.status == 200 && serve_etag_listed(req.get_header_value("If-None-Match"), etag)) {
    res.status = 304;
    return;
  }
  if (gz) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(c.gz, a.type.c_str());
  } else {
    res.set_content(a.body, a.type.c_str());
  }
}

// An answer made for this request alone (refused, or a catalogue page).
void respond(const request& req, httplib::Response& res, const serve_answer& a) {
  serve_cached c;
  c.answer = a;
  if (a.immutable) c.etag = serve_etag(a.body);
  respond(req, res, c);
}

// Each parameter given once, and each one the endpoint takes: otherwise a
// 400 naming the nearest it takes (a misspelt name is never ignored).
bool params_known(const request& req, const std::vector<std::string>& known, serve_answer* a) {
  for (auto it = req.params.begin(); it != req.params.end(); it = req.params.upper_bound(it->first)) {
    const std::string& name = it->first;
    const std::string shown = param_text_ok(name) ? echo(name) : std::string("?");
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      std::string takes;
      for (const std::string& k : known) takes += (takes.empty() ? "" : ", ") + k;
      *a = serve_error(sf_bad_param, "unknown parameter '" + shown + "'",
                       known.empty() ? std::string("this endpoint takes no parameters")
                                     : "did you mean '" + param_nearest(name, known) + "'? it takes " + takes);
      return false;
    }
    if (req.params.count(name) > 1) {
      *a = serve_error(sf_bad_param, "parameter '" + shown + "' given more than once", "give each parameter once");
      return false;
    }
  }
  return true;
}

// The 503 of a request refused, or a search ended, over the memory cap.
serve_answer over_cap(serve_server& s) {
  s.metrics.refused_memory += 1;
  return serve_error(sf_busy, "the server is over its memory cap",
                     "retry in a moment; the server gives memory back as it goes");
}

// The memory cap watched while a long search grows (search/search_watch.h):
// `over` once the process holds more than the cap.
struct cap_watch {
  serve_server* s = nullptr;
  bool over = false;
};

bool cap_passed(void* ctx) {
  auto* w = static_cast<cap_watch*>(ctx);
  w->over = pool_resident_bytes(w->s->pool) > w->s->cap_bytes;
  return w->over;
}

// The handler behind the cache: answers kept by their canonical target (the
// path, the parameters in name order) are given again without a worker; the
// time spent goes into Server-Timing (the access log's duration).
httplib::Server::Handler wrap(serve_server& s, handler h, std::vector<std::string> known = {}) {
  return [&s, h, known](const request& req, httplib::Response& res) {
    const auto start = std::chrono::steady_clock::now();
    serve_fault_injected(s, req.target);
    serve_answer refused;
    if (!params_known(req, known, &refused)) return respond(req, res, refused);
    const std::string key = req.path + param_query(req.params);
    std::shared_ptr<const serve_cached> hit = cache_get(s.cache, key);
    (hit ? s.metrics.cache_hits : s.metrics.cache_misses) += 1;
    std::promise<std::shared_ptr<const serve_cached>> lead;
    serve_flight other;
    if (!hit) other = cache_fly(s.cache, key, lead);
    if (!hit && other.valid()) {
      hit = other.get();  // the same target answered on another thread
    } else if (!hit) {
      try {
        serve_answer a;
        if (pool_resident_bytes(s.pool) > s.cap_bytes) {
          a = over_cap(s);
        } else {
          a = h(s, req);
        }
        auto made = std::make_shared<serve_cached>();
        made->etag = a.immutable ? serve_etag(a.body) : std::string();
        made->answer = std::move(a);
        if (made->answer.immutable) cache_put(s.cache, key, made);
        lead.set_value(made);
        hit = made;
      } catch (...) {
        lead.set_exception(std::current_exception());
        cache_land(s.cache, key);
        throw;
      }
      cache_land(s.cache, key);
    }
    respond(req, res, *hit);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char timing[48];
    std::snprintf(timing, sizeof timing, "app;dur=%.3f", ms);
    res.set_header("Server-Timing", timing);
  };
}

// The value of a query parameter, or nullptr when absent.
const std::string* param(const request& req, const char* name) {
  auto it = req.params.find(name);
  return it == req.params.end() ? nullptr : &it->second;
}

serve_answer bad(const std::string& name, const std::string& range) {
  return serve_error(sf_bad_param, "bad parameter '" + name + "'", name + " must be " + range);
}

// The 404 of a code, with "did you mean" codes in the hint when there are any.
// The system a code names; a garbled code (sys_code_garbled) names none
// here, so that no answer comes under another system's code unannounced.
sysrec* code_find(univ_rec& univ, const std::string& code, qtr_apart* apart = nullptr) {
  if (sys_code_garbled(code)) return nullptr;
  return apart ? sys_find_apart(univ, code, univ.curgal, *apart) : startup_find(univ, code);
}

serve_answer no_system(univ_rec& univ, const std::string& code) {
  std::string hint = "a system code such as " + default_code + " (GET /api/v1/lookup?q=CODE suggests codes)";
  const std::vector<sys_suggestion> near = sys_suggest(univ, code);
  if (!near.empty()) {
    hint = "did you mean";
    for (size_t i = 0; i < near.size(); ++i) hint += (i ? ", " : " ") + near[i].code;
    hint += "?";
  }
  const char* garbled = sys_code_garbled(code) ? " (a code holds only letters, digits and a #n* galaxy prefix)" : "";
  return serve_error(sf_nothing, "no system for code '" + echo(code) + "'" + garbled, hint);
}

serve_answer no_node(const std::string& node) {
  return serve_error(sf_nothing, "no sector for node '" + echo(node) + "'",
                     "a packed node path such as 2Abc or 2Abcqc3BO");
}

// 308 to the same request with path capture i written `canonical`: a code
// or node the lookup read leniently gets the URL of what it names.
serve_answer moved(const request& req, int32_t i, const std::string& canonical) {
  const std::string& path = req.path;
  const auto at = static_cast<size_t>(req.matches.position(static_cast<size_t>(i)));
  const auto len = static_cast<size_t>(req.matches.length(static_cast<size_t>(i)));
  const std::string url = path.substr(0, at) + param_url_encode(canonical) + path.substr(at + len) +
                          param_query(req.params);
  return serve_moved(url, "'" + echo(req.matches[static_cast<size_t>(i)]) + "' reads as " + canonical +
                              ": ask for it by that name");
}

// The path's first capture as a code or node: checked text, or a 400.
bool path_text(const request& req, int32_t i, std::string* out, serve_answer* err) {
  *out = req.matches[i];
  if (param_text_ok(*out)) return true;
  *err = bad(i == 1 ? "code" : "node", "printable UTF-8 of at most 256 bytes");
  return false;
}

// A system answer on a worker: the code looked up, `make` writes the body.
// With `apart`, the answer needs the system alone, so the nodes of its path
// below the kept levels are made apart from the tree (galaxy/apart.h): one a
// level where a split makes eight. A report looks round the system and
// uses the tree.
serve_answer system_answer(serve_server& s, const request& req,
                           const std::function<std::string(univ_rec&, sysrec*)>& make, bool apart) {
  std::string code;
  serve_answer a;
  if (!path_text(req, 1, &code, &a)) return a;
  pool_run(s.pool, false, [&](serve_worker& w) {
    sysrec* sys = code_find(w.univ, code, apart ? &w.apart : nullptr);
    if (!sys) {
      a = no_system(w.univ, code);
      return;
    }
    pool_touch(w, sys->node);
    a = sys->name == code ? serve_ok(make(w.univ, sys)) : moved(req, 1, sys->name);
  }, pool_place(code));
  return a;
}

serve_answer h_system(serve_server& s, const request& req) {
  return system_answer(s, req, [](univ_rec&, sysrec* sys) {
    sys_lock(sys);
    const std::vector<sys_world_name> names = sys_world_names(sys);
    std::string body = sys_json_line(*sys, &names) + "\n";
    sys_unlock(sys);
    return body;
  }, true);
}

serve_answer h_objects(serve_server& s, const request& req) {
  double t = sim_start_time;
  if (const std::string* text = param(req, "time")) {
    const std::optional<double> v = param_finite(*text);
    if (!v) return bad("time", "a finite number of simulated seconds");
    t = *v;
  }
  answer_motion moved = am_moved;
  serve_answer a = system_answer(s, req, [&](univ_rec&, sysrec* sys) {
    sys_lock(sys);
    std::vector<orbit_elements> els;
    moved = answer_objects_move(sys, t, &els);
    std::string body = moved == am_moved ? answer_objects_json(*sys, els) : std::string();
    sys_unlock(sys);
    return body;
  }, true);
  if (moved == am_time_lost)
    return serve_error(sf_over_limit, "the time lies too many orbits from 0 for the bodies' places to be known",
                       "a time nearer the start time");
  if (moved != am_moved)
    return serve_error(sf_over_limit, "the motion failed at this time", "a time nearer the start time");
  return a;
}

serve_answer h_bodies(serve_server& s, const request& req) {
  return system_answer(s, req, [](univ_rec& univ, sysrec* sys) {
    return answer_bodies_json(answer_bodies(univ, sys));
  }, true);
}

serve_answer h_report(serve_server& s, const request& req) {
  return system_answer(s, req, [](univ_rec& univ, sysrec* sys) {
    univ.cursys = sys;
    return answer_report_json(univ, *sys);
  }, false);
}

// A page of a listing: `offset` items skipped (0 to max_offset), at most
// `limit` (1 to max_limit; absent: every item from offset on). False with the 400.
bool page_params(const request& req, int64_t max_offset, int64_t max_limit, int64_t* offset, int64_t* limit,
                 serve_answer* a) {
  for (auto [name, v, lo, max] :
       {std::tuple{"offset", offset, 0, max_offset}, std::tuple{"limit", limit, 1, max_limit}}) {
    const std::string* text = param(req, name);
    if (!text) continue;
    const std::optional<int64_t> got = param_whole(*text, lo, max);
    if (!got) return *a = bad(name, "a whole number from " + std::to_string(lo) + " to " + std::to_string(max)), false;
    *v = *got;
  }
  return true;
}

// The URL of the page after this one: the request's own, its offset moved on.
std::string next_page(const request& req, int64_t offset) {
  std::multimap<std::string, std::string> params = req.params;
  params.erase("offset");
  params.emplace("offset", std::to_string(offset));
  return req.path + param_query(params);
}

// An answer with the link to its next page, in the body and in Link.
serve_answer paged(std::string body, const std::string& next) {
  serve_answer a = serve_ok(std::move(body));
  a.next = next;
  return a;
}

serve_answer sector_answer(serve_server& s, const request& req, bool children) {
  std::string text;
  serve_answer a;
  if (!path_text(req, 1, &text, &a)) return a;
  int64_t offset = 0, limit = 0;
  if (!children && !page_params(req, serve_max_near_limit, serve_max_near_limit, &offset, &limit, &a)) return a;
  pool_run(s.pool, false, [&](serve_worker& w) {
    qtrnode* node = sys_code_garbled(text) ? nullptr : qtr_find_text(w.univ, text);
    if (!node) {
      a = no_node(text);
      return;
    }
    pool_touch(w, node);
    if (node->name != text) {
      a = moved(req, 1, node->name);
    } else if (children) {
      a = serve_ok(answer_children_json(node, w.univ.curgal));
    } else {
      const int64_t first = std::min<int64_t>(offset, node->syscnt);
      const int64_t count = limit > 0 ? std::min<int64_t>(limit, node->syscnt - first) : node->syscnt - first;
      const std::string next = first + count < node->syscnt ? next_page(req, first + count) : std::string();
      a = paged(answer_sector_json(*node, static_cast<int32_t>(first), static_cast<int32_t>(count), next), next);
    }
  });
  return a;
}

serve_answer h_sector(serve_server& s, const request& req) { return sector_answer(s, req, false); }
serve_answer h_children(serve_server& s, const request& req) { return sector_answer(s, req, true); }

// A radius parameter (near's radius, nearest's bound): absent, the default;
// over the server's limit, 422 pointing to kesh-cli `command`. False with
// the answer to give when wrong.
bool radius_param(const request& req, const char* name, const char* command, double* radius,
                  serve_answer* a) {
  const std::string* text = param(req, name);
  if (!text) return true;
  const std::optional<double> v = param_finite(*text);
  if (!v || *v <= 0) {
    *a = bad(name, "a finite number of light years above 0, at most 50");
    return false;
  }
  if (*v > serve_max_near_radius) {
    *a = serve_error(sf_over_limit, std::string(name) + " over the server's limit of 50 light years",
                     std::string("ask for 50 light years or less (kesh-cli ") + command + " goes to 1000)");
    return false;
  }
  *radius = *v;
  return true;
}

// A whole number from 1 to hi (near's limit, nearest's count); absent, *v
// is kept. False with the 400 to give.
bool count_param(const request& req, const char* name, int64_t hi, int64_t* v, serve_answer* a) {
  const std::string* text = param(req, name);
  if (!text) return true;
  const std::optional<int64_t> got = param_whole(*text, 1, hi);
  if (!got) return *a = bad(name, "a whole number from 1 to " + std::to_string(hi)), false;
  *v = *got;
  return true;
}

// The conditions near and nearest share: habitable, life, type on a world;
// kind, class, stars on the system's stars. False with the 400 to give.
bool condition_params(const request& req, world_filter* filter, serve_answer* a) {
  for (auto [name, flag] : {std::pair{"habitable", &filter->habitable}, std::pair{"life", &filter->life}}) {
    const std::string* text = param(req, name);
    if (!text) continue;
    const std::optional<bool> v = param_switch(*text);
    if (!v) return *a = bad(name, "true or false"), false;
    *flag = *v;
  }
  if (const std::string* text = param(req, "type")) {
    filter->typ = param_text_ok(*text) ? world_type_named(*text) : uint8_t{0};
    if (!filter->typ) return *a = bad("type", "a world type name such as Terran, Ocean, Gas Giant"), false;
  }
  star_match& m = filter->system;
  if (const std::string* text = param(req, "kind")) {
    m.description = param_text_ok(*text) ? star_description_named(*text) : nullptr;
    if (!m.description)
      return *a = bad("kind", "a star description such as black hole, white dwarf, giant (docs/codes.md)"), false;
  }
  if (const std::string* text = param(req, "class")) {
    if (!param_text_ok(*text) || !star_class_parse(*text, &m.letter, &m.digit))
      return *a = bad("class", "a spectral letter O, B, A, F, G, K or M with an optional digit"), false;
  }
  if (const std::string* text = param(req, "stars")) {
    const std::optional<int64_t> v = param_whole(*text, 1, 3);
    if (!v) return *a = bad("stars", "a whole number from 1 to 3"), false;
    m.stars = static_cast<int32_t>(*v);
  }
  return true;
}

// The answer about the system the path names, made on a worker (a slow one
// for long work) by `make` once the system is found; 404 when none is.
template <typename F>
serve_answer system_answer(serve_server& s, const request& req, bool slow, F make) {
  std::string code;
  serve_answer a;
  if (!path_text(req, 1, &code, &a)) return a;
  pool_run(s.pool, slow, [&](serve_worker& w) {
    sysrec* from = code_find(w.univ, code);
    if (!from) {
      a = no_system(w.univ, code);
      return;
    }
    pool_touch(w, from->node);
    a = from->name == code ? make(w, from) : moved(req, 1, from->name);
  });
  return a;
}

serve_answer h_near(serve_server& s, const request& req) {
  double radius = near_default_radius;
  world_filter filter;
  int64_t offset = 0, limit = 0;
  serve_answer wrong;
  if (!radius_param(req, "radius", "near", &radius, &wrong) || !condition_params(req, &filter, &wrong) ||
      !page_params(req, serve_max_near_limit, serve_max_near_limit, &offset, &limit, &wrong))
    return wrong;
  if (const std::string* text = param(req, "star")) {
    if (!param_text_ok(*text) || !star_class_parse(*text, &filter.star_letter, &filter.star_digit))
      return bad("star", "a spectral letter O, B, A, F, G, K or M with an optional digit");
  }
  return system_answer(s, req, radius > serve_slow_radius, [&](serve_worker& w, sysrec* from) {
    // One more than the page asks for tells whether a next page follows.
    cap_watch cap{&s};
    const search_watch watch{cap_passed, &cap};
    std::vector<near_item> items =
        near_search(w.univ.curgal, from, radius, filter, limit > 0 ? offset + limit + 1 : 0, false, &watch);
    if (cap.over) return over_cap(s);
    items.erase(items.begin(), items.begin() + std::min<int64_t>(offset, static_cast<int64_t>(items.size())));
    std::string next;
    if (limit > 0 && static_cast<int64_t>(items.size()) > limit) {
      items.resize(static_cast<size_t>(limit));
      next = next_page(req, offset + limit);
    }
    return paged(answer_near_json(*from, radius, world_filter_set(filter), items, next), next);
  });
}

serve_answer h_nearest(serve_server& s, const request& req) {
  double bound = nearest_default_bound;
  world_filter filter;
  int64_t count = 1;
  serve_answer wrong;
  if (!radius_param(req, "bound", "nearest", &bound, &wrong) || !condition_params(req, &filter, &wrong) ||
      !count_param(req, "count", nearest_max_count, &count, &wrong))
    return wrong;
  return system_answer(s, req, true, [&](serve_worker& w, sysrec* from) {
    const nearest_answer n = nearest_search(w.univ.curgal, from, filter, count, bound);
    return serve_ok(answer_near_json(*from, n.radius, world_filter_set(filter), n.items));
  });
}

serve_answer h_route(serve_server& s, const request& req) {
  std::string ends[2];
  const char* names[2] = {"from", "to"};
  for (int32_t i = 0; i < 2; ++i) {
    const std::string* text = param(req, names[i]);
    if (!text || text->empty() || !param_text_ok(*text)) return bad(names[i], "a system code");
    ends[i] = *text;
  }
  const std::string* jump_text = param(req, "jump");
  const std::optional<double> jump = jump_text ? param_finite(*jump_text) : std::nullopt;
  if (!jump || !route_jump_ok(*jump)) return bad("jump", "a finite number of light years in (0, 100]");
  serve_answer a;
  pool_run(s.pool, true, [&](serve_worker& w) {
    sysrec* sys[2];
    for (int32_t i = 0; i < 2; ++i) {
      sys[i] = code_find(w.univ, ends[i]);
      if (!sys[i]) {
        a = no_system(w.univ, ends[i]);
        return;
      }
      pool_touch(w, sys[i]->node);
    }
    if (sys[0]->name != ends[0] || sys[1]->name != ends[1]) {  // an end read leniently
      std::multimap<std::string, std::string> params = req.params;
      params.erase("from");
      params.erase("to");
      params.emplace("from", sys[0]->name);
      params.emplace("to", sys[1]->name);
      a = serve_moved(req.path + param_query(params), "the ends read as " + sys[0]->name + " and " +
                                                          sys[1]->name + ": ask for them by those names");
      return;
    }
    cap_watch cap{&s};
    const search_watch watch{cap_passed, &cap};
    const route_result r = route_find(w.univ.curgal, sys[0], sys[1], *jump, serve_route_bound, &watch);
    if (r.end == re_stopped) a = over_cap(s);
    else if (r.end == re_found) a = serve_ok(answer_route_json(*jump, r));
    else if (r.end == re_unreachable)
      a = serve_error(sf_nothing, "no route: every system reachable in such jumps was explored",
                      "a longer jump");
    else  // re_bound: the bound keeps a search below the systems one may hold
      a = serve_error(sf_over_limit, "no route within the server's bound of 400000 systems looked at",
                      "a longer jump, nearer ends, or kesh-cli route (bound 4000000)");
  });
  return a;
}

static_assert(serve_route_bound <= route_max_held, "a search within the bound never runs out of room");

serve_answer h_lookup(serve_server& s, const request& req) {
  const std::string* q = param(req, "q");
  if (!q || q->empty() || !param_text_ok(*q)) return bad("q", "a system code as typed");
  serve_answer a;
  pool_run(s.pool, false, [&](serve_worker& w) {
    cli_json j;
    j["query"] = *q;
    // The system the text reads as (its own code), and the systems a
    // slightly different text would name.
    sysrec* sys = startup_find(w.univ, *q);
    if (sys) pool_touch(w, sys->node);
    j["code"] = sys ? cli_json(sys->name) : cli_json(nullptr);
    cli_json list = cli_json::array();
    for (const sys_suggestion& o : sys_suggest(w.univ, *q, true)) list.push_back({{"code", o.code}, {"why", o.why}});
    j["suggestions"] = std::move(list);
    a = serve_ok(j.dump() + "\n");
  });
  return a;
}

// A map of a kind by the format its path ends in.
serve_answer map_answer_of(serve_server& s, const request& req, map_kind kind) {
  map_request r;
  r.kind = kind;
  const std::string ext = req.matches[req.matches.size() - 1];
  r.fmt = ext == "svg" ? map_fmt_svg : map_fmt_png;
  if (kind != map_kind_galaxy) {
    serve_answer a;
    if (!path_text(req, 1, &r.target, &a)) return a;
  }
  if (const std::string* text = param(req, "size")) {
    const std::optional<int64_t> v = param_whole(*text, map_size_min, map_size_max);
    if (!v) return bad("size", "a whole number of pixels from 480 to 4096");
    r.size = static_cast<int32_t>(*v);
  }
  for (auto [name, value, max] : {std::tuple{"radius", &r.radius, map_near_max_radius},
                                  std::tuple{"jump", &r.jump, map_near_max_jump}}) {
    const std::string* text = param(req, name);
    if (!text || kind != map_kind_near) continue;
    const std::optional<double> v = param_finite(*text);
    if (!v || *v <= 0 || *v > max)
      return bad(name, std::string("a number of light years above 0, at most ") + (max == 25 ? "25" : "5"));
    *value = *v;
  }
  serve_answer a;
  pool_run(s.pool, true, [&](serve_worker& w) {
    if (r.kind == map_kind_near && sys_code_garbled(r.target)) {
      a = no_system(w.univ, r.target);
      return;
    }
    if (r.kind == map_kind_near) {  // a code read leniently: its own URL
      const sysrec* sys = code_find(w.univ, r.target);
      if (sys && sys->name != r.target) return void(a = moved(req, 1, sys->name));
    } else if (r.kind == map_kind_sector) {  // a node likewise
      const qtrnode* node = sys_code_garbled(r.target) ? nullptr : qtr_find_text(w.univ, r.target);
      if (!node) return void(a = no_node(r.target));
      if (node->name != r.target) return void(a = moved(req, 1, node->name));
    }
    map_canvas c;
    std::string missing;
    const map_answer_end end = map_answer(w.univ, c, r, &missing);
    if (end == map_no_node) a = no_node(missing);
    else if (end != map_drawn) a = no_system(w.univ, missing);
    else a = serve_ok(mc_bytes(c), r.fmt == map_fmt_svg ? "image/svg+xml" : "image/png");
  });
  return a;
}

serve_answer h_map_galaxy(serve_server& s, const request& req) { return map_answer_of(s, req, map_kind_galaxy); }
serve_answer h_map_sector(serve_server& s, const request& req) { return map_answer_of(s, req, map_kind_sector); }
serve_answer h_map_near(serve_server& s, const request& req) { return map_answer_of(s, req, map_kind_near); }

serve_answer h_tile(serve_server& s, const request& req) { return serve_tile(s, req, false); }
serve_answer h_tile_json(serve_server& s, const request& req) { return serve_tile(s, req, true); }

// The document as every other answer: compact, keys in their written order.
serve_answer h_openapi(serve_server&, const request&) {
  return serve_ok(cli_json::parse(serve_openapi_json()).dump() + "\n");
}

// The lines `offset` to `offset + limit` of a catalogue (one system a line,
// CSV after its header), made whole; the run stops at the line after them.
serve_answer catalogue_page(const request& req, const std::string& node, int32_t depth, const cat_options& opt,
                            bool csv, int64_t offset, int64_t limit) {
  struct page {
    bool csv = false;
    int64_t offset = 0, end = 0, seen = 0;
    std::string text;
    bool more = false;
  } pg;
  pg.csv = csv;
  pg.offset = offset;
  pg.end = limit > 0 ? offset + limit : INT64_MAX;
  if (csv) pg.text = cat_csv_header(ct_systems);
  cat_sink cs{&pg, [](void* ctx, const cat_group& g) {
                auto* pg = static_cast<page*>(ctx);
                std::vector<cat_row> rows[3];
                for (const cat_system& sys : g.systems) {
                  if (pg->seen >= pg->end) return !(pg->more = true);  // the next page begins: enough
                  if (pg->seen++ < pg->offset) continue;
                  if (pg->csv) {
                    for (std::vector<cat_row>& r : rows) r.clear();
                    cat_system_rows(sys, rows);
                    pg->text += cat_csv_line(rows[ct_systems][0]);
                  } else {
                    pg->text += sys.json + "\n";
                  }
                }
                return true;
              }};
  cat_run(node, depth, opt, &cs);
  serve_answer a = serve_ok(std::move(pg.text), csv ? "text/csv" : "application/x-ndjson");
  if (pg.more) a.next = next_page(req, pg.end);
  return a;
}

// The catalogue streamed as it is made: cat_run on the connection's thread,
// in universes of its own, each group's lines written to the connection.
void h_catalogue(serve_server& s, const request& req, httplib::Response& res) {
  auto fail = [&](const serve_answer& a) { respond(req, res, a); };
  serve_answer refused;
  if (!params_known(req, {"depth", "format", "offset", "limit"}, &refused)) return fail(refused);
  const std::string node = req.matches[1];
  if (!param_text_ok(node)) return fail(bad("node", "printable UTF-8 of at most 256 bytes"));
  int32_t depth = 0;
  if (const std::string* text = param(req, "depth")) {
    const std::optional<int64_t> v = param_whole(*text, 0, cat_max_depth);
    if (!v) return fail(bad("depth", "a whole number of levels from 0 to 12"));
    if (*v > serve_max_catalogue_depth)
      return fail(serve_error(sf_too_large, "catalogue over the server's limit of 2 levels",
                              "depth 0 to 2, or kesh-cli catalogue for larger regions"));
    depth = static_cast<int32_t>(*v);
  }
  bool csv = false;
  if (const std::string* text = param(req, "format")) {
    if (*text != "jsonl" && *text != "csv") return fail(bad("format", "jsonl or csv"));
    csv = *text == "csv";
  }
  int64_t offset = 0, limit = 0;
  serve_answer wrong;
  if (!page_params(req, serve_max_catalogue_offset, serve_max_catalogue_page, &offset, &limit, &wrong))
    return fail(wrong);
  cat_options opt;
  opt.univ_seed = startup_univ_seed;
  opt.galaxy = startup_galaxy;
  opt.jobs = 1;
  opt.bodies = csv;
  // Refused before the node is looked up (that makes a universe).
  if (pool_resident_bytes(s.pool) > s.cap_bytes) {
    res.set_header("Retry-After", "1");
    return fail(over_cap(s));
  }
  if (s.catalogues.fetch_add(1) >= s.catalogue_max) {
    s.catalogues.fetch_sub(1);
    res.set_header("Retry-After", "5");
    return fail(serve_error(sf_busy, "every catalogue stream is taken", "retry when one has ended"));
  }
  const std::string canonical = sys_code_garbled(node) ? std::string() : cat_node_name(opt, node);
  if (canonical != node) s.catalogues.fetch_sub(1);
  if (canonical.empty()) return fail(no_node(node));
  if (canonical != node) return respond(req, res, moved(req, 1, canonical));
  if (offset > 0 || limit > 0) {  // a page: made whole, its next page in Link
    serve_answer page;
    try {
      page = catalogue_page(req, node, depth, opt, csv, offset, limit);
    } catch (...) {
      s.catalogues.fetch_sub(1);
      throw;
    }
    s.catalogues.fetch_sub(1);
    return respond(req, res, page);
  }
  res.set_header("Cache-Control", "public, max-age=31536000, immutable");
  res.set_header("X-Kesh-Limit", "depth <= 2");
  auto provide = [node, depth, opt, csv](size_t, httplib::DataSink& sink) {
        struct stream {
          httplib::DataSink* sink;
          bool csv;
        } st{&sink, csv};
        if (csv) {
          const std::string head = cat_csv_header(ct_systems);
          if (!sink.write(head.data(), head.size())) return false;
        }
        cat_sink cs{&st, [](void* ctx, const cat_group& g) {
                      auto* st = static_cast<stream*>(ctx);
                      std::string text;
                      std::vector<cat_row> rows[3];
                      for (const cat_system& sys : g.systems) {
                        if (st->csv) {
                          for (std::vector<cat_row>& r : rows) r.clear();
                          cat_system_rows(sys, rows);
                          text += cat_csv_line(rows[ct_systems][0]);
                        } else {
                          text += sys.json + "\n";
                        }
                      }
                      return text.empty() || st->sink->write(text.data(), text.size());
                    }};
        try {
          cat_run(node, depth, opt, &cs);
        } catch (...) {  // the answer has begun: the stream ends unfinished
          return false;
        }
        sink.done();
        return true;
      };
  // HTTP/1.0 has no chunks: the stream ends where the connection does.
  const char* type = csv ? "text/csv" : "application/x-ndjson";
  auto release = [&s](bool) { s.catalogues.fetch_sub(1); };
  if (req.version == "HTTP/1.0") res.set_content_provider(type, provide, release);
  else res.set_chunked_content_provider(type, provide, release);
}

// The explorer's files, compiled in and compressed at start. They change
// with the program but not their URLs: "no-cache" makes a browser ask again
// each time, and their ETag answers 304 while they are the same.
void h_explorer(serve_server& s, const request& req, httplib::Response& res) {
  const serve_static_file* f = static_find(s.statics, req.path);
  if (!f) {
    const serve_answer a = serve_error(sf_nothing, "no such page", "the explorer is at /, the API under /api/v1/");
    res.status = a.status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(a.body, a.type.c_str());
    return;
  }
  const bool gz = !f->gz.empty() && static_takes_gzip(req.get_header_value(serve_accept_encoding));
  const std::string& etag = gz ? f->gz_etag : f->etag;
  res.set_header("Cache-Control", "no-cache");
  res.set_header("ETag", etag);
  res.set_header("Vary", "Accept-Encoding");
  if (serve_etag_listed(req.get_header_value("If-None-Match"), etag)) {
    res.status = 304;
    return;
  }
  const std::string type(f->file->type);
  if (gz) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(f->gz, type.c_str());
  } else {
    res.set_content(reinterpret_cast<const char*>(f->file->data), static_cast<size_t>(f->file->size), type.c_str());
  }
}

}  // namespace

void serve_cors(const httplib::Request& req, httplib::Response& res) {
  if (req.path.rfind("/api/", 0) != 0) return;
  res.set_header("Access-Control-Allow-Origin", "*");
  res.set_header("Access-Control-Expose-Headers", "ETag, Link, Location, Retry-After, Server-Timing");
}

void serve_routes(httplib::Server& http, serve_server& s) {
  const std::string v1 = "/api/v1/";
  const std::string code = "([^/]+)";
  // Each endpoint with the query parameters it takes (docs/api.md's table).
  const std::vector<std::string> conditions = {"habitable", "life", "type", "kind", "class", "stars"};
  auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  http.Get(v1 + "openapi.json", wrap(s, h_openapi));
  http.Get(v1 + "system/" + code, wrap(s, h_system));
  http.Get(v1 + "objects/" + code, wrap(s, h_objects, {"time"}));
  http.Get(v1 + "bodies/" + code, wrap(s, h_bodies));
  http.Get(v1 + "report/" + code, wrap(s, h_report));
  http.Get(v1 + "sector/" + code, wrap(s, h_sector, {"offset", "limit"}));
  http.Get(v1 + "sector/" + code + "/children", wrap(s, h_children));
  http.Get(v1 + "near/" + code, wrap(s, h_near, with({"radius", "star", "offset", "limit"}, conditions)));
  http.Get(v1 + "nearest/" + code, wrap(s, h_nearest, with({"count", "bound"}, conditions)));
  http.Get(v1 + "route", wrap(s, h_route, {"from", "to", "jump"}));
  http.Get(v1 + "lookup", wrap(s, h_lookup, {"q"}));
  http.Get(v1 + "map/galaxy\\.(svg|png)", wrap(s, h_map_galaxy, {"size"}));
  http.Get(v1 + "map/sector/([^/]+)\\.(svg|png)", wrap(s, h_map_sector, {"size"}));
  http.Get(v1 + "map/near/([^/]+)\\.(svg|png)", wrap(s, h_map_near, {"size", "radius", "jump"}));
  http.Get(v1 + "tiles/([^/]+)/([^/]+)/([^/]+)\\.png", wrap(s, h_tile, {"height", "thickness"}));
  http.Get(v1 + "tiles/([^/]+)/([^/]+)/([^/]+)\\.json", wrap(s, h_tile_json, {"height", "thickness"}));
  http.Get(v1 + "catalogue/" + code, [&s](const request& req, httplib::Response& res) { h_catalogue(s, req, res); });
  // The CORS preflight: any origin may read the API (it only reads).
  http.Options("/api/.*", [](const request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, HEAD, OPTIONS");
    res.set_header("Access-Control-Allow-Headers", "*");
    res.set_header("Access-Control-Max-Age", "86400");
    res.set_header("Cache-Control", "no-store");
  });
  // Last: every other path outside the API is the explorer's, or a 404.
  s.statics = static_files_prepare();
  http.Get("/(?!api/).*", [&s](const request& req, httplib::Response& res) { h_explorer(s, req, res); });
}

void serve_base_tiles(serve_server& s, int32_t max_zoom, const std::atomic<bool>& stop) {
  for (int32_t z = 0; z <= max_zoom; ++z)
    for (int32_t y = 0; y < (1 << z); ++y)
      for (int32_t x = 0; x < (1 << z); ++x) {
        if (stop.load()) return;
        const std::string key =
            "/api/v1/tiles/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png";
        if (auto had = cache_get(s.cache, key)) {  // asked for already
          cache_pin(s.cache, key, std::move(had));
          continue;
        }
        auto made = std::make_shared<serve_cached>();
        try {
          made->answer = serve_tile_answer(s, true, z, x, y, map_slab{}, false);
        } catch (...) {  // said as the request's failure when the tile is asked for
          continue;
        }
        made->etag = serve_etag(made->answer.body);
        cache_pin(s.cache, key, std::move(made));
      }
}
