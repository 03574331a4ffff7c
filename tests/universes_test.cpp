// Two universes side by side: each kesh-cli command builds its own universe,
// so two threads at once must give what one thread gives one after the other,
// whatever order each thread asks its codes in (and so makes its sectors in).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/cli.h"

namespace {

const std::vector<std::string> codes = {
    "2Abcqc3BOx42", "2AbcqYdBux49", "2AbcqdZBGx27", "2Abcqc3BOx12", "2AbcqYdBWx14", "B0x3",
};

// The system page and the fact pages of every code, in the order given.
std::vector<std::string> answers(const std::vector<std::string>& order) {
  std::vector<std::string> out;
  for (const std::string& code : order) {
    std::ostringstream o, e;
    int rc = cli_system(o, e, code, true);
    rc = rc * 10 + cli_bodies(o, e, code);
    out.push_back(code + " " + std::to_string(rc) + "\n" + o.str() + e.str());
  }
  return out;
}

}  // namespace

TEST(Universes, TwoMadeInTwoThreadsAtOnceMatchOneAfterTheOther) {
  const std::vector<std::string> want = answers(codes);
  std::vector<std::string> backward(codes.rbegin(), codes.rend());
  std::vector<std::string> got_a, got_b;
  std::thread a([&] { got_a = answers(codes); });
  std::thread b([&] { got_b = answers(backward); });
  a.join();
  b.join();
  ASSERT_EQ(got_a.size(), want.size());
  ASSERT_EQ(got_b.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got_a[i], want[i]) << codes[i];
    EXPECT_EQ(got_b[want.size() - 1 - i], want[i]) << codes[i];
  }
}
