// The server's readers of what a request says: the nearest parameter name,
// one canonical query, If-None-Match lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serve/serve_answer.h"
#include "serve/serve_params.h"

// A typed name maps to the closest listed name. "Type" gives "type", so case counts as a
// difference rather than being ignored. For the empty name several names tie, and the one listed
// first wins.
TEST(ServeParams, AMisspeltNameGetsTheNearestKnownOne) {
  const std::vector<std::string> near = {"radius", "star", "offset", "limit", "habitable", "life", "type"};
  struct {
    const char* typed;
    const char* want;
  } cases[] = {
      {"radious", "radius"}, {"raduis", "radius"}, {"lmit", "limit"}, {"ofset", "offset"},
      {"habitible", "habitable"}, {"Type", "type"}, {"stars", "star"}, {"", "star"},  // ties: the first
  };
  for (auto c : cases) EXPECT_EQ(param_nearest(c.typed, near), c.want) << c.typed;
  // With no known names there is nothing to suggest, so the answer is empty.
  EXPECT_EQ(param_nearest("x", {}), "");
  EXPECT_EQ(param_nearest(std::string(100000, 'r'), near).empty(), false);  // long names cost little
}

// Both orders give one string because the parameters come out sorted by name, habitable before
// radius.
TEST(ServeParams, OneQueryWhateverTheOrderAndEncoding) {
  EXPECT_EQ(param_query({}), "");
  EXPECT_EQ(param_query({{"radius", "5"}, {"habitable", "true"}}), "?habitable=true&radius=5");
  EXPECT_EQ(param_query({{"habitable", "true"}, {"radius", "5"}}), "?habitable=true&radius=5");
  // A space becomes %20. The characters &, = and # are escaped so that a value cannot split the
  // query, and each UTF-8 byte (C3, A9) is escaped on its own.
  EXPECT_EQ(param_query({{"kind", "black hole"}, {"q", "a&b=c#\xC3\xA9"}}),
            "?kind=black%20hole&q=a%26b%3Dc%23%C3%A9");
  // Letters, digits and - . _ ~ pass unchanged, while # and * are escaped.
  EXPECT_EQ(param_url_encode("#1*2Abc-x._~"), "%231%2A2Abc-x._~");
}

// A match counts on any listed tag, with spaces round commas allowed, a weak W/ prefix accepted,
// and * taken as matching. An unclosed quote, a bare tag, a suffix after the quote or empty items
// do not match.
TEST(ServeAnswer, IfNoneMatchTakesAListOfTags) {
  const std::string tag = "\"kesh-1-00ff\"";
  struct {
    const char* header;
    bool want;
  } cases[] = {
      {"\"kesh-1-00ff\"", true},
      {"\"a\", \"kesh-1-00ff\"", true},
      {"\"a\",\"kesh-1-00ff\" ,\"b\"", true},
      {"W/\"kesh-1-00ff\"", true},
      {"*", true},
      {"", false},
      {"\"a\", \"b\"", false},
      {"\"kesh-1-00ff", false},
      {"kesh-1-00ff", false},
      {"\"kesh-1-00ff\"-gz", false},
      {",,", false},
  };
  for (auto c : cases) EXPECT_EQ(serve_etag_listed(c.header, tag), c.want) << c.header;
}
