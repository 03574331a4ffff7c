// catalogue/sweep.cpp - the unit plan, running and checking one unit, the
// region digest of the units and the manifest.
#include "catalogue/sweep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/digest.h"
#include "base/files.h"
#include "base/outfile.h"
#include "galaxy/lookup.h"
#include "galaxy/sector.h"
#include "galaxy/setup.h"  // gal_maxlv

namespace {

const char* format_name(cat_format f) {
  switch (f) {
    case cat_format::sqlite: return "sqlite";
    case cat_format::jsonl: return "jsonl";
    case cat_format::csv: return "csv";
  }
  return "?";
}

std::string unit_stem(const std::string& dir, const swp_unit& u) {
  return dir + "/" + u.node + (u.top ? "-top" : "");
}

std::string unit_header(const swp_unit& u, cat_format f) {
  return "kesh-sweep unit " + u.node + (u.top ? " top" : " sub") + " depth " +
         std::to_string(u.depth) + " format " + format_name(f);
}

// SHA-256 of a file's bytes; "" when it cannot be read.
std::string file_sha256(const std::string& path) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return "";
  dig_state d;
  dig_begin(&d);
  std::vector<char> buf(1 << 16);
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(buf.data(), 1, buf.size(), fp);
    if (n > 0) dig_add(&d, std::string_view(buf.data(), n));
    if (n < buf.size()) {
      ok = !std::ferror(fp);
      break;
    }
  }
  std::fclose(fp);
  std::string hex = dig_hex(&d);
  return ok ? hex : "";
}

std::string lines_digest(const std::vector<std::string>& lines) {
  dig_state d;
  dig_begin(&d);
  for (const std::string& l : lines) {
    dig_add(&d, l);
    dig_add(&d, "\n");
  }
  return dig_hex(&d);
}

struct unit_sink {
  cat_out* out;
  std::vector<std::string>* lines;
};

bool unit_group(void* ctx, const cat_group& g) {
  auto* s = static_cast<unit_sink*>(ctx);
  if (!cat_out_group(s->out, g)) return false;
  std::string line = cat_digest_line(g);
  line.pop_back();  // the line end
  s->lines->push_back(std::move(line));
  return true;
}

std::string line_node(const std::string& line) { return line.substr(0, line.find(' ')); }

}  // namespace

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
  const int32_t limit = std::min(top->lv + std::clamp(depth, 0, cat_max_depth), gal_maxlv);
  plan->region = top->name;
  plan->lv = top->lv;
  plan->depth = limit - top->lv;
  plan->units.clear();
  if (unit_lv >= 0 && (unit_lv <= top->lv || unit_lv > limit)) {
    *reason = "unit level " + std::to_string(unit_lv) + " outside " + std::to_string(top->lv + 1) +
              " .. " + std::to_string(limit);
    if (limit == top->lv) *reason = "a region of depth 0 has no unit level below its node";
    return false;
  }
  const size_t want =
      static_cast<size_t>(std::max<int64_t>(swp_min_units, int64_t{swp_units_per_rank} * ranks));
  // The nodes level by level, down to the asked level or until there are enough.
  std::vector<qtrnode*> level{top};
  int32_t lv = top->lv;
  while (lv < limit && (unit_lv >= 0 ? lv < unit_lv : level.size() < want)) {
    std::vector<qtrnode*> next;
    for (qtrnode* n : level) {
      if (!n->sub[0]) qtr_split(n, g);
      if (!n->sub[0]) continue;  // a refused split: the node has no children
      for (auto& c : n->sub) next.push_back(c.get());
    }
    level = std::move(next);
    ++lv;
  }
  plan->unit_lv = lv;
  plan->units.push_back(swp_unit{top->name, true, std::max(0, lv - top->lv - 1)});
  if (lv == top->lv) return true;  // depth 0: the top unit is the region
  std::vector<std::string> names;
  for (qtrnode* n : level) names.push_back(n->name);
  std::sort(names.begin(), names.end());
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
  const int32_t err = f_write_whole(path, text.data(), static_cast<int64_t>(text.size()));
  if (err != 0) *reason = path + ": " + std::strerror(err);
  return err == 0;
}

