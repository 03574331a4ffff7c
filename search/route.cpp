// search/route.cpp - A* over jumps between systems.
//
// Each stop's jump sphere is scanned with the sectors it splits given back
// once the tree holds more than a budget, so a system is only valid while
// the scan visits it: the search keeps each system it reaches by value (code
// and position), and knows it again by its code, never by its address. A
// sphere's systems may then come in any order, from sectors kept or made
// anew; the answer is the same, as each comes once per sphere and the
// frontier's order is total.
#include "search/route.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "search/sphere.h"
#include "universe/records.h"

namespace {

// The memory one search aims to stay within: its own records and the
// sectors its scans keep (beyond those the galaxy held when it began), at
// about 1.1 kB a system. The sectors get what the records leave, and never
// less than a floor.
constexpr int64_t route_memory = int64_t{200} << 20;
constexpr int64_t route_sector_bytes = 1100;
constexpr int64_t route_record_bytes = 110;  // per system reached, frontier included
constexpr int64_t route_keep_floor = 20000;

// A system the search has reached; its code is in route_state.names.
struct route_node {
  vectyp pos;
  double total{};
  int32_t jumps{};
  int32_t prev = -1;   // index of the stop before it
  uint32_t name_at{};  // offset of the code in the names
  uint8_t name_len{};
  bool closed{};
};

// A frontier entry: the estimate of the whole route through the node, in
// 24 bytes: the 80-bit estimate of the distance is kept as its bytes.
struct route_open {
  int64_t fjumps;    // wide: a tiny jump gives a bound beyond any 32-bit count
  uint64_t fd_mant;  // the distance estimate's significand
  int32_t idx;
  uint16_t fd_se;    // and its sign and exponent
};
static_assert(std::numeric_limits<long double>::digits == 64, "the x87 80-bit format");

route_open open_entry(int64_t fjumps, long double fdist, int32_t idx) {
  route_open e{fjumps, 0, idx, 0};
  std::memcpy(&e.fd_mant, &fdist, sizeof e.fd_mant);
  std::memcpy(&e.fd_se, reinterpret_cast<const char*>(&fdist) + sizeof e.fd_mant, sizeof e.fd_se);
  return e;
}

long double open_fdist(const route_open& e) {
  long double v = 0;
  std::memcpy(&v, &e.fd_mant, sizeof e.fd_mant);
  std::memcpy(reinterpret_cast<char*>(&v) + sizeof e.fd_mant, &e.fd_se, sizeof e.fd_se);
  return v;
}

// A growing array in fixed chunks: no reallocation holds the old and the
// new copy at once, so the address space taken stays near the size used.
template <typename T, int Shift>
struct route_chunks {
  static constexpr size_t per = size_t{1} << Shift;
  std::vector<std::unique_ptr<T[]>> chunks;
  size_t n = 0;
  T& operator[](size_t i) { return chunks[i >> Shift][i & (per - 1)]; }
  const T& operator[](size_t i) const { return chunks[i >> Shift][i & (per - 1)]; }
  // Room for `count` more in the current chunk, or the start of a new one.
  size_t reserve_run(size_t count) {
    if (chunks.empty() || n + count > chunks.size() * per) {
      if (n % per) n = chunks.size() * per;
      chunks.push_back(std::unique_ptr<T[]>(new T[per]));
    }
    const size_t at = n;
    n += count;
    return at;
  }
  void push_back(const T& v) { (*this)[reserve_run(1)] = v; }
};

struct route_state {
  vectyp to_pos;
  std::string_view to_name;
  double jump{};
  route_chunks<route_node, 15> nodes;
  route_chunks<char, 20> names;  // every code reached; none crosses a chunk
  std::vector<int32_t> slots;    // open addressing on the code: node index, -1 empty
  route_chunks<route_open, 15> open;  // a binary heap, the next to expand first
  int32_t from_idx = -1;  // the stop whose sphere is being scanned
  int64_t looked = 0;     // systems of that sphere, the stop itself included
  int64_t last_looked = -1;  // of the sphere before; -1 before the first
  int64_t start_sys = 0;  // systems the galaxy held when the search began
  bool full{};            // more systems reached than the search holds
  const search_watch* watch = nullptr;
  int64_t since_check = 0;  // systems looked at since the watch was asked
  bool stopped = false;     // the watch ended the search
};

int64_t state_bytes(const route_state& s) {
  return static_cast<int64_t>(s.nodes.chunks.size() * s.nodes.per * sizeof(route_node) +
                              s.names.chunks.size() * s.names.per +
                              s.open.chunks.size() * s.open.per * sizeof(route_open) +
                              s.slots.size() * sizeof(int32_t));
}

// Systems the sectors kept may hold beyond those of the start, with room
// for the records the next sphere may add: as many as the last sphere held
// (before the first, unknown: the floor). Memory the sectors took stays
// taken once they are given back, so the records cannot have it later.
int64_t keep_budget(const route_state& s) {
  if (s.last_looked < 0) return route_keep_floor;
  const int64_t next = s.last_looked * route_record_bytes;
  return std::max(route_keep_floor, (route_memory - state_bytes(s) - next) / route_sector_bytes);
}

std::string_view name_of(const route_state& s, int32_t idx) {
  const route_node& n = s.nodes[static_cast<size_t>(idx)];
  return std::string_view(&s.names[n.name_at], n.name_len);
}

// True when `a` comes out of the frontier after `b`. A total order: codes are unique.
bool open_after(const route_state& s, const route_open& a, const route_open& b) {
  if (a.fjumps != b.fjumps) return a.fjumps > b.fjumps;
  if (a.fd_mant != b.fd_mant || a.fd_se != b.fd_se) return open_fdist(a) > open_fdist(b);
  return name_of(s, a.idx) > name_of(s, b.idx);
}

void open_push(route_state& s, const route_open& e) {
  size_t i = s.open.n;
  s.open.push_back(e);
  while (i > 0) {
    const size_t up = (i - 1) / 2;
    if (!open_after(s, s.open[up], e)) break;
    s.open[i] = s.open[up];
    i = up;
  }
  s.open[i] = e;
}

route_open open_pop(route_state& s) {
  const route_open top = s.open[0];
  const route_open last = s.open[--s.open.n];
  const size_t n = s.open.n;
  size_t i = 0;
  for (;;) {
    size_t c = 2 * i + 1;
    if (c >= n) break;
    if (c + 1 < n && open_after(s, s.open[c], s.open[c + 1])) ++c;
    if (!open_after(s, last, s.open[c])) break;
    s.open[i] = s.open[c];
    i = c;
  }
  if (n > 0) s.open[i] = last;
  return top;
}

bool cost_less(int32_t j1, double d1, int32_t j2, double d2) {
  return j1 != j2 ? j1 < j2 : d1 < d2;
}

size_t slot_of(const route_state& s, std::string_view name) {
  const size_t mask = s.slots.size() - 1;
  size_t i = std::hash<std::string_view>{}(name) & mask;
  while (s.slots[i] >= 0 && name_of(s, s.slots[i]) != name) i = (i + 1) & mask;
  return i;
}

// The index of the node named `name`, or -1.
int32_t find_node(const route_state& s, std::string_view name) {
  return s.slots[slot_of(s, name)];
}

// A new node for a system first reached; -1 when the search can hold no more.
int32_t add_node(route_state& s, const sysrec& sys, int32_t jumps, double total, int32_t prev) {
  if (sys.name.size() > std::numeric_limits<uint8_t>::max() ||
      s.names.n + (size_t{1} << 20) > std::numeric_limits<uint32_t>::max() ||
      s.nodes.n >= static_cast<size_t>(route_max_held)) {
    s.full = true;
    return -1;
  }
  if ((s.nodes.n + 1) * 2 > s.slots.size()) {  // at most half full
    std::vector<int32_t> old(s.slots.size() * 2, -1);
    old.swap(s.slots);
    for (int32_t idx : old)
      if (idx >= 0) s.slots[slot_of(s, name_of(s, idx))] = idx;
  }
  const int32_t idx = static_cast<int32_t>(s.nodes.n);
  route_node n;
  n.pos = sys.pos;
  n.total = total;
  n.jumps = jumps;
  n.prev = prev;
  n.name_at = static_cast<uint32_t>(s.names.reserve_run(sys.name.size()));
  n.name_len = static_cast<uint8_t>(sys.name.size());
  std::memcpy(&s.names[n.name_at], sys.name.data(), sys.name.size());
  s.nodes.push_back(n);
  s.slots[slot_of(s, sys.name)] = idx;
  return idx;
}

// The frontier entry of a node at its present cost. The estimate never
// exceeds the true rest of the route: each jump covers at most `jump`, and no
// path is shorter than the straight line. The small shrink keeps rounding
// from lifting it above either.
route_open estimate(const route_state& s, int32_t idx) {
  const route_node& n = s.nodes[static_cast<size_t>(idx)];
  const double d = reg_dist_ly(n.pos, s.to_pos);
  // Converted only when it fits; past 2^53 jumps the bound is the same for every stop.
  const double jumps = std::min(std::ceil(d / s.jump * (1 - 1e-12)), 0x1p53);
  const int64_t hj = d <= 0 ? 0 : std::max<int64_t>(1, static_cast<int64_t>(jumps));
  const long double hd = static_cast<long double>(d) * (1 - 1e-12L);
  return open_entry(n.jumps + hj, n.total + hd, idx);
}

void push(route_state& s, int32_t idx) { open_push(s, estimate(s, idx)); }

// An entry pushed before its node's cost fell, or after the node was
// expanded. An entry whose estimate equals the present one may be an older
// push (two costs can round to one estimate); taking it in place of the
// newer one changes nothing, as expanding reads the node, and the newer
// entry, equal in every key, is then skipped as closed.
bool stale(const route_state& s, const route_open& e) {
  if (s.nodes[static_cast<size_t>(e.idx)].closed) return true;
  const route_open now = estimate(s, e.idx);
  return e.fjumps != now.fjumps || e.fd_mant != now.fd_mant || e.fd_se != now.fd_se;
}

// One system of the scanned sphere: reached (again) from the scanned stop.
// The order of the visits does not matter: each system comes once per
// sphere, and the frontier's order is total (codes are unique).
double relax(void* ctx, sysrec* sys, double dist) {
  route_state& s = *static_cast<route_state*>(ctx);
  ++s.looked;
  if (s.watch && ++s.since_check >= search_watch_every) {
    s.since_check = 0;
    if (s.watch->stop(s.watch->ctx)) s.stopped = true;
  }
  if (s.stopped) return 0;  // the scan ends soon
  if (s.full || sys->name == name_of(s, s.from_idx)) return s.jump;
  const route_node& from = s.nodes[static_cast<size_t>(s.from_idx)];
  const int32_t jumps = from.jumps + 1;
  const double total = static_cast<double>(static_cast<long double>(from.total) + dist);
  const int32_t from_idx = s.from_idx;
  int32_t idx = find_node(s, sys->name);
  if (idx < 0) {
    idx = add_node(s, *sys, jumps, total, from_idx);
    if (idx < 0) return 0;  // the scan ends soon
  } else {
    route_node& m = s.nodes[static_cast<size_t>(idx)];
    if (!cost_less(jumps, total, m.jumps, m.total)) return s.jump;
    m.jumps = jumps;
    m.total = total;
    m.prev = from_idx;
    m.closed = false;  // reopened: a rounding slip of the estimate, never in theory
  }
  push(s, idx);
  return s.jump;
}

}  // namespace

