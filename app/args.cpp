// app/args.cpp - bounded options and usage messages over CLI11.
//
// Values are read here, not by CLI11's own conversion, which reads integers
// with strtoll base 0 ("010" is 8, "0x10" is 16) and reals through long
// double (a second rounding); std::from_chars reads decimal text only and
// rounds once, as strtod does.
#include "app/args.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr size_t args_echo_max = 80;  // characters of input quoted in a message

std::string in_quotes(const std::string& text) { return "'" + args_echo(text) + "'"; }

// A real as the range shows it: "0", "1000", "0.5".
std::string real_text(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string join_or(const std::vector<std::string>& names) {
  std::string s;
  for (size_t i = 0; i < names.size(); ++i)
    s += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return s;
}

// "one of: A, B, ..." in lines of at most 60 characters, for a help text.
std::string one_of_lines(const std::vector<std::string>& names) {
  std::string s = "one of:";
  size_t line = s.size();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string item = names[i] + (i + 1 < names.size() ? "," : "");
    if (line + 1 + item.size() > 60) {
      s += "\n" + item;
      line = item.size();
    } else {
      s += " " + item;
      line += 1 + item.size();
    }
  }
  return s;
}

std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Letters changed, added, left out or two neighbours swapped, to turn a into b.
size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

std::string did_you_mean(const std::string& word, const std::vector<std::string>& names) {
  const std::string near = args_nearest(word, names);
  return near.empty() ? "" : "; did you mean '" + near + "'?";
}

// The option names of a command that a user may type: long names with their
// dashes, and the short ones.
std::vector<std::string> option_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* opt : app.get_options()) {
    for (const std::string& n : opt->get_lnames()) names.push_back("--" + n);
    for (const std::string& n : opt->get_snames()) names.push_back("-" + n);
  }
  return names;
}

std::vector<std::string> command_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(sub->get_name());
  return names;
}

const CLI::App* deepest(const CLI::App& root) {
  const CLI::App* at = &root;
  while (!at->get_subcommands().empty()) at = at->get_subcommands().front();
  return at;
}

// "-5" and "-0.5" are values, "--radious" and "-x" are options.
bool looks_like_option(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  double ignored = 0;
  return !args_real(arg, &ignored);
}

// What CLI11 calls a command's subcommands, in a message: "command" at the
// top, "map kind" below "map".
std::string kind_word(const CLI::App& app) {
  return app.get_parent() ? app.get_name() + " kind" : "command";
}

// The part of a CLI11 message after "NAME: ".
std::string after_name(const std::string& what) {
  const size_t colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

std::string before_name(const std::string& what) {
  const size_t colon = what.find(": ");
  return colon == std::string::npos ? "" : what.substr(0, colon);
}

// Validators. Each message is "needs ...": CLI11 puts the option's name and
// ": " before it, which args_problem turns into "NAME needs ...".
CLI::Validator check(std::function<std::string(const std::string&)> fn, const std::string& description) {
  return CLI::Validator([fn](std::string& text) { return fn(text); }, description);
}

}  // namespace

