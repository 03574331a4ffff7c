// catalogue/sweep.cpp - the unit plan, running and checking one unit, the
// region digest of the units and the manifest.
#include "catalogue/sweep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "base/digest.h"
#include "base/files.h"
#include "base/outfile.h"
#include "galaxy/lookup.h"
#include "galaxy/sector.h"
#include "galaxy/setup.h"  // gal_maxlv
#include "galaxy/startup.h"

namespace {

// The name used in shard extensions, unit headers and the manifest's "format".
const char* format_name(cat_format f) {
  switch (f) {
    case cat_format::sqlite: return "sqlite";
    case cat_format::jsonl: return "jsonl";
    case cat_format::csv: return "csv";
  }
  return "?";
}

// A unit's files share this stem; the top unit takes "-top" so its name never collides with a
// sub-unit's.
std::string unit_stem(const std::string& dir, const swp_unit& u) {
  return dir + "/" + u.node + (u.top ? "-top" : "");
}

// The first line of a lines file; swp_unit_check refuses the file unless it matches this exactly,
// so node, top/sub, depth and format all tie the file to its unit.
std::string unit_header(const swp_unit& u, cat_format f) {
  return "kesh-sweep unit " + u.node + (u.top ? " top" : " sub") + " depth " +
         std::to_string(u.depth) + " format " + format_name(f);
}

// The largest lines file or manifest read back (each is a line a node or a unit).
constexpr int64_t own_text_max = int64_t{1} << 28;

// True when path is a regular file (a link is not followed).
bool regular_at(const std::string& path) {
  // lstat, not stat, so a link to a regular file counts as not regular.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// SHA-256 of a regular file's bytes; "" when it cannot be read, or is a
// link, a FIFO or a device.
std::string file_sha256(const std::string& path) {
  // O_NOFOLLOW refuses a link and O_NONBLOCK keeps a FIFO from blocking the open; fstat then turns
  // away anything not regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "";
  }
  dig_state d;
  dig_begin(&d);
  std::vector<char> buf(1 << 16);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    // A read cut short by a signal is retried; any other error ends the loop with ok false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    dig_add(&d, std::string_view(buf.data(), static_cast<size_t>(n)));
  }
  ::close(fd);
  std::string hex = dig_hex(&d);
  // A read error yields "" even though a partial digest was made.
  return ok ? hex : "";
}

// The same bytes as the node lines of a lines file: each line followed by "\n".
std::string lines_digest(const std::vector<std::string>& lines) {
  dig_state d;
  dig_begin(&d);
  for (const std::string& l : lines) {
    dig_add(&d, l);
    dig_add(&d, "\n");
  }
  return dig_hex(&d);
}

// Carries both the shard writer and the node lines through the catalogue run's single context
// pointer.
struct unit_sink {
  cat_out* out;
  std::vector<std::string>* lines;
};

// Each group is written to the shard first; only a written group gets its digest line recorded,
// and a false from the writer is handed back to the run.
bool unit_group(void* ctx, const cat_group& g) {
  auto* s = static_cast<unit_sink*>(ctx);
  if (!cat_out_group(s->out, g)) return false;
  std::string line = cat_digest_line(g);
  line.pop_back();  // the line end
  s->lines->push_back(std::move(line));
  return true;
}

// The node name is the text before the first space, or the whole line when it has none.
std::string line_node(const std::string& line) { return line.substr(0, line.find(' ')); }

}  // namespace

