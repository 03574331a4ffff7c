// The front's reading of request heads: whole, partial or refused, and the
// queue each goes to.
#include <gtest/gtest.h>

#include <string>

#include "serve/serve_head.h"

namespace {

std::string get(const std::string& target, const std::string& fields = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n";
}

}  // namespace

TEST(ServeHead, RefusalsAndTheirStatuses) {
  struct row {
    std::string head;
    int32_t status;  // 0: whole
  };
  const row rows[] = {
      {get("/healthz"), 0},
      {get("/healthz", "Content-Length: 0\r\n"), 0},
      {get("/healthz", "Content-Length: 5\r\n"), 413},
      {get("/healthz", "content-length : 5\r\n"), 413},  // the name in any case, spaces round it
      {get("/healthz", "Transfer-Encoding: chunked\r\n"), 413},
      {get("/healthz", "Content-Length: 0\r\nContent-Length: 0\r\n"), 400},
      {get("/healthz", "Content-Length: -1\r\n"), 400},
      {get("/healthz", "Content-Length: 1e3\r\n"), 400},
      {"POST /api/v1/route HTTP/1.1\r\nContent-Length: 5\r\n\r\n", 405},
      {"TRACE / HTTP/1.1\r\n\r\n", 405},
      {"PRI * HTTP/2.0\r\n\r\n", 405},
      {"OPTIONS /api/v1/system/x HTTP/1.1\r\n\r\n", 0},
      {"HEAD / HTTP/1.1\r\n\r\n", 0},
      {"G\x01T / HTTP/1.1\r\n\r\n", 400},
      {"nonsense\r\n\r\n", 0},  // httplib answers 400 itself
      {get("/", "Range: bytes=0-1,2-3\r\n"), 416},
      {get("/", "Range: bytes=0-1\r\nRange: bytes=2-3\r\n"), 416},
      {get("/", "Range: bytes=0-1\r\n"), 0},
      {get("/" + std::string(9000, 'a')), 414},
      {get("/", "X-Big: " + std::string(9000, 'b') + "\r\n"), 431},
  };
  for (const row& r : rows) {
    const head_read h = head_parse(r.head);
    if (r.status == 0) {
      EXPECT_EQ(h.end, he_whole) << r.head;
      EXPECT_EQ(h.length, r.head.size()) << r.head;
    } else {
      EXPECT_EQ(h.end, he_refused) << r.head;
      EXPECT_EQ(h.status, r.status) << r.head;
      EXPECT_EQ(h.allow, r.status == 405) << r.head;
    }
  }
}

TEST(ServeHead, PartialHeadsWithinTheLimits) {
  std::string many;
  for (int32_t i = 1; i < head_max_fields; ++i) many += "X-a: b\r\n";  // with Host: the most allowed
  EXPECT_EQ(head_parse(get("/", many)).end, he_whole);
  EXPECT_EQ(head_parse(get("/", many + "X-a: b\r\n")).status, 431);
  // Never whole: refused as soon as it is past a limit, not when it ends.
  const std::string start = "GET / HTTP/1.1\r\n";
  EXPECT_EQ(head_parse(start).end, he_partial);
  EXPECT_EQ(head_parse(start + "X-a: b").end, he_partial);
  EXPECT_EQ(head_parse(start + many + "X-a: b\r\nX-a: b\r\n").status, 431);
  EXPECT_EQ(head_parse(start + "X-a: " + std::string(9000, 'b')).status, 431);
  EXPECT_EQ(head_parse("GET /" + std::string(9000, 'a')).status, 414);
  std::string big = start;
  while (big.size() <= head_max_bytes) big += "X-a: " + std::string(8000, 'b') + "\r\n";
  EXPECT_EQ(head_parse(big).status, 431);
  EXPECT_EQ(head_parse(big + "\r\n").status, 431);  // the same head whole, as one read may bring it
  // What follows a whole head (a pipelined request) is not its.
  const std::string two = get("/healthz") + get("/readyz");
  EXPECT_EQ(head_parse(two).length, get("/healthz").size());
}

TEST(ServeHead, LongWorkAndRangesOnTheApi) {
  struct row {
    std::string target;
    bool long_work;
  };
  const row rows[] = {
      {"/api/v1/system/2Abcqc3BOx42", false},
      {"/api/v1/route?from=a&to=b&jump=3", true},
      {"/api/v1/map/galaxy.png", true},
      {"/api/v1/nearest/2Abcqc3BOx42", true},
      {"/api/v1/catalogue/2Abc", true},
      {"/api/v1/near/2Abcqc3BOx42?radius=4", false},
      {"/api/v1/near/2Abcqc3BOx42?radius=10", false},
      {"/api/v1/near/2Abcqc3BOx42?habitable=true&radius=10.5", true},
      {"/api/v1/near/2Abcqc3BOx42?radius=%32%30", true},  // "20" encoded
      {"/ap%69/v1/route?from=a", true},
      {"/api/v1/tiles/3/1/1.png", false},
      {"/", false},
  };
  for (const row& r : rows) EXPECT_EQ(head_parse(get(r.target)).long_work, r.long_work) << r.target;
  // One range: dropped on API paths (their answers go out whole), kept on the explorer's files.
  const std::string api = get("/api/v1/system/x", "Range: bytes=0-10\r\n");
  const head_read h = head_parse(api);
  ASSERT_EQ(h.end, he_whole);
  EXPECT_EQ(api.substr(h.drop_at, h.drop_len), "Range: bytes=0-10\r\n");
  EXPECT_EQ(head_parse(get("/", "Range: bytes=0-10\r\n")).drop_len, 0u);
  EXPECT_TRUE(head_parse("GET / HTTP/1.0\r\n\r\n").http10);
}
