// serve/serve_params.h - the parameters of a request read and checked: each
// reader answers the value, or nothing for a text that is not one (the
// handler then answers 400 naming the parameter and its range).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

constexpr size_t serve_max_text = 256;  // bytes of a code, node or query

// True for text that is valid UTF-8, has no control characters and is at
// most serve_max_text bytes: the only texts looked up or echoed.
bool param_text_ok(const std::string& text);
// A finite real ("10", "2.5", "1e1"); nothing for "", "nan", "inf", "1e999", "5ly".
std::optional<double> param_finite(const std::string& text);
// A whole number in lo .. hi written in decimal digits (an optional "-").
std::optional<int64_t> param_whole(const std::string& text, int64_t lo, int64_t hi);
// "true" or "false".
std::optional<bool> param_switch(const std::string& text);