// Divides a region into units: one top unit for the levels above the unit level, and one unit per
// node at that level, named and sorted.
bool swp_plan_make(const cat_options& opt, const std::string& node_text, int32_t depth,
                   int32_t unit_lv, int32_t ranks, swp_plan* plan, bool* no_node,
                   std::string* reason) {
  *no_node = false;
  univ_rec u;
  cat_univ_setup(&u, opt);
  qtrnode* top = qtr_find_text(u, node_text);
  if (!top) {
    *no_node = true;
    *reason = "no sector for node '" + node_text + "'";
    return false;
  }
  galaxyrec* g = u.curgal;
  // The depth is clamped to 0 .. cat_max_depth, then the bottom is capped at gal_maxlv: with top
  // level 3, depth 5 and a maximum level of 6, limit is 6 and the plan's depth 3.
  const int32_t limit = std::min(top->lv + std::clamp(depth, 0, cat_max_depth), gal_maxlv);
  plan->region = top->name;
  plan->lv = top->lv;
  plan->depth = limit - top->lv;
  plan->units.clear();
  // A negative unit_lv means the level is chosen by node count; a given one must lie strictly
  // below the top node and no lower than the limit.
  if (unit_lv >= 0 && (unit_lv <= top->lv || unit_lv > limit)) {
    *reason = "unit level " + std::to_string(unit_lv) + " outside " + std::to_string(top->lv + 1) +
              " .. " + std::to_string(limit);
    if (limit == top->lv) *reason = "a region of depth 0 has no unit level below its node";
    return false;
  }
  // At least swp_min_units units, more with more ranks; the product is taken in 64 bits so a large
  // rank count cannot overflow.
  const size_t want =
      static_cast<size_t>(std::max<int64_t>(swp_min_units, int64_t{swp_units_per_rank} * ranks));
  // The nodes level by level, down to the asked level or until there are enough.
  std::vector<qtrnode*> level{top};
  int32_t lv = top->lv;
  // Descends one level per pass: to the asked level when one is given, otherwise until the level
  // holds enough nodes; both stop at the limit.
  while (lv < limit && (unit_lv >= 0 ? lv < unit_lv : level.size() < want)) {
    std::vector<qtrnode*> next;
    for (qtrnode* n : level) {
      // Children are made only when needed; a node still without children after the split simply
      // contributes none.
      if (!n->sub[0]) qtr_split(n, g);
      if (!n->sub[0]) continue;  // a refused split: the node has no children
      for (auto& c : n->sub) next.push_back(c.get());
    }
    level = std::move(next);
    ++lv;
  }
  plan->unit_lv = lv;
  // The top unit covers the levels from the top down to just above the unit level: top level 3 and
  // unit level 5 give depth 1; max keeps depth 0 at 0.
  plan->units.push_back(swp_unit{top->name, true, std::max(0, lv - top->lv - 1)});
  if (lv == top->lv) return true;  // depth 0: the top unit is the region
  std::vector<std::string> names;
  for (qtrnode* n : level) names.push_back(n->name);
  // Sorting makes the unit order depend only on the names, which swp_manifest_check relies on when
  // it makes the plan again and pairs it with the listed units by position.
  std::sort(names.begin(), names.end());
  // Each sub-unit reaches from its node down to the limit.
  for (const std::string& n : names) plan->units.push_back(swp_unit{n, false, limit - lv});
  return true;
}

std::string swp_shard_path(const std::string& dir, const swp_unit& u, cat_format f) {
  return unit_stem(dir, u) + "." + format_name(f);
}

std::string swp_lines_path(const std::string& dir, const swp_unit& u) {
  return unit_stem(dir, u) + ".lines";
}

std::string swp_manifest_path(const std::string& dir) { return dir + "/manifest.json"; }

bool swp_write_whole(const std::string& path, const std::string& text, std::string* reason) {
  const int32_t err = f_write_whole(path, text.data(), static_cast<int64_t>(text.size()), true);
  if (err != 0) *reason = path + ": " + std::strerror(err);
  return err == 0;
}

namespace {

// The names kesh-sweep gives its files: "<node>[-top].<sqlite|jsonl|lines>".
bool sweep_named(const std::string& name) {
  // A name needs an extension after a non-leading dot; e.g. "ab12-top.lines" strips to stem
  // "ab12", which is all letters and digits.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string ext = name.substr(dot + 1);
  if (ext != "sqlite" && ext != "jsonl" && ext != "lines") return false;
  std::string stem = name.substr(0, dot);
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, "-top") == 0) stem.resize(stem.size() - 4);
  if (stem.empty()) return false;
  for (const unsigned char c : stem)
    if (!std::isalnum(c)) return false;
  return true;
}

}  // namespace

