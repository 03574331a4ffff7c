// app/cli/cmd_sector.cpp - `kesh-cli sector NODE [--json]`: the systems a
// sector node lists, inherited entries first.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "catalogue/answer_json.h"
#include "app/startup.h"
#include "generation/star_names.h"
#include "galaxy/lookup.h"
#include "galaxy/sector.h"
#include "universe/codes.h"
#include "universe/records.h"
#include "galaxy/sector.h"

namespace {

// std::to_chars with no format or precision writes the shortest text that reads back as the same
// double, such as "0.1" or "1e+300". That always fits in 40 bytes. No terminator is written, so
// the string ends at res.ptr.
std::string real_text(double v) {
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// Each coordinate is in shortest round-trip form, so (1.5, -2, 0) prints as "(1.5, -2, 0)".
std::string vec_text(const vectyp& v) {
  std::string s = "(";
  s += real_text(v.x);
  s += ", ";
  s += real_text(v.y);
  s += ", ";
  s += real_text(v.z);
  s += ")";
  return s;
}

// A heading that says what the node is, then a table: one row a system
// under named columns (positions in galaxy units, each star as its spectral
// letter and subclass digit described, with its kind number).
void write_text(std::ostream& out, const qtrnode& node) {
  // The edge in light years is size / 500, at 500 galaxy units to the light year. An edge of 5000
  // units prints as 10 light years.
  out << "Node " << node.name << ": level " << node.lv << ", seed " << node.seed << ", centre "
      << vec_text(node.centre) << " galaxy units, edge " << real_text(node.size) << " galaxy units ("
      << real_text(node.size / 500) << " light years), " << node.syscnt << " systems, "
      << node.inhcnt << " of them inherited from the parent node\n";
  // The header and each row share the same column widths, so the values sit under their titles.
  // snprintf cuts off any row longer than 255 characters instead of writing past the buffer.
  char line[256];
  std::snprintf(line, sizeof line, "%5s  %-16s %-9s %12s %14s %14s %14s  %s\n", "index", "system",
                "listed", "id", "x", "y", "z", "stars (class, description and kind)");
  out << line;
  for (int32_t i = 0; i < node.syscnt; ++i) {
    const sysent& e = node.sys[i];
    const star_record& st = e.sys->star;
    std::string stars;
    // A star_record counts its stars from index 1. No more than three are listed, even if nstars
    // is larger.
    for (int32_t k = 1; k <= st.nstars && k <= 3; ++k) {
      if (k > 1) stars += ", ";
      stars += star_described_text(st, k);
      stars += " (" + std::to_string(st.kind[k]) + ")";
    }
    // Positions are rounded to whole galaxy units here. The index is the entry's place in
    // node.sys, with inherited and own entries in stored order.
    std::snprintf(line, sizeof line, "%5d  %-16s %-9s %12d %14.0f %14.0f %14.0f  %s\n", i,
                  e.sys->name.c_str(), e.inh ? "inherited" : "own", e.sys->id, e.sys->pos.x,
                  e.sys->pos.y, e.sys->pos.z, stars.c_str());
    out << line;
  }
}

}  // namespace

// A fresh universe is set up for each call before the node is looked up by its packed path. An
// unknown path writes one line to err and exits 1 without writing to out.
int cli_sector(std::ostream& out, std::ostream& err, const std::string& text, bool json) {
  univ_rec univ;
  startup_universe(univ);
  const qtrnode* node = qtr_find_text(univ, text);
  if (!node) {
    err << "kesh-cli: no sector for node '" << cli_echo(text) << "'\n";
    return 1;
  }
  if (json) out << answer_sector_json(*node);
  else write_text(out, *node);
  return 0;
}

// The node is non-const because qtr_split can fill in its children.
int cli_sector_children(std::ostream& out, std::ostream& err, const std::string& text, bool json) {
  univ_rec univ;
  startup_universe(univ);
  qtrnode* node = qtr_find_text(univ, text);
  if (!node) {
    err << "kesh-cli: no sector for node '" << cli_echo(text) << "'\n";
    return 1;
  }
  // The JSON answer gets the node and the galaxy and returns before the split below.
  if (json) {
    out << answer_children_json(node, univ.curgal);
    return 0;
  }
  // A node at the deepest level, or one without systems, has no children.
  if (!node->sub[0]) qtr_split(node, univ.curgal);
  out << "node " << node->name << "  level " << node->lv << "  systems " << node->syscnt << "\n";
  // Which reason is printed depends on syscnt alone: a node with zero systems is reported as
  // having none, and any other node as being at the deepest level.
  if (!node->sub[0]) {
    out << (node->syscnt == 0 ? "no children: the node has no systems\n"
                              : "no children: the node is at the deepest level\n");
    return 0;
  }
  // The column is as wide as the longest child name, and at least the 4 characters of its "node"
  // title. %-*s pads each name to that width.
  int width = 4;  // "node"
  // Once sub[0] is set, all eight octant slots are treated as set and dereferenced without a
  // check.
  for (int32_t i = 0; i < 8; ++i) width = std::max(width, static_cast<int>(node->sub[i]->name.size()));
  char line[160];
  std::snprintf(line, sizeof line, "%6s  %-*s  %s\n", "octant", width, "node", "systems");
  out << line;
  for (int32_t i = 0; i < 8; ++i) {
    const qtrnode& c = *node->sub[i];
    // The inherited count is part of syscnt, so "12 (4 inherited)" means 8 systems of the child's
    // own.
    std::snprintf(line, sizeof line, "%6d  %-*s  %d (%d inherited)\n", i, width, c.name.c_str(),
                  c.syscnt, c.inhcnt);
    out << line;
  }
  return 0;
}