bool route_jump_ok(double jump) {
  return std::isfinite(jump) && jump > 0 && jump <= route_max_jump;
}

route_result route_find(galaxyrec* galaxy, sysrec* from, sysrec* to, double jump,
                        int64_t max_looked, const search_watch* watch) {
  route_result res;
  if (!galaxy || !from || !to || !route_jump_ok(jump)) return res;
  if (max_looked <= 0) max_looked = route_max_looked;

  route_state s;
  s.to_pos = to->pos;
  const std::string to_name = to->name;
  s.to_name = to_name;
  s.jump = jump;
  s.watch = watch && watch->stop ? watch : nullptr;
  s.slots.assign(1024, -1);
  // The sectors the scans split stay while they are few, as the next stop's
  // sphere mostly lies in them; past the budget they are given back. The
  // tree is left holding at most the budget more than it was found with.
  reg_kept kept;
  reg_kept_begin(galaxy, &kept);
  s.start_sys = kept.totsys;
  add_node(s, *from, 0, 0, -1);
  push(s, 0);
  int32_t goal = -1;
  res.end = re_unreachable;
  while (s.open.n > 0) {
    const route_open top = open_pop(s);
    if (stale(s, top)) continue;
    if (s.full) {  // systems were left out: no answer can be trusted
      res.end = re_held;
      break;
    }
    if (s.stopped) {
      res.end = re_stopped;
      break;
    }
    if (name_of(s, top.idx) == s.to_name) {
      goal = top.idx;
      break;
    }
    if (res.looked >= max_looked) {
      res.end = re_bound;
      break;
    }
    route_node& n = s.nodes[static_cast<size_t>(top.idx)];
    n.closed = true;
    ++res.expanded;
    s.from_idx = top.idx;
    s.looked = 0;
    const int64_t keep = s.start_sys + keep_budget(s);
    // Over the budget: what the next sphere needs stays, the rest goes.
    if (galaxy->totsys > keep) reg_kept_release(galaxy, kept, n.pos, jump);
    reg_sphere_scan_keep(galaxy, n.pos, jump, relax, &s, keep);
    res.looked += s.looked;
    s.last_looked = s.looked;
  }
  if (s.stopped) res.end = re_stopped;  // an unfinished scan proves nothing unreachable
  if (goal < 0) return res;
  for (int32_t i = goal; i >= 0; i = s.nodes[static_cast<size_t>(i)].prev) {
    const route_node& n = s.nodes[static_cast<size_t>(i)];
    // The jump again from the two positions: the same bits as the scan gave.
    const double hop = n.prev < 0 ? 0 : reg_dist_ly(s.nodes[static_cast<size_t>(n.prev)].pos, n.pos);
    res.stops.push_back({std::string(name_of(s, i)), n.pos, hop, n.total});
  }
  std::reverse(res.stops.begin(), res.stops.end());
  res.end = re_found;
  return res;
}
