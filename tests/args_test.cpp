// Bounded options of the command lines: every edge of a range, text that is
// no decimal number, values read with one rounding, and the usage messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/args.h"

namespace {

// A run of 400 nines is too large for a 64-bit integer or a double, so every parser must refuse it
// rather than wrap or overflow.
const std::string digits400(400, '9');

// Parses argv with `app`; the problem line, or "" when it parsed.
std::string parse(CLI::App& app, std::vector<std::string> argv) {
  // "prog" takes the argv[0] slot, which the parser skips as the program name. The pointers borrow
  // from the by-value argv vector, which lives until parse returns.
  std::vector<const char*> ptrs{"prog"};
  for (const std::string& a : argv) ptrs.push_back(a.c_str());
  try {
    // A failed parse throws CLI::ParseError, and args_problem turns it into the one-line message
    // that the tables compare word for word.
    app.parse(static_cast<int>(ptrs.size()), ptrs.data());
  } catch (const CLI::ParseError& e) {
    return args_problem(app, e);
  }
  // An empty string means success, so an expected problem of "" in a table means the line parsed.
  return "";
}

}  // namespace

// The table tests both edges of 1..1000000000 and one step past each. Leading zeros read as
// decimal ("010" is 10), while signs, spaces, exponents, hex and fractions are refused.
TEST(Args, WholeNumbersAreDecimalAndInRange) {
  struct {
    std::string text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"1", true, 1},          {"1000000000", true, 1000000000}, {"0", false, 0},  {"1000000001", false, 0},
      {"010", true, 10},       {"0x10", false, 0},               {"-1", false, 0}, {"+5", false, 0},
      {" 5", false, 0},        {"5 ", false, 0},                 {"5e2", false, 0}, {"1.0", false, 0},
      {"", false, 0},          {digits400, false, 0},            {"nan", false, 0},
      {"999999999999999999", false, 0},  // 18 digits: read, then out of range
  };
  for (const auto& c : cases) {
    // -7 lies outside every tested range, so finding it unchanged after a refusal proves
    // args_whole wrote nothing.
    int64_t v = -7;
    EXPECT_EQ(args_whole(c.text, 1, 1000000000, &v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.ok ? c.value : -7) << "'" << c.text << "': a refused text stores nothing";
  }
  int64_t v = 0;
  // A second range, 0 to 12, shows that both ends are inclusive and that zero passes when the
  // minimum allows it.
  EXPECT_TRUE(args_whole("0", 0, 12, &v));
  EXPECT_TRUE(args_whole("12", 0, 12, &v));
  EXPECT_FALSE(args_whole("13", 0, 12, &v));
}

TEST(Args, RealsAreFiniteDecimalAndRoundedOnce) {
  struct {
    std::string text;
    bool ok;
  } cases[] = {
      {"10", true},     {"-0.5", true},  {"1e3", true},      {"1.7e308", true}, {"-1.7e308", true},
      {"1e-400", true},  // too small: 0, as strtod reads it
      {"nan", false},   {"NaN", false},  {"inf", false},     {"-inf", false},   {"infinity", false},
      {"1e999", false}, {"-1e999", false}, {"0x10", false},  {"0x1p3", false},  {"5s", false},
      {"", false},      {" 5", false},   {digits400, false}, {"1,5", false},
  };
  // NaN and infinity in any spelling, overflow to infinity, hex floats, trailing units and commas
  // are all refused. Only finite decimal text passes.
  for (const auto& c : cases) {
    double v = -7;
    EXPECT_EQ(args_real(c.text, &v), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      // Each accepted text must equal the strtod result exactly, so args_real adds no rounding of
      // its own.
      EXPECT_EQ(v, std::strtod(c.text.c_str(), nullptr)) << "'" << c.text << "'";
    }
  }
  // Just above the half-way point between 1 and the next double: read
  // through long double it would land on the half-way point and round to 1.
  const std::string above_half = "1.0000000000000001110223024625156541";
  // The option path must behave the same: args_add_real with default bounds {} stores the value
  // read from the text once as a double.
  CLI::App app;
  double stored = 0;
  args_add_real(&app, "--x", &stored, {}, "units", "");
  EXPECT_EQ(parse(app, {"--x", above_half}), "");
  // std::nextafter(1.0, 2.0) is 1 + 2^-52, the smallest double above 1. A second rounding would
  // give exactly 1.0 instead.
  EXPECT_EQ(stored, std::nextafter(1.0, 2.0));
  // The viewer's start time, as objects and render read it.
  double t = 0;
  // Nine whole digits and seven decimals must come back equal to the same literal as the compiler
  // reads it, bit for bit.
  ASSERT_TRUE(args_real("114786850.2497971", &t));
  EXPECT_EQ(t, 114786850.2497971);
}

