// System lookup: codes to systems in galaxy 0 of universe 5, and bad codes.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "galaxy/lookup.h"
#include "tests/galaxy_fixture.h"
#include "universe/records.h"
#include "galaxy/setup.h"

TEST(Lookup, RootCodes) {
  galaxy0 t;
  const qtrnode* root = t.g->root.get();
  EXPECT_EQ(t.find("B0x0"), root->sys[0].sys);
  EXPECT_EQ(t.find("B0x0")->name, "B0x0");
  EXPECT_EQ(t.find("B0x" + std::to_string(root->syscnt - 1)), root->sys[root->syscnt - 1].sys);
  EXPECT_EQ(t.find("B0x" + std::to_string(root->syscnt)), nullptr);
  EXPECT_EQ(t.find("x0"), nullptr);
  EXPECT_EQ(t.find("B0x-1"), nullptr);
  EXPECT_EQ(sys_find(t.u, "B0x0", nullptr), nullptr);
}

TEST(Lookup, DefaultCodeInAllItsForms) {
  galaxy0 t;
  sysrec* s = t.find("2Abcqc3BOx42");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "2Abcqc3BOx42");
  EXPECT_EQ(s->node->lv, 12);
  EXPECT_EQ(s->node->size, 2 * t.g->radius / 4096);
  EXPECT_EQ(t.find("2Abcqc3BOx42b"), s);       // body letter dropped
  EXPECT_EQ(t.find("#0*2Abcqc3BOx42"), s);     // galaxy 0 prefix
  EXPECT_EQ(t.find("#0*2Abcqc3BOx42z"), s);
  EXPECT_EQ(t.find("#1*2Abcqc3BOx42"), nullptr);  // not the galaxy passed
  EXPECT_EQ(t.find("@42"), nullptr);
}

// An index or galaxy number past 32 bits names nothing; it would wrap round
// to a small number and name another system.
TEST(Lookup, NumbersPastThirtyTwoBitsNameNothing) {
  galaxy0 t;
  ASSERT_NE(t.find("2Abcqc3BOx42"), nullptr);
  for (const char* code : {"2Abcqc3BOx4294967338", "2Abcqc3BOx18446744073709551658",
                           "2Abcqc3BOx-4294967254", "2Abcqc3BOx2147483648",
                           "#4294967296*2Abcqc3BOx42", "#18446744073709551616*2Abcqc3BOx42"})
    EXPECT_EQ(t.find(code), nullptr) << code;
  EXPECT_EQ(t.find("2Abcqc3BOx00000000000000000042"), t.find("2Abcqc3BOx42"));
}

TEST(Lookup, SecondLookupSplitsNothingAndFindsTheSameSystem) {
  galaxy0 t;
  sysrec* first = t.find("2AbcqYdBux39");
  ASSERT_NE(first, nullptr);
  const int32_t leaves = t.g->leafcnt, systems = t.g->totsys;
  EXPECT_EQ(t.find("2AbcqYdBux39"), first);
  EXPECT_EQ(t.g->leafcnt, leaves);
  EXPECT_EQ(t.g->totsys, systems);
}

TEST(Lookup, OneSystemUnderEveryNodeThatListsIt) {
  galaxy0 t;
  // The first entry of the default code's node is inherited from an ancestor.
  const qtrnode* node = t.find("2Abcqc3BOx0")->node;
  sysrec* deep = t.find("2Abcqc3BOx0");
  sysrec* own = t.find(deep->name);
  EXPECT_EQ(own, deep);
  EXPECT_NE(deep->name, "2Abcqc3BOx0");
  EXPECT_NE(node->name, "2Abcqc3BO");
  // Every entry of the level-12 node is found again under its own name.
  for (int32_t i = 0; i < 54; ++i) {
    sysrec* s = t.find("2Abcqc3BOx" + std::to_string(i));
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(t.find(s->name), s) << i;
  }
  EXPECT_EQ(t.find("2Abcqc3BOx54"), nullptr);
}