bool args_whole(const std::string& text, int64_t lo, int64_t hi, int64_t* value) {
  if (text.empty() || text.size() > 18) return false;  // 18 digits always fit 64 bits
  for (char c : text)
    if (c < '0' || c > '9') return false;
  int64_t v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool args_real(const std::string& text, double* value) {
  if (text.empty() || text.size() > 400) return false;
  const char* end = text.data() + text.size();
  double v = 0;
  const auto r = std::from_chars(text.data(), end, v, std::chars_format::general);
  if (r.ptr != end) return false;
  // Past the range of a double either way: strtod's answer, infinite when
  // too large (refused), 0 or the nearest subnormal when too small.
  if (r.ec == std::errc::result_out_of_range) v = std::strtod(text.c_str(), nullptr);
  else if (r.ec != std::errc()) return false;
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool args_size(const std::string& text, int32_t lo, int32_t hi, int32_t* width, int32_t* height) {
  const size_t x = text.find('x');
  int64_t w = 0, h = 0;
  if (x == std::string::npos || !args_whole(text.substr(0, x), lo, hi, &w) ||
      !args_whole(text.substr(x + 1), lo, hi, &h))
    return false;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return true;
}

std::string args_nearest(const std::string& word, const std::vector<std::string>& names) {
  const std::string w = ascii_lower(word);
  std::string best;
  size_t best_d = 0;
  for (const std::string& name : names) {
    const std::string n = ascii_lower(name);
    size_t d = edit_distance(w, n);
    // A start of a name ("--rad", "gal") is as near as one slip.
    const size_t letters = w.size() - std::min(w.size(), w.find_first_not_of('-'));
    if (letters < 3) continue;  // "-x", "ab": too short to guess from
    if (n.compare(0, w.size(), w) == 0) d = std::min<size_t>(d, 1);
    const size_t allowed = letters <= 4 ? 1 : 2;
    if (d <= allowed && (best.empty() || d < best_d)) {
      best = name;
      best_d = d;
    }
  }
  return best;
}

std::string args_echo(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  size_t chars = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool cont = (byte & 0xC0) == 0x80;  // continues a UTF-8 sequence
    if (!cont && chars++ == args_echo_max) return out + "...";
    if (byte < 0x20 || byte == 0x7f) {  // a control byte never reaches the terminal raw
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

CLI::Option* args_add_whole(CLI::App* app, const std::string& name, std::function<void(int64_t)> store,
                            int64_t lo, int64_t hi, const std::string& unit, const std::string& help) {
  const std::string want =
      "a whole number" + (unit.empty() ? "" : " of " + unit) + " from " + std::to_string(lo) + " to " + std::to_string(hi);
  return app->add_option(name, help)
      ->type_name("N")
      ->check(check(
          [=](const std::string& text) {
            int64_t v = 0;
            return args_whole(text, lo, hi, &v) ? "" : "needs " + want + ", not " + in_quotes(text);
          },
          std::to_string(lo) + ".." + std::to_string(hi)))
      ->each([=](const std::string& text) {
        int64_t v = 0;
        if (args_whole(text, lo, hi, &v)) store(v);
      });
}

CLI::Option* args_add_real(CLI::App* app, const std::string& name, std::function<void(double)> store,
                           args_span span, const std::string& unit, const std::string& help) {
  const std::string range = span.bounded() ? std::string(span.lo_in ? "[" : "(") + real_text(span.lo) + ", " +
                                                 real_text(span.hi) + "]"
                                           : "";
  const std::string want = "a finite number of " + unit + (range.empty() ? "" : " in " + range);
  auto ok = [span](const std::string& text, double* v) {
    return args_real(text, v) && (span.lo_in ? *v >= span.lo : *v > span.lo) && *v <= span.hi;
  };
  return app->add_option(name, help)
      ->type_name("X")
      ->check(check(
          [=](const std::string& text) {
            double v = 0;
            return ok(text, &v) ? "" : "needs " + want + ", not " + in_quotes(text);
          },
          range))
      ->each([=](const std::string& text) {
        double v = 0;
        if (ok(text, &v)) store(v);
      });
}

CLI::Option* args_add_size(CLI::App* app, const std::string& name, int32_t* width, int32_t* height,
                           int32_t lo, int32_t hi, const std::string& help) {
  const std::string want = "WxH with sides from " + std::to_string(lo) + " to " + std::to_string(hi);
  return app->add_option(name, help)
      ->type_name("WxH")
      ->check(check(
          [=](const std::string& text) {
            int32_t w = 0, h = 0;
            return args_size(text, lo, hi, &w, &h) ? "" : "needs " + want + ", not " + in_quotes(text);
          },
          ""))
      ->each([=](const std::string& text) { args_size(text, lo, hi, width, height); });
}

CLI::Option* args_add_choice(CLI::App* app, const std::string& name, std::function<void(const std::string&)> store,
                             const std::vector<std::string>& names, const std::string& help) {
  return args_add_checked(
             app, name,
             [names](const std::string& text) { return std::find(names.begin(), names.end(), text) != names.end(); },
             join_or(names), names, help)
      ->each(store);
}

CLI::Option* args_add_checked(CLI::App* app, const std::string& name, std::function<bool(const std::string&)> accept,
                              const std::string& want, const std::vector<std::string>& names,
                              const std::string& help) {
  std::string choices;
  for (const std::string& n : names) choices += (choices.empty() ? "" : "|") + n;
  // A few names stand for the value in the help; a longer list follows the
  // description (where the shell's completion reads it too).
  const bool listed = names.size() > 4;
  return app->add_option(name, listed ? help + "\n" + one_of_lines(names) : help)
      ->type_name(names.empty() || listed ? "NAME" : choices)
      ->check(check(
          [=](const std::string& text) {
            return accept(text) ? "" : "needs " + want + ", not " + in_quotes(text) + did_you_mean(text, names);
          },
          ""));
}

std::string args_command_path(const CLI::App& root) {
  std::string path;
  for (const CLI::App* at = deepest(root); at != &root; at = at->get_parent())
    path = at->get_name() + (path.empty() ? "" : " " + path);
  return path;
}

std::string args_problem(const CLI::App& root, const CLI::ParseError& error) {
  const CLI::App& at = *deepest(root);
  const std::string what = error.what();
  // Words CLI11 could not place. Below a command that needs a kind ("map"),
  // the first plain word that is no option's value is that kind; else an
  // unknown option is named first, whatever else went wrong, as it is the
  // likely cause (its value taken for CODE, say).
  const std::vector<std::string> left = root.remaining(true);
  if (!at.get_subcommands({}).empty() && at.get_subcommands().empty()) {
    const std::string kind = kind_word(at);
    for (size_t i = 0; i < left.size(); ++i)
      if (!looks_like_option(left[i]) && (i == 0 || !looks_like_option(left[i - 1])))
        return "unknown " + kind + " " + in_quotes(left[i]) + did_you_mean(left[i], command_names(at));
    if (left.empty() && !at.get_parent()) return "no command given";
    if (at.get_parent()) return args_command_path(root) + " needs a " + kind + ": " + join_or(command_names(at));
  }
  for (const std::string& arg : left)
    if (looks_like_option(arg)) {
      const std::string opt = arg.substr(0, arg.find('='));
      return "unknown option " + in_quotes(opt) + did_you_mean(opt, option_names(at));
    }
  if (!left.empty()) return "unexpected argument " + in_quotes(left.front());
  if (dynamic_cast<const CLI::ValidationError*>(&error)) return before_name(what) + " " + after_name(what);
  if (dynamic_cast<const CLI::RequiredError*>(&error) && what.size() > 12 &&
      what.compare(what.size() - 12, 12, " is required") == 0) {
    // "route needs --jump LY", "map sector needs NODE"
    std::string name = what.substr(0, what.size() - 12);
    const CLI::Option* opt = at.get_option_no_throw(name);
    if (opt && opt->nonpositional()) name += " " + opt->get_type_name().substr(0, opt->get_type_name().find(':'));
    const std::string path = args_command_path(root);
    return path.empty() ? "missing " + name : path + " needs " + name;
  }
  // Every option but a flag reads its value as text (checked above); a flag
  // given a value it cannot read: "--json=maybe".
  const std::string cannot = "Could not convert: ";
  const size_t eq = what.find(" = ");
  if (dynamic_cast<const CLI::ConversionError*>(&error) && what.compare(0, cannot.size(), cannot) == 0 &&
      eq != std::string::npos)
    return what.substr(cannot.size(), eq - cannot.size()) + " is a flag and takes no value, not " +
           in_quotes(what.substr(eq + 3));
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
    return before_name(what) + (what.find(": At Most ") != std::string::npos ? " is given more than once" : " needs a value");
  const size_t excludes = what.find(" excludes ");
  if (dynamic_cast<const CLI::ExcludesError*>(&error) && excludes != std::string::npos)
    return what.substr(0, excludes) + " cannot go with " + what.substr(excludes + 10);
  return what;
}