// A size is WIDTHxHEIGHT with a lowercase x and exactly two sides, each checked against 1..16384.
// A missing side, a capital X, a third part, a sign or a zero side is refused.
TEST(Args, SizesAreTwoBoundedSides) {
  struct {
    std::string text;
    bool ok;
  } cases[] = {
      {"1x1", true},      {"16384x16384", true}, {"800x600", true},   {"0x5", false},    {"5x0", false},
      {"16385x5", false}, {"5x16385", false},    {"5", false},        {"5x", false},     {"x5", false},
      {"5X5", false},     {"0x10x5", false},     {"5x5x5", false},    {"-5x5", false},   {"", false},
      {digits400 + "x5", false},
  };
  for (const auto& c : cases) {
    int32_t w = 0, h = 0;
    EXPECT_EQ(args_size(c.text, 1, 16384, &w, &h), c.ok) << "'" << c.text << "'";
  }
  int32_t w = 0, h = 0;
  // On success the width is stored first and the height second: 800 and 600 here.
  ASSERT_TRUE(args_size("800x600", 1, 16384, &w, &h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

// args_nearest must offer the close name for swapped, dropped or doubled letters ("galxy", "nera",
// "glaaxy") and for prefixes ("gal", "--rad", "--jsn"). It returns "" when nothing is close.
TEST(Args, NearestName) {
  const std::vector<std::string> kinds{"galaxy", "sector", "near"};
  const std::vector<std::string> options{"--radius", "--jump", "--json", "--limit", "--help"};
  struct {
    std::string word;
    const std::vector<std::string>* names;
    std::string want;
  } cases[] = {
      {"galxy", &kinds, "galaxy"},      {"glaaxy", &kinds, "galaxy"},    {"secter", &kinds, "sector"},
      {"nera", &kinds, "near"},         {"gal", &kinds, "galaxy"},       {"frob", &kinds, ""},
      {"x", &kinds, ""},                {"--radious", &options, "--radius"}, {"--rad", &options, "--radius"},
      {"--jsno", &options, "--json"},   {"--limt", &options, "--limit"}, {"--frobnicate", &options, ""},
      {"--", &options, ""},             {"-x", &options, ""},            {"--jsn", &options, "--json"},
  };
  // Each word is checked only against its own list, so an option name is never offered for a map
  // kind, or the reverse.
  for (const auto& c : cases) EXPECT_EQ(args_nearest(c.word, *c.names), c.want) << c.word;
}

// Echo keeps text as typed up to 80 characters. It writes tab and escape bytes as a backslash, x
// and two hex digits, so a message cannot recolour the terminal or move its cursor.
TEST(Args, EchoCutsLongTextAndShowsControlBytes) {
  EXPECT_EQ(args_echo("2Abcqc3BOx42"), "2Abcqc3BOx42");
  EXPECT_EQ(args_echo(std::string(80, 'a')), std::string(80, 'a'));
  // Text of 81 characters keeps its first 80 and gains "..."; text of exactly 80 is left whole.
  EXPECT_EQ(args_echo(std::string(81, 'a')), std::string(80, 'a') + "...");
  EXPECT_EQ(args_echo("a\tb\x1b[31m"), "a\\x09b\\x1b[31m");
  // 80 characters of two bytes each are not cut.
  std::string deg;
  // 80 two-byte characters make 160 bytes, so the limit of 80 counts characters, not bytes.
  for (int i = 0; i < 80; ++i) deg += "\xC2\xB0";
  EXPECT_EQ(args_echo(deg), deg);
}

// A command line of two levels as kesh-cli has: the message of each kind of
// mistake, and the command whose help to read.
TEST(Args, ProblemsNameTheMistakeAndTheNearestName) {
  struct {
    std::vector<std::string> argv;
    std::string problem;
    std::string path;
  } cases[] = {
      {{}, "no command given", ""},
      {{"mpa"}, "unknown command 'mpa'; did you mean 'map'?", ""},
      {{"frobnicate"}, "unknown command 'frobnicate'", ""},
      {{"--vesion"}, "unknown option '--vesion'; did you mean '--version'?", ""},
      {{"map"}, "map needs a map kind: galaxy or sector", "map"},
      {{"map", "galxy", "--size", "500"}, "unknown map kind 'galxy'; did you mean 'galaxy'?", "map"},
      {{"map", "--size", "500"}, "map needs a map kind: galaxy or sector", "map"},
      {{"map", "sector", "--out", "x.png"}, "map sector needs NODE", "map sector"},
      {{"map", "galaxy"}, "map galaxy needs --out FILE", "map galaxy"},
      {{"map", "galaxy", "--out", "x", "--siez", "500"}, "unknown option '--siez'; did you mean '--size'?",
       "map galaxy"},
      {{"map", "galaxy", "--out", "x", "--size=0x10"}, "--size needs a whole number of pixels from 480 to 4096, not '0x10'",
       "map galaxy"},
      {{"map", "galaxy", "--out", "x", "--size"}, "--size needs a value", "map galaxy"},
      {{"map", "galaxy", "--out", "x", "--size", "500", "--size", "600"}, "--size is given more than once",
       "map galaxy"},
      {{"near", "A", "B"}, "unexpected argument 'B'", "near"},
      {{"near", "--radious", "5"}, "unknown option '--radious'; did you mean '--radius'?", "near"},
      {{"near", "A", "--radius", "inf"}, "--radius needs a finite number of light years in (0, 1000], not 'inf'",
       "near"},
      {{"near", "A", "--format", "jsnl"}, "--format needs sqlite, jsonl or csv, not 'jsnl'; did you mean 'jsonl'?",
       "near"},
      {{"near", "A", "--quiet", "--progress"}, "--progress cannot go with --quiet", "near"},
      {{"near", "A", "--quiet=maybe"}, "--quiet is a flag and takes no value, not 'maybe'", "near"},
  };
  for (const auto& c : cases) {
    // A fresh tree is built for each case, so values and counts bound in one case cannot carry
    // into the next.
    CLI::App app{"", "prog"};
    app.set_version_flag("--version", "1");
    app.require_subcommand(1, 1);
    auto* map = app.add_subcommand("map");
    map->require_subcommand(1, 1);
    int32_t size = 800;
    std::string out, node, code;
    for (const char* kind : {"galaxy", "sector"}) {
      auto* sub = map->add_subcommand(kind);
      // Only sector takes a NODE position. That is why "map sector --out x.png" fails for NODE
      // while "map galaxy" fails for --out.
      if (std::string(kind) == "sector") sub->add_option("NODE", node)->required();
      sub->add_option("--out", out)->type_name("FILE")->required();
      // args_add_whole binds --size to 480..4096. It also supplies the wording "whole number of
      // pixels from 480 to 4096" used in the 0x10 case.
      args_add_whole(sub, "--size", &size, 480, 4096, "pixels", "");
    }
    auto* near = app.add_subcommand("near");
    near->add_option("CODE", code)->required();
    double radius = 10;
    // With bounds {0, 1000, false}, the message shows "(0, 1000]": an open lower end and a closed
    // upper end.
    args_add_real(near, "--radius", &radius, {0, 1000, false}, "light years", "");
    // The callback does nothing. The case checks only that a word not on the list gets back the
    // allowed words and a nearest-name suggestion.
    args_add_choice(near, "--format", [](const std::string&) {}, {"sqlite", "jsonl", "csv"}, "");
    bool quiet = false, progress = false;
    auto* p = near->add_flag("--progress", progress);
    // excludes makes --quiet and --progress refuse each other, which gives the "cannot go with"
    // message.
    near->add_flag("--quiet", quiet)->excludes(p);

    // Labels a failed expectation with the first argument, or with "(none)" for an empty command
    // line.
    const std::string line = c.argv.empty() ? "(none)" : c.argv[0] + " ...";
    EXPECT_EQ(parse(app, c.argv), c.problem) << line;
    EXPECT_EQ(args_command_path(app), c.path) << line;
  }
}
