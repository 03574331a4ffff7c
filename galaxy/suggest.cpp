// galaxy/suggest.cpp - codes near a code typed wrong.
#include "galaxy/suggest.h"

#include <algorithm>

#include "galaxy/lookup.h"
#include "universe/records.h"

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char flip_case(char c) { return static_cast<char>(c ^ 0x20); }  // ASCII letters only

// Each candidate is resolved in the current galaxy, and duplicates are judged by the resolved
// system's name. Two spellings that reach one system therefore give one entry.
struct suggest_run {
  const univ_rec* universe;
  std::vector<sys_suggestion> out;
  bool full() const { return static_cast<int32_t>(out.size()) >= sys_suggest_max; }
  void add(const std::string& candidate, const char* why) {
    if (full()) return;
    const sysrec* s = sys_find(*universe, candidate, universe->curgal);
    if (!s) return;
    for (const sys_suggestion& o : out)
      if (o.code == s->name) return;
    out.push_back({s->name, why});
  }
};

}  // namespace

std::vector<sys_suggestion> sys_suggest(const univ_rec& universe, const std::string& text, bool own_swaps) {
  suggest_run run{&universe, {}};
  if (text.empty() || text.size() > sys_suggest_max_text) return {};
  const sysrec* named = sys_find(universe, text, universe.curgal);
  // own holds only when the text is exactly a system's name, not merely read as one.
  const bool own = named && named->name == text;
  if (own && !own_swaps) return {};
  std::string all = text;
  bool any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // For example, "B0O" tries "BOO" and "B00" one swap at a time, then "BO0" with both swapped.
    const char swap = text[i] == 'O' ? '0' : text[i] == '0' ? 'O' : text[i] == 'o' ? '0' : 0;
    if (!swap) continue;
    std::string t = text;
    t[i] = swap;
    run.add(t, "O and 0");
    all[i] = swap;
    any = true;
  }
  if (any) run.add(all, "O and 0");
  // A system's own code gets only the O and 0 swaps. Case flips and node lists would point back at
  // its neighbours.
  if (own) {
    // A swap may read as the text's own system again (an index read up to a letter).
    std::erase_if(run.out, [&](const sys_suggestion& o) { return o.code == text; });
    return run.out;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (!is_ascii_letter(text[i])) continue;
    std::string t = text;
    t[i] = flip_case(t[i]);
    run.add(t, "case");
  }
  std::string flipped = text;
  std::transform(flipped.begin(), flipped.end(), flipped.begin(),
                 [](char c) { return is_ascii_letter(c) ? flip_case(c) : c; });
  run.add(flipped, "case");
  // System names carry an "x", so only text without one is tried as a node code. Its listed
  // systems, inherited ones included, are added in list order up to the limit.
  if (text.find('x') == std::string::npos) {
    if (const qtrnode* node = qtr_find_text(universe, text))
      for (int32_t i = 0; i < node->syscnt && !run.full(); ++i)
        run.out.push_back({node->sys[i].sys->name, "node"});
  }
  return run.out;
}
