// serve/serve_params.h - the parameters of a request read and checked: each
// reader answers the value, or nothing for a text that is not one (the
// handler then answers 400 naming the parameter and its range).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// The known name nearest to `name` (fewest edits of one character, the first
// of equals), for "did you mean"; "" when `known` is empty.
std::string param_nearest(const std::string& name, const std::vector<std::string>& known);
// A text percent-encoded for a URL path segment or query value: letters,
// digits and "-._~" as they are, every other byte as %XX.
std::string param_url_encode(const std::string& text);
// The query of `params` in one form: names in byte order, values encoded
// ("" when there are none, else "?a=1&b=2").
std::string param_query(const std::multimap<std::string, std::string>& params);