// Makes the folder if needed, then accepts it only when it is empty or already marked and holding
// nothing but kesh-sweep's regular files.
bool swp_dir_claim(const std::string& dir, std::string* reason) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *reason = dir + ": " + ec.message();
    return false;
  }
  const std::string marker = dir + "/" + swp_dir_marker;
  const bool marked = regular_at(marker);
  std::vector<std::string> names;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec) {
    *reason = dir + ": " + ec.message();
    return false;
  }
  // Sorted so that the entry named in a refusal does not depend on directory order.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (f_temp_named(name)) continue;  // kesh's temporaries (f_temp_clean judges them)
    const bool ours = name == swp_dir_marker || name == "manifest.json" || sweep_named(name);
    if (!ours || !marked) {
      *reason = dir + " holds '" + name + "', which kesh-sweep did not make" +
                (ours ? " (the folder has no " + std::string(swp_dir_marker) + ")" : "") +
                "; give kesh-sweep a new or empty folder";
      return false;
    }
    if (!regular_at(dir + "/" + name)) {
      *reason = dir + "/" + name + " is not a regular file (a link, a FIFO, a device or a folder); kesh-sweep "
                "never follows or writes into one: remove it or give a new folder";
      return false;
    }
  }
  // The marker is written only after every entry passed, and only to a folder that had none.
  if (marked) return true;
  return swp_write_whole(marker, "a folder of kesh-sweep's shards, lines files and manifest\n", reason);
}

bool swp_unit_run(const swp_unit& u, const std::string& dir, cat_format f, const cat_options& opt,
                  swp_done* d, bool* worker, std::string* reason) {
  *worker = false;
  const std::string shard = swp_shard_path(dir, u, f);
  // The lines file goes first, so that a shard without it is never taken as complete.
  unlink(swp_lines_path(dir, u).c_str());
  cat_out out;
  out.own = true;
  if (!cat_out_open(&out, f, shard, true)) {
    *reason = out.reason;
    return false;
  }
  cat_options o = opt;
  o.inherited = u.top;
  o.bodies = f != cat_format::jsonl;
  d->lines.clear();
  unit_sink s{&out, &d->lines};
  cat_sink cs{&s, unit_group};
  const cat_result r = cat_run(u.node, u.depth, o, &cs);
  // On failure the shard is discarded; worker is set only for a failed worker or a missing node,
  // and the reason is chosen by status.
  if (r.status != cat_status::done) {
    cat_out_discard(&out);
    *worker = r.status == cat_status::worker_failed || r.status == cat_status::no_node;
    *reason = r.status == cat_status::sink_failed ? out.reason
              : r.status == cat_status::stopped   ? "interrupted"
              : r.status == cat_status::no_node   ? "no sector for node " + u.node
                                                  : r.reason;
    return false;
  }
  // The meta is built from the caller's options, not the unit's adjusted copy.
  const cat_meta m = cat_run_meta(opt, r, u.depth);
  if (!cat_out_commit(&out, m)) {
    *reason = out.reason;
    return false;
  }
  d->count = r.count;
  d->digest = r.digest;
  // Hashed after the commit, so the lines file records the shard's final bytes.
  const std::string sum = file_sha256(shard);
  if (sum.empty()) {
    *reason = shard + ": cannot be read back";
    return false;
  }
  // Lines file layout: the header, "shard <sha256>", one line per node, and "end <count>
  // <digest>".
  std::string text = unit_header(u, f) + "\nshard " + sum + "\n";
  for (const std::string& l : d->lines) text += l + "\n";
  text += "end " + std::to_string(d->count) + " " + d->digest + "\n";
  // The lines file is written last; swp_unit_check needs it, so a shard left without one is not
  // taken as complete.
  return swp_write_whole(swp_lines_path(dir, u), text, reason);
}

