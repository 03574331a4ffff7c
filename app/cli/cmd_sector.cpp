// app/cli/cmd_sector.cpp - `kesh-cli sector NODE [--json]`: the systems a
// sector node lists, inherited entries first.
#include <charconv>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_json.h"
#include "app/startup.h"
#include "universe/records.h"
#include "galaxy/sector.h"

namespace {

std::string real_text(double v) {
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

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

void write_json(std::ostream& out, const qtrnode& node) {
  cli_json j;
  j["name"] = node.name;
  j["lv"] = node.lv;
  j["seed"] = node.seed;
  j["centre"] = cli_json_vec(node.centre);
  j["size"] = node.size;
  j["inhcnt"] = node.inhcnt;
  j["syscnt"] = node.syscnt;
  cli_json systems = cli_json::array();
  for (int32_t i = 0; i < node.syscnt; ++i) {
    const sysent& e = node.sys[i];
    cli_json s;
    s["index"] = i;
    s["name"] = e.sys->name;
    s["id"] = e.sys->id;
    s["pos"] = cli_json_vec(e.sys->pos);
    s["inh"] = e.inh;
    s["star"] = cli_json_star(e.sys->star, false);
    systems.push_back(std::move(s));
  }
  j["systems"] = std::move(systems);
  out << j.dump() << "\n";
}

void write_text(std::ostream& out, const qtrnode& node) {
  out << "node " << node.name << "  level " << node.lv << "  seed " << node.seed << "  centre "
      << vec_text(node.centre) << "  size " << real_text(node.size) << "  inherited "
      << node.inhcnt << "  systems " << node.syscnt << "\n";
  for (int32_t i = 0; i < node.syscnt; ++i) {
    const sysent& e = node.sys[i];
    const star_record& st = e.sys->star;
    out << i << "  " << e.sys->name << (e.inh ? "  inherited" : "  own") << "  id " << e.sys->id
        << "  pos " << vec_text(e.sys->pos) << "  stars";
    for (int32_t k = 1; k <= st.nstars && k <= 3; ++k)
      out << " " << int32_t(st.kind[k]) << "/" << int32_t(st.digit[k]);
    out << "\n";
  }
}

}  // namespace

int cli_sector(std::ostream& out, std::ostream& err, const std::string& text, bool json) {
  univ_rec univ;
  startup_universe(univ);
  const qtrnode* node = startup_node(univ, text);
  if (!node) {
    err << "kesh-cli: no sector for node '" << text << "'\n";
    return 1;
  }
  if (json) write_json(out, *node);
  else write_text(out, *node);
  return 0;
}

int cli_sector_children(std::ostream& out, std::ostream& err, const std::string& text, bool json) {
  univ_rec univ;
  startup_universe(univ);
  qtrnode* node = startup_node(univ, text);
  if (!node) {
    err << "kesh-cli: no sector for node '" << text << "'\n";
    return 1;
  }
  // A node at the deepest level, or one without systems, has no children.
  if (!node->sub[0]) qtr_split(node, univ.curgal);
  if (json) {
    cli_json j;
    j["name"] = node->name;
    j["lv"] = node->lv;
    j["syscnt"] = node->syscnt;
    cli_json children = cli_json::array();
    for (int32_t i = 0; i < 8 && node->sub[0]; ++i) {
      const qtrnode& c = *node->sub[i];
      children.push_back({{"octant", i}, {"name", c.name}, {"lv", c.lv}, {"inhcnt", c.inhcnt},
                          {"syscnt", c.syscnt}});
    }
    j["children"] = std::move(children);
    out << j.dump() << "\n";
    return 0;
  }
  out << "node " << node->name << "  level " << node->lv << "  systems " << node->syscnt << "\n";
  if (!node->sub[0]) {
    out << (node->syscnt == 0 ? "no children: the node has no systems\n"
                              : "no children: the node is at the deepest level\n");
    return 0;
  }
  for (int32_t i = 0; i < 8; ++i) {
    const qtrnode& c = *node->sub[i];
    out << i << "  " << c.name << "  systems " << c.syscnt << " (" << c.inhcnt
        << " inherited)\n";
  }
  return 0;
}
