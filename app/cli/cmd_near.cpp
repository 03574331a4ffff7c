// app/cli/cmd_near.cpp - `kesh-cli near CODE`: every system within a radius,
// nearest first, optionally those with worlds that pass a filter.
#include <cstdio>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "app/cli/cli_json.h"
#include "app/startup.h"
#include "generation/star_names.h"
#include "search/near.h"
#include "universe/records.h"

namespace {

// The answer is written as the search hands it over, nearest first, so that
// it need not fit in memory: JSON as one object whose "systems" come last.
struct near_writer {
  std::ostream* out;
  const sysrec* from;
  const world_filter* filter;
  double radius;
  int64_t limit;
  bool json, filtered;
  int64_t written = 0;
};

// Codes of the deepest nodes are at most this long but for long indices; the
// column grows past it rather than cut a code.
constexpr int near_code_width = 14;

// The heading says what the list counts: every system in the radius, or
// with --limit the nearest N when the limit cut the list; then the columns.
void write_heading(const near_writer& w, int64_t count) {
  std::ostream& out = *w.out;
  const bool cut = w.limit > 0 && count == w.limit;
  if (cut) out << "the nearest ";
  out << count << (count == 1 ? " system" : " systems") << cli_conditions_text(*w.filter)
      << " within " << w.radius << " ly of " << w.from->name;
  if (cut) out << " (--limit " << w.limit << ")";
  out << "\n";
  if (count > 0) cli_near_columns(out, w.filtered);
}

void write_start(void* ctx, int64_t count) {
  auto& w = *static_cast<near_writer*>(ctx);
  if (!w.json) {
    write_heading(w, count);
    return;
  }
  cli_json j;
  j["code"] = w.from->name;
  j["radius"] = cli_json_given(w.radius);
  j["pos"] = cli_json_vec(w.from->pos);
  std::string head = j.dump();
  head.pop_back();  // the closing brace: "systems" follows
  *w.out << head << ",\"systems\":[";
}

bool write_item(void* ctx, const near_item& it) {
  auto& w = *static_cast<near_writer*>(ctx);
  std::ostream& out = *w.out;
  if (w.json) {
    cli_json s;
    s["code"] = it.code;
    s["distance"] = it.dist;
    s["pos"] = cli_json_vec(it.pos);
    s["stars"] = it.nstars;
    s["primary"] = it.primary;  // its kind: the page colours and describes it by this
    if (w.filtered) s["worlds"] = it.worlds;
    out << (w.written++ ? "," : "") << s.dump();
    return static_cast<bool>(out);
  }
  return cli_near_line(out, it);
}

}  // namespace

std::string cli_conditions_text(const world_filter& f) {
  const star_match& m = f.system;
  std::string t;
  if (m.stars) t += " of " + std::to_string(m.stars) + (m.stars == 1 ? " star" : " stars");
  std::string with;
  if (m.letter || m.description) {
    std::string star;
    if (m.letter) star += m.letter;
    if (m.letter && m.digit >= 0) star += static_cast<char>('0' + m.digit);
    const std::string d = m.description ? m.description : "";
    if (!d.empty()) star += (star.empty() ? "" : " ") + d;
    if (d.empty() || d == "main sequence") star += " star";
    const bool plural = d == "ion storms";
    with = (plural ? "" : (std::string("AEFHILMNORSXaeio").find(star[0]) != std::string::npos ? "an " : "a ")) + star;
  }
  if (world_filter_set(f)) with += (with.empty() ? "" : " and ") + std::string("a matching world");
  if (!with.empty()) t += " with " + with;
  return t;
}

void cli_near_columns(std::ostream& out, bool filtered) {
  char line[160];
  std::snprintf(line, sizeof line, "%13s  %-*s  %s%s\n", "distance", near_code_width, "system", "stars",
                filtered ? "  worlds (type)" : "");
  out << line;
}

bool cli_near_line(std::ostream& out, const near_item& it) {
  char line[160];
  std::snprintf(line, sizeof line, "%10.3f ly  %-*s  %5d", it.dist, near_code_width, it.code.c_str(),
                int32_t(it.nstars));
  out << line;
  const char* sep = "  ";
  for (size_t k = 0; k < it.worlds.size(); ++k) {
    out << sep << it.worlds[k];
    if (k < it.world_types.size()) out << " (" << type_names[it.world_types[k]] << ")";
    sep = ", ";
  }
  out << "\n";
  return static_cast<bool>(out);  // a lost write ends the stream; cli_finish reports it
}

int cli_near(std::ostream& out, std::ostream& err, const cli_near_args& args) {
  if (!near_radius_ok(args.radius)) {
    err << "kesh-cli: --radius needs a number of light years in (0, 1000]\n";
    return 2;
  }
  univ_rec univ;
  startup_universe(univ);
  sysrec* from = startup_find(univ, args.code);
  if (!from) {
    cli_no_system(univ, err, args.code);
    return 1;
  }
  near_writer w{&out, from, &args.filter, args.radius, args.limit, args.json, world_filter_set(args.filter)};
  std::string reason;
  if (!near_stream(univ.curgal, from, args.radius, args.filter, args.limit, false, write_start,
                   write_item, &w, &reason)) {
    err << "kesh-cli: " << reason << "\n";
    return exit_output;
  }
  if (args.json) out << "]}\n";
  return 0;
}