// Reads a unit's lines file back and accepts it only when its header, node lines and end line
// agree with each other and with the shard.
bool swp_unit_check(const swp_unit& u, const std::string& dir, cat_format f, swp_done* d,
                    bool hash_shard) {
  std::string text;
  if (f_read_own(swp_lines_path(dir, u), own_text_max, &text) != 0) return false;
  std::istringstream in(text);
  std::string header, shard_line, line;
  if (!std::getline(in, header) || header != unit_header(u, f)) return false;
  if (!std::getline(in, shard_line) || shard_line.rfind("shard ", 0) != 0) return false;
  d->lines.clear();
  int64_t count = 0;
  bool ended = false;
  while (std::getline(in, line)) {
    if (ended) return false;  // nothing after the end line
    std::istringstream ls(line);
    std::string a, b, c, rest;
    // Exactly three fields per line; a fourth means the line is refused.
    if (!(ls >> a >> b >> c) || (ls >> rest)) return false;
    char* endp = nullptr;
    errno = 0;
    const long long n = std::strtoll(b.c_str(), &endp, 10);
    // The second field must be a non-negative decimal that fits in long long, and the third must
    // be 64 characters.
    if (errno || *endp || n < 0 || c.size() != 64) return false;
    if (a == "end") {
      // The end line must carry the sum of the node counts and the digest of the node lines as
      // read, so a changed, dropped or added node line is caught.
      if (n != count || c != lines_digest(d->lines)) return false;
      d->count = count;
      d->digest = c;
      ended = true;
    } else {
      // Node names must rise strictly, which also refuses a repeated node.
      if (!d->lines.empty() && !(line_node(d->lines.back()) < a)) return false;
      d->lines.push_back(line);
      count += n;
    }
  }
  // A file without an end line is refused.
  if (!ended || !in.eof()) return false;
  const std::string shard = swp_shard_path(dir, u, f);
  // Without hashing, only the shard's presence as a regular file is checked.
  if (!hash_shard) return regular_at(shard);
  return file_sha256(shard) == shard_line.substr(6);
}

void swp_clean_temps(const std::string& dir) { f_temp_clean(dir); }

// Merges every unit's node lines, sorted by node name across units, and digests them as one list.
std::string swp_region_digest(const std::vector<swp_done>& dones) {
  std::vector<std::pair<std::string, const std::string*>> all;
  for (const swp_done& d : dones)
    for (const std::string& l : d.lines) all.emplace_back(line_node(l), &l);
  std::sort(all.begin(), all.end());
  dig_state dg;
  dig_begin(&dg);
  for (const auto& [node, l] : all) {
    dig_add(&dg, *l);
    dig_add(&dg, "\n");
  }
  return dig_hex(&dg);
}

// dones is indexed in step with p.units, so it needs one entry per unit.
bool swp_manifest_write(const std::string& dir, const swp_plan& p, cat_format f,
                        const cat_options& opt, const std::vector<swp_done>& dones,
                        std::string* reason) {
  nlohmann::ordered_json j;
  j["kesh_version"] = KESH_VERSION;
  j["universe_seed"] = opt.univ_seed;
  j["galaxy"] = opt.galaxy;
  j["region"] = p.region;
  j["level"] = p.lv;
  j["depth"] = p.depth;
  j["unit_level"] = p.unit_lv;
  j["format"] = format_name(f);
  int64_t total = 0;
  nlohmann::ordered_json units = nlohmann::ordered_json::array();
  for (size_t i = 0; i < p.units.size(); ++i) {
    const swp_unit& u = p.units[i];
    nlohmann::ordered_json e;
    e["node"] = u.node;
    e["top"] = u.top;
    e["depth"] = u.depth;
    // The path is built under "." and its "./" is cut, leaving the shard's name alone.
    e["shard"] = swp_shard_path(".", u, f).substr(2);
    e["count"] = dones[i].count;
    e["digest"] = dones[i].digest;
    total += dones[i].count;
    units.push_back(std::move(e));
  }
  j["units"] = std::move(units);
  j["count"] = total;
  j["digest"] = swp_region_digest(dones);
  j["complete"] = true;
  return swp_write_whole(swp_manifest_path(dir), j.dump(1) + "\n", reason);
}

