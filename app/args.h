// app/args.h - the programs' command lines over CLI11: options that read
// bounded numbers (decimal only, in a stated range), finite reals, WxH sizes
// and names from a list, and the one-line message of a usage error, which
// names what was wrong and the nearest valid name.
#pragma once
#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// A whole number written in decimal digits only (no sign, no blanks, no
// "0x"), in lo .. hi; false for anything else, however many digits.
bool args_whole(const std::string& text, int64_t lo, int64_t hi, int64_t* value);
// A finite real in decimal notation ("12", "-0.5", "1e3"); false for "nan",
// "inf", "1e999", hexadecimal and anything with text after the number.
bool args_real(const std::string& text, double* value);
// "WxH", each side a whole number in lo .. hi.
bool args_size(const std::string& text, int32_t lo, int32_t hi, int32_t* width, int32_t* height);

// The name of `names` nearest to `word` (few letters changed, added, left
// out or swapped, or `word` a start of it); "" when none is near.
std::string args_nearest(const std::string& word, const std::vector<std::string>& names);

// The range of a real option: lo < v (lo <= v with lo_in) and v <= hi. The
// default admits every finite number.
struct args_span {
  double lo = -std::numeric_limits<double>::max();
  double hi = std::numeric_limits<double>::max();
  bool lo_in = true;
  bool bounded() const { return lo > -std::numeric_limits<double>::max() || hi < std::numeric_limits<double>::max(); }
};

// Options whose text is checked before it is stored; a value out of range is
// a usage error that names the range ("--depth needs a whole number from 0
// to 12, not '99'"). `unit` words the number ("light years", "pixels").
CLI::Option* args_add_whole(CLI::App* app, const std::string& name, std::function<void(int64_t)> store,
                            int64_t lo, int64_t hi, const std::string& unit, const std::string& help);
template <class T>
CLI::Option* args_add_whole(CLI::App* app, const std::string& name, T* var, int64_t lo, int64_t hi,
                            const std::string& unit, const std::string& help) {
  return args_add_whole(app, name, [var](int64_t v) { *var = static_cast<T>(v); }, lo, hi, unit, help);
}
CLI::Option* args_add_real(CLI::App* app, const std::string& name, std::function<void(double)> store,
                           args_span span, const std::string& unit, const std::string& help);
inline CLI::Option* args_add_real(CLI::App* app, const std::string& name, double* var, args_span span,
                                  const std::string& unit, const std::string& help) {
  return args_add_real(app, name, [var](double v) { *var = v; }, span, unit, help);
}
inline CLI::Option* args_add_real(CLI::App* app, const std::string& name, std::optional<double>* var,
                                  args_span span, const std::string& unit, const std::string& help) {
  return args_add_real(app, name, [var](double v) { *var = v; }, span, unit, help);
}
CLI::Option* args_add_size(CLI::App* app, const std::string& name, int32_t* width, int32_t* height,
                           int32_t lo, int32_t hi, const std::string& help);
// One of `names` (exactly as written); `store` gets the name.
CLI::Option* args_add_choice(CLI::App* app, const std::string& name, std::function<void(const std::string&)> store,
                             const std::vector<std::string>& names, const std::string& help);
// A value that `accept` takes (true) or refuses (false); refused, the message
// is "NAME needs WANT, not 'TEXT'" with the nearest of `names` when one is near.
CLI::Option* args_add_checked(CLI::App* app, const std::string& name, std::function<bool(const std::string&)> accept,
                              const std::string& want, const std::vector<std::string>& names,
                              const std::string& help);

// The deepest command that parsing reached below `root`, as words ("map
// sector"); "" for the root itself.
std::string args_command_path(const CLI::App& root);
// What was wrong with the command line, in one line without the program's
// name: an unknown command or option with the nearest valid one, a missing
// argument, a value out of range.
std::string args_problem(const CLI::App& root, const CLI::ParseError& error);
// Text as a message quotes it: cut after 80 characters (never inside a
// UTF-8 sequence) and marked "..." when cut; control bytes shown as \xNN.
std::string args_echo(const std::string& text);
