// System codes: packing, unpacking, a node's code, reading a full code.
#include <gtest/gtest.h>

#include "universe/codes.h"
#include "universe/records.h"

namespace {

// A universe of `galcnt` galaxies with galaxy `cur` selected.
struct test_universe {
  univ_rec u;
  explicit test_universe(int32_t cur = 0) {
    u.galcnt = 1200;
    u.gals.resize(1200);
    for (int32_t i = 0; i < 1200; ++i) u.gals[i].idx = i;
    u.curgal = &u.gals[cur];
  }
};

}  // namespace

TEST(Codes, PackAndUnpackTheDocumentedExamples) {
  EXPECT_EQ(code_pack("0"), "B0");
  EXPECT_EQ(code_pack("02"), "2");
  EXPECT_EQ(code_pack("075"), "7Be");
  EXPECT_EQ(code_unpack("B0"), "0");
  EXPECT_EQ(code_unpack("Ad"), "77");
  EXPECT_EQ(code_unpack("Z"), "12");
}

TEST(Codes, ExampleCodesUnpackToTheirPaths) {
  struct {
    const char* packed;
    const char* path;
  } cases[] = {
      {"2Abcqc3BO", "0275466446033"},
      {"2AbcqdZBG", "0275466447122"},
      {"2AbcqYdBu", "0275466442477"},
      {"2AbcqYdBW", "0275466442474"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(code_unpack(c.packed), c.path) << c.packed;
    EXPECT_EQ(code_pack(c.path), c.packed) << c.path;
  }
}

TEST(Codes, UnpackUndoesPackForEveryShortPath) {
  // Every digit text of length 1 .. 5 (all 64 symbols and both parities).
  for (int32_t len = 1; len <= 5; ++len) {
    int32_t count = 1;
    for (int32_t i = 0; i < len; ++i) count *= 8;
    for (int32_t v = 0; v < count; ++v) {
      std::string d;
      for (int32_t i = 0, x = v; i < len; ++i, x /= 8) d.insert(d.begin(), char('0' + x % 8));
      const std::string p = code_pack(d);
      ASSERT_EQ(code_unpack(p), d) << d << " packed " << p;
      ASSERT_EQ(p.find('x'), std::string::npos);
    }
  }
}

TEST(Codes, NonSymbolsRepeatThePreviousValue) {
  struct {
    const char* packed;
    const char* digits;
  } cases[] = {
      {"", ""},
      {"!", "00"},      // nothing before: value 0
      {"Z!", "1212"},   // repeats "Z"
      {"ZB", "121"},    // "B" at the end: the first digit of the repeated value
      {"ZA", "1212"},   // "A" at the end: no symbol
      {"ZAx", "1212"},  // "Ax" is no symbol
      {"BAd", "7"},     // "B" before a two-letter symbol
      {"BB", "0"},      // "B" then a non-symbol
      {"x", "00"},
      {"\xff\x80", "0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(code_unpack(c.packed), c.digits) << c.packed;
}

TEST(Codes, NodeCodeFollowsTheOctantsFromTheRoot) {
  qtrnode root, a, b;
  root.sub[6].reset(&a);
  a.parent = &root;
  a.sub[1].reset(&b);
  b.parent = &a;
  EXPECT_EQ(qtr_code(&a), "6");     // path "06"
  EXPECT_EQ(qtr_code(&b), "6B8");   // path "061": "06", then "B" and the symbol of 8
  a.sub[1].release();
  root.sub[6].release();
}

TEST(Codes, ParseReadsPrefixLetterAndAtForm) {
  test_universe t(3);
  code_parts p;
  ASSERT_TRUE(code_parse(t.u, "2Abcqc3BOx42", &p));
  EXPECT_EQ(p.gal, 3);
  EXPECT_EQ(p.letter, -1);
  EXPECT_EQ(p.at, -1);
  EXPECT_EQ(p.code, "2Abcqc3BOx42");

  ASSERT_TRUE(code_parse(t.u, "#0*2Abcqc3BOx42c", &p));
  EXPECT_EQ(p.gal, 0);
  EXPECT_EQ(p.letter, 2);
  EXPECT_EQ(p.code, "2Abcqc3BOx42");

  ASSERT_TRUE(code_parse(t.u, "@12", &p));
  EXPECT_EQ(p.at, 12);
  EXPECT_EQ(p.code, "");

  // A letter that is part of a mistyped path is dropped all the same.
  ASSERT_TRUE(code_parse(t.u, "2Abcqc3BOz", &p));
  EXPECT_EQ(p.letter, 25);
  EXPECT_EQ(p.code, "2Abcqc3BO");

  // A leading blank is no "@" or "#": the text is read with it.
  ASSERT_TRUE(code_parse(t.u, " #0*B0x1", &p));
  EXPECT_EQ(p.gal, 3);
  EXPECT_EQ(p.code, " #0*B0x1");
}

TEST(Codes, ParseFailures) {
  test_universe t;
  const char* failing[] = {"", "   ", "\t\n", "#", "#0", "#0B0x1", "#-1*B0x0", "#1200*B0x0",
                           "#99999*B0x0"};
  code_parts p;
  for (const char* text : failing) EXPECT_FALSE(code_parse(t.u, text, &p)) << '"' << text << '"';
  // Without a current galaxy the number is -1.
  univ_rec none;
  ASSERT_TRUE(code_parse(none, "B0x0", &p));
  EXPECT_EQ(p.gal, -1);
}