namespace {

// A manifest's value, read only as what it must be: a whole number in
// lo .. hi (never a real cut to one, nor a larger one cut to 32 bits), a
// text, a SHA-256 in hex. Each throws (a refused manifest) otherwise.
int64_t whole_at(const nlohmann::json& j, const char* key, int64_t lo, int64_t hi) {
  // A large unsigned value is refused before get<int64_t>, which would otherwise turn it negative:
  // 2^63 against a bound of INT64_MAX is refused, not wrapped.
  const nlohmann::json& v = j.at(key);
  if (!v.is_number_integer()) throw std::runtime_error(std::string(key) + " is not a whole number");
  const bool huge = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi);
  const int64_t n = huge ? hi : v.get<int64_t>();
  if (huge || n < lo || n > hi)
    throw std::runtime_error(std::string(key) + " lies outside " + std::to_string(lo) + " .. " + std::to_string(hi));
  return n;
}

std::string text_at(const nlohmann::json& j, const char* key) {
  const nlohmann::json& v = j.at(key);
  if (!v.is_string()) throw std::runtime_error(std::string(key) + " is not a text");
  return v.get<std::string>();
}

std::string sha_at(const nlohmann::json& j, const char* key) {
  std::string t = text_at(j, key);
  // Lower-case hex only, the form dig_hex's digests are compared in.
  const bool hex = t.size() == 64 && t.find_first_not_of("0123456789abcdef") == std::string::npos;
  if (!hex) throw std::runtime_error(std::string(key) + " is not a SHA-256 in hex");
  return t;
}

// A version as kesh writes its own: "MAJOR.MINOR.PATCH", whole numbers.
bool version_ok(const std::string& v) {
  int32_t parts = 0, digits = 0;
  for (const char c : v) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 9) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 2 && digits > 0;
}

// The unit's fields as the manifest must give them for the plan's unit u.
bool unit_entry_ok(const nlohmann::json& e, const swp_unit& u, cat_format f) {
  // A missing or mistyped node, depth or shard throws from text_at or whole_at, which
  // swp_manifest_check reports as a refused manifest.
  return e.is_object() && text_at(e, "node") == u.node && e.at("top").is_boolean() && e.at("top").get<bool>() == u.top &&
         whole_at(e, "depth", 0, cat_max_depth) == u.depth &&
         text_at(e, "shard") == swp_shard_path(".", u, f).substr(2);
}

}  // namespace