TEST(Lookup, AnyTextGivesASystemOrNone) {
  galaxy0 t;
  const std::string none[] = {
      "", " ", "\t", "@", "@12", "#", "#0", "#0B0x0", "#-1*B0x0", "#1200*B0x0",
      "#99999999999999999999*B0x0", "x", "x12", "B0x-5", "B0", "2Abcqc3BO",
      "2Abcqc3BOOx1",             // 13 levels: deeper than the galaxy allows
  };
  for (const std::string& code : none) EXPECT_EQ(t.find(code), nullptr) << '"' << code << '"';
  // Texts that read as some path: a system or none, never a crash.
  const std::string odd[] = {"A", "B", "Ax0", "Bx0", "0Bx0", "B0x", "B0x1a", "\xff\xfex1",
                             "!!!x3", std::string(5000, 'Z') + "x1", "AAAAx2", " B0x0",
                             "B0x0 ", "2AbcqYdBux39q", std::string("B0\0x0", 5),
                             "2Abcqc3BOx99999999999", "2Abcqc3BOx4294967338",
                             "#0*", "#0*x", "#0*a"};
  for (const std::string& code : odd) {
    sysrec* s = t.find(code);
    if (s) {
      EXPECT_FALSE(s->name.empty());
    }
  }
}

TEST(Lookup, OrderOfLookupsDoesNotChangeTheSystems) {
  const std::string codes[] = {"2Abcqc3BOx42", "2AbcqdZBGx14", "2AbcqYdBux39", "2AbcqYdBWx22",
                               "B0x17", "0x3"};
  galaxy0 a, b;
  std::vector<sysrec*> forward, backward;
  for (const std::string& c : codes) forward.push_back(a.find(c));
  for (auto it = std::rbegin(codes); it != std::rend(codes); ++it)
    backward.insert(backward.begin(), b.find(*it));
  for (size_t i = 0; i < forward.size(); ++i) {
    ASSERT_NE(forward[i], nullptr) << codes[i];
    ASSERT_NE(backward[i], nullptr) << codes[i];
    EXPECT_EQ(forward[i]->id, backward[i]->id) << codes[i];
    EXPECT_EQ(forward[i]->name, backward[i]->name) << codes[i];
    EXPECT_EQ(forward[i]->pos.x, backward[i]->pos.x) << codes[i];
    EXPECT_EQ(forward[i]->star.lifecls, backward[i]->star.lifecls) << codes[i];
  }
}

// The code the lookup reads out of a text, written as kesh writes codes; a
// text that reads as another system code finds the same system as that code.
TEST(Lookup, CodesAsRead) {
  galaxy0 t;
  struct {
    const char* text;
    const char* written;  // nullptr: no system code is read
  } cases[] = {
      {"2Abcqc3BOx42", "2Abcqc3BOx42"},
      {"2Abcqc3BOx42c", "2Abcqc3BOx42c"},        // a body letter is part of a code
      {"#0*2Abcqc3BOx42", "#0*2Abcqc3BOx42"},
      {"#00*2Abcqc3BOx42", "#0*2Abcqc3BOx42"},
      {"2Abcqc3BOx0x2A", "2Abcqc3BOx42"},        // a hexadecimal index
      {"2Abcqc3BOx$2A", "2Abcqc3BOx42"},
      {"2Abcqc3BOx042", "2Abcqc3BOx42"},
      {"2Abcqc3BOx42foo", "2Abcqc3BOx42o"},      // "o" is the body letter, "f" ends the number
      {"2Abcqc3BOx42.5", "2Abcqc3BOx42"},
      {"2Abcqc3BOx42kk", "2Abcqc3BOx42k"},
      {"2Abcqc3BOx4 2", "2Abcqc3BOx4"},
      {"2Abcqc3BOx42 ", "2Abcqc3BOx42"},
      {"2Abcqc3BOx+42", "2Abcqc3BOx42"},
      {"7bcqc3BOx42", "7bcqc3BOx42"},
      {"B0x3", "B0x3"},
      {"2Abcqc3BOx-1", nullptr},
      {"2Abcqc3BOx99999999999", nullptr},
      {"x42", nullptr},
      {"@12", nullptr},
      {"   ", nullptr},
      {"#1200*2Abcqc3BOx42", nullptr},
  };
  for (const auto& c : cases) {
    std::string written;
    const bool read = sys_code_as_read(t.u, c.text, &written);
    ASSERT_EQ(read, c.written != nullptr) << c.text;
    if (!read) continue;
    EXPECT_EQ(written, c.written) << c.text;
    EXPECT_EQ(t.find(c.text), t.find(written)) << c.text << " and " << written;
  }
}
