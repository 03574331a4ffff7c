// catalogue/answer_json.h - the JSON documents of the answers about places
// and systems (near, route, a sector and its children, the report, the
// display objects, the fact pages), as `kesh-cli ... --json` writes them and
// the HTTP server serves them: one function's text for every door, in one
// style (compact, each number in the shortest text that reads back as the
// same 64-bit real). Each text ends in a line end, as the command prints it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "search/near.h"
#include "search/route.h"
#include "view/body_reports.h"
#include "view/orbit_shape.h"

struct qtr_apart;
struct qtrnode;
struct sysrec;
struct univ_rec;

// {"code", "radius", "pos", "systems": [{"code", "distance", "pos", "stars",
// "primary" (, "worlds" when filtered)}] (, "next": the URL of the next page
// when `next` is not empty)}.
std::string answer_near_json(const sysrec& from, double radius, bool filtered,
                             const std::vector<near_item>& items, const std::string& next = std::string());
// {"from", "to", "jump", "stops": [{"code", "jump", "total"}]} of a route found.
std::string answer_route_json(double jump, const route_result& r);
// The node with its list: name, lv, seed, centre, size, inhcnt, syscnt,
// systems (`count` of them from index `first`; -1: to the end) and "next"
// (the URL of the next page) when `next` is not empty.
std::string answer_sector_json(const qtrnode& node, int32_t first = 0, int32_t count = -1,
                               const std::string& next = std::string());
// Splits the node when it can be, then {"name", "lv", "syscnt", "children"}.
std::string answer_children_json(qtrnode* node, galaxyrec* galaxy);
// {"code", "distances": [{"code", "light_years"}], "neighbours": [{"code",
// "worlds": [{"name", "type"}]}]}; a reference code that names nothing has
// light_years null. The reference codes are looked up as report_distance does.
std::string answer_report_json(univ_rec& univ, const sysrec& from, qtr_apart* apart = nullptr);

// The display objects of a locked system built and moved to time t as the
// viewer does, with each body's osculating orbit round its parent in
// (*els)[i]. am_time_lost when t is so far from 0 that some body's place in
// its period is lost (a bad value: nothing is moved); am_failed when the
// motion fails (an arithmetic fault).
enum answer_motion { am_moved, am_time_lost, am_failed };
answer_motion answer_objects_move(sysrec* sys, double t, std::vector<orbit_elements>* els);
// The objects as a JSON array: [{"index", "kind", "name", "mass", "rad",
// "pos", "vel", "parent" (, "orb", "period", "elements" for a body that
// moves)}], numbers in their shortest form that reads back the same.
std::string answer_objects_json(const sysrec& sys, const std::vector<orbit_elements>& els);

// The two fact pages of a planet or moon the viewer shows, in UTF-8, and
// what they say as values.
struct answer_body {
  int32_t index{};        // its display object
  std::string name;       // display name
  std::string generated;  // the generator's name ("" when it has none)
  std::vector<std::string> pages[2];
  body_facts facts;
};
// Every planet and moon of the system, locked and placed at the start time
// as the viewer shows them (univ.cursys is the system while the pages are
// made, and given back after).
std::vector<answer_body> answer_bodies(univ_rec& univ, sysrec* sys);
// [{"index", "name", "generated", "kind", "type", ... the facts as fields
// (view/body_reports.h; a value the pages leave out is absent), "pages":
// [[lines], [lines]]}].
std::string answer_bodies_json(const std::vector<answer_body>& bodies);