// Trusts the manifest only for the region: the plan, every unit's lines file, every shard's row
// counts and the region's count and digest are all checked again.
bool swp_manifest_check(const std::string& dir, swp_manifest* m, std::string* reason) {
  const std::string path = swp_manifest_path(dir);
  nlohmann::json j;
  try {
    std::string text;
    if (const int32_t err = f_read_own(path, own_text_max, &text)) {
      *reason = err == ENOENT ? dir + ": no manifest (the sweep is not complete)"
                              : path + ": cannot be read: " + std::strerror(err) +
                                    (err == EINVAL || err == ELOOP ? " (not a regular file)" : "");
      return false;
    }
    j = nlohmann::json::parse(text);
    if (!j.is_object() || j.at("complete") != true) {
      *reason = path + ": the sweep is not complete";
      return false;
    }
    if (j.at("format") != "sqlite") {
      *reason = dir + ": the shards are not SQLite";
      return false;
    }
    // kesh-sweep sweeps the start-up universe and galaxy only.
    cat_options opt;
    // With lo equal to hi, only the start-up seed and galaxy pass.
    opt.univ_seed = static_cast<int32_t>(whole_at(j, "universe_seed", startup_univ_seed, startup_univ_seed));
    opt.galaxy = static_cast<int32_t>(whole_at(j, "galaxy", startup_galaxy, startup_galaxy));
    const std::string version = text_at(j, "kesh_version");
    if (!version_ok(version)) throw std::runtime_error("kesh_version is not a version such as " KESH_VERSION);
    const std::string region = text_at(j, "region");
    const int32_t lv = static_cast<int32_t>(whole_at(j, "level", 0, gal_maxlv));
    const int32_t depth = static_cast<int32_t>(whole_at(j, "depth", 0, cat_max_depth));
    const int32_t unit_lv = static_cast<int32_t>(whole_at(j, "unit_level", 0, gal_maxlv));
    bool no_node = false;
    std::string why;
    // The plan is made again from the region alone: the unit names come from
    // the tree, never from the file.
    if (depth < 0 || depth > cat_max_depth ||
        !swp_plan_make(opt, region, depth, depth == 0 ? -1 : unit_lv, 1, &m->plan, &no_node, &why) ||
        m->plan.region != region || m->plan.lv != lv || m->plan.depth != depth ||
        m->plan.unit_lv != unit_lv) {
      *reason = path + ": region " + region.substr(0, 80) + ", level " + std::to_string(lv) + ", depth " +
                std::to_string(depth) + " and unit level " + std::to_string(unit_lv) +
                " are not a plan of this universe" + (why.empty() ? "" : " (" + why + ")");
      return false;
    }
    const nlohmann::json& units = j.at("units");
    // The listed units are paired with the plan's by position, so their number must match first.
    if (!units.is_array() || units.size() != m->plan.units.size()) {
      *reason = path + ": " + std::to_string(units.is_array() ? units.size() : 0) + " units listed, the plan has " +
                std::to_string(m->plan.units.size());
      return false;
    }
    std::vector<swp_done> dones(m->plan.units.size());
    int64_t total = 0;
    for (size_t i = 0; i < units.size(); ++i) {
      const swp_unit& u = m->plan.units[i];
      const std::string shard = swp_shard_path(dir, u, cat_format::sqlite);
      if (!unit_entry_ok(units[i], u, cat_format::sqlite)) {
        *reason = path + ": unit " + std::to_string(i) + " is not the plan's unit " + u.node;
        return false;
      }
      swp_done& d = dones[i];
      // Each unit's lines file must check against its own shard before the manifest's figures are
      // compared to it.
      if (!swp_unit_check(u, dir, cat_format::sqlite, &d)) {
        *reason = shard + ": damaged or missing (its lines file and checksum disagree); run the sweep again";
        return false;
      }
      // The manifest's count and digest for the unit must repeat what its lines file proves.
      if (whole_at(units[i], "count", 0, INT64_MAX) != d.count || sha_at(units[i], "digest") != d.digest) {
        *reason = path + ": unit " + u.node + " count or digest differs from its lines file";
        return false;
      }
      // The rows themselves, counted per node, against the lines.
      std::vector<std::pair<std::string, int64_t>> rows;
      if (!cat_sqlite_counts(shard, &rows, reason)) return false;
      // The rows counted in the shard pair with the node lines by position; each line must begin
      // with "<node> <count> ".
      bool same = rows.size() == d.lines.size();
      for (size_t k = 0; same && k < rows.size(); ++k)
        same = d.lines[k] .rfind(rows[k].first + " " + std::to_string(rows[k].second) + " ", 0) == 0;
      if (!same) {
        *reason = shard + ": its rows disagree with its lines file (systems per node)";
        return false;
      }
      total += d.count;
    }
    const std::string digest = swp_region_digest(dones);
    // The totals are compared only after every unit passed, against figures rebuilt from the lines
    // files, not from the manifest.
    if (whole_at(j, "count", 0, INT64_MAX) != total || sha_at(j, "digest") != digest) {
      *reason = path + ": count or region digest differs from the units' lines (" + std::to_string(total) + " systems, " +
                digest + ")";
      return false;
    }
    m->format = cat_format::sqlite;
    m->meta.version = version;
    m->meta.univ_seed = opt.univ_seed;
    m->meta.galaxy = opt.galaxy;
    m->meta.region = region;
    m->meta.depth = depth;
    m->meta.count = total;
    m->meta.digest = digest;
    return true;
  } catch (const nlohmann::json::exception& e) {
    *reason = path + ": cannot be read: " + e.what();
    return false;
  } catch (const std::exception& e) {
    *reason = path + ": refused: " + e.what();
    return false;
  }
}