bool swp_unit_run(const swp_unit& u, const std::string& dir, cat_format f, const cat_options& opt,
                  swp_done* d, bool* worker, std::string* reason) {
  *worker = false;
  const std::string shard = swp_shard_path(dir, u, f);
  // The lines file goes first, so that a shard without it is never taken as complete.
  unlink(swp_lines_path(dir, u).c_str());
  cat_out out;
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
  if (r.status != cat_status::done) {
    cat_out_discard(&out);
    *worker = r.status == cat_status::worker_failed || r.status == cat_status::no_node;
    *reason = r.status == cat_status::sink_failed ? out.reason
              : r.status == cat_status::stopped   ? "interrupted"
              : r.status == cat_status::no_node   ? "no sector for node " + u.node
                                                  : r.reason;
    return false;
  }
  const cat_meta m = cat_run_meta(opt, r, u.depth);
  if (!cat_out_commit(&out, m)) {
    *reason = out.reason;
    return false;
  }
  d->count = r.count;
  d->digest = r.digest;
  const std::string sum = file_sha256(shard);
  if (sum.empty()) {
    *reason = shard + ": cannot be read back";
    return false;
  }
  std::string text = unit_header(u, f) + "\nshard " + sum + "\n";
  for (const std::string& l : d->lines) text += l + "\n";
  text += "end " + std::to_string(d->count) + " " + d->digest + "\n";
  return swp_write_whole(swp_lines_path(dir, u), text, reason);
}

bool swp_unit_check(const swp_unit& u, const std::string& dir, cat_format f, swp_done* d,
                    bool hash_shard) {
  std::ifstream in(swp_lines_path(dir, u), std::ios::binary);
  if (!in) return false;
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
    if (!(ls >> a >> b >> c) || (ls >> rest)) return false;
    char* endp = nullptr;
    errno = 0;
    const long long n = std::strtoll(b.c_str(), &endp, 10);
    if (errno || *endp || n < 0 || c.size() != 64) return false;
    if (a == "end") {
      if (n != count || c != lines_digest(d->lines)) return false;
      d->count = count;
      d->digest = c;
      ended = true;
    } else {
      if (!d->lines.empty() && !(line_node(d->lines.back()) < a)) return false;
      d->lines.push_back(line);
      count += n;
    }
  }
  if (!ended || !in.eof()) return false;
  const std::string shard = swp_shard_path(dir, u, f);
  if (!hash_shard) return access(shard.c_str(), R_OK) == 0;
  return file_sha256(shard) == shard_line.substr(6);
}

void swp_clean_temps(const std::string& dir) { f_temp_clean(dir); }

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

// The unit's fields as the manifest must give them for the plan's unit u.
bool unit_entry_ok(const nlohmann::json& e, const swp_unit& u, cat_format f) {
  return e.is_object() && e.at("node").get<std::string>() == u.node && e.at("top").get<bool>() == u.top &&
         e.at("depth").get<int32_t>() == u.depth &&
         e.at("shard").get<std::string>() == swp_shard_path(".", u, f).substr(2);
}

}  // namespace

bool swp_manifest_check(const std::string& dir, swp_manifest* m, std::string* reason) {
  const std::string path = swp_manifest_path(dir);
  nlohmann::json j;
  try {
    std::ifstream in(path);
    if (!in) {
      *reason = dir + ": no manifest (the sweep is not complete)";
      return false;
    }
    j = nlohmann::json::parse(in);
    if (!j.is_object() || j.at("complete") != true) {
      *reason = path + ": the sweep is not complete";
      return false;
    }
    if (j.at("format") != "sqlite") {
      *reason = dir + ": the shards are not SQLite";
      return false;
    }
    cat_options opt;
    opt.univ_seed = j.at("universe_seed").get<int32_t>();
    opt.galaxy = j.at("galaxy").get<int32_t>();
    const std::string region = j.at("region").get<std::string>();
    const int32_t lv = j.at("level").get<int32_t>(), depth = j.at("depth").get<int32_t>();
    const int32_t unit_lv = j.at("unit_level").get<int32_t>();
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
      if (!swp_unit_check(u, dir, cat_format::sqlite, &d)) {
        *reason = shard + ": damaged or missing (its lines file and checksum disagree); run the sweep again";
        return false;
      }
      if (units[i].at("count").get<int64_t>() != d.count || units[i].at("digest").get<std::string>() != d.digest) {
        *reason = path + ": unit " + u.node + " count or digest differs from its lines file";
        return false;
      }
      // The rows themselves, counted per node, against the lines.
      std::vector<std::pair<std::string, int64_t>> rows;
      if (!cat_sqlite_counts(shard, &rows, reason)) return false;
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
    if (j.at("count").get<int64_t>() != total || j.at("digest").get<std::string>() != digest) {
      *reason = path + ": count or region digest differs from the units' lines (" + std::to_string(total) + " systems, " +
                digest + ")";
      return false;
    }
    m->format = cat_format::sqlite;
    m->meta.version = j.at("kesh_version").get<std::string>();
    m->meta.univ_seed = opt.univ_seed;
    m->meta.galaxy = opt.galaxy;
    m->meta.region = region;
    m->meta.depth = depth;
    m->meta.count = total;
    m->meta.digest = digest;
    return true;
  } catch (const std::exception& e) {
    *reason = path + ": cannot be read: " + e.what();
    return false;
  }
}
