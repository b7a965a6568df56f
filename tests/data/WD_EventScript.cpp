/*
 * Checks the event script at three levels: single lines with their argument accessors, the list
 * that encodes and decodes a block of lines, and a page that keeps the block next to its size.
 * Line and Decoded build the inputs. Numbers are stored in groups of 7 bits, highest first, with
 * the top bit set on every byte but the last. Damaged blocks must raise a read error, and a wrong
 * size must not lead past the block.
 */
#include "data/WD_EventScript.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TWukEventScriptLine Line(int32_t code, int32_t indent, std::string text, std::vector<int32_t> args) {
  TWukEventScriptLine l;
  l.Code = code;
  l.Indent = indent;
  l.Text = std::move(text);
  l.Args = std::move(args);
  return l;
}

TWukEventScriptList Decoded(const Bytes& b) {
  TWukEventScriptList s;
  s.Decode(b.data(), static_cast<int64_t>(b.size()));
  return s;
}

TEST(EventScript, EndLineAndEmptyBlock) {
  TWukEventScriptList s = Decoded({0, 0, 0, 0});
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.LineAt(0).Code, 0);
  EXPECT_EQ(s.LineAt(0).Indent, 0);
  EXPECT_EQ(s.LineAt(0).Text, "");
  EXPECT_EQ(s.LineAt(0).ArgCount(), 0);
  EXPECT_EQ(Decoded({}).Count(), 0);
}

TEST(EventScript, EncodesEveryArgumentForm) {
  TWukEventScriptList s;
  s.Add(Line(10110, 2, "abc", {1, -1}));
  // The arguments sit where the encoded length changes: 127 is the last value in one byte, 128 the
  // first in two and 16384 the first in three. The largest and smallest 32-bit values take five.
  s.Add(Line(300, 0, "", {0, 127, 128, 16384, 2147483647, static_cast<int32_t>(0x80000000)}));
  s.Add(Line(0, 0, "", {}));
  // Code 10110 is 78 * 128 + 126, so it becomes 0xCE (78 with the top bit set) and 0x7E. The
  // argument -1 is written as its unsigned 32-bit pattern in five bytes.
  const Bytes expected = {0xCE, 0x7E, 0x02, 0x03, 'a',  'b',  'c',  0x02, 0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F,
                          0x82, 0x2C, 0x00, 0x00, 0x06, 0x00, 0x7F, 0x81, 0x00, 0x81, 0x80, 0x00, 0x87, 0xFF,
                          0xFF, 0xFF, 0x7F, 0x88, 0x80, 0x80, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00};
  Bytes enc = s.Encode();
  EXPECT_EQ(enc, expected);
  TWukEventScriptList back = Decoded(enc);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.LineAt(0).Text, "abc");
  EXPECT_EQ(back.LineAt(0).Indent, 2);
  EXPECT_EQ(back.LineAt(1).Args, s.LineAt(1).Args);
  EXPECT_EQ(back.Encode(), enc);
}

TEST(EventScript, ArgumentAccessorsStayInsideTheArguments) {
  TWukEventScriptLine l = Line(1, 0, "", {4, 5, 6});
  EXPECT_EQ(l.Arg(2), 6);
  // Index 3 equals the count and is the first one outside; reading there gives 0 instead of an
  // error.
  for (int32_t i : {3, 5, -1, 2147483647}) EXPECT_EQ(l.Arg(i), 0) << i;
  // Writes outside the arguments are ignored and do not extend the list. Only SetArgCount changes
  // its length, filling new places with 0.
  l.SetArg(3, 9);
  l.SetArg(-1, 9);
  EXPECT_EQ(l.Args, (std::vector<int32_t>{4, 5, 6}));
  l.SetArg(0, 9);
  EXPECT_EQ(l.Arg(0), 9);
  l.SetArgCount(5);
  EXPECT_EQ(l.Arg(4), 0);
  // A negative count is taken as 0 and empties the list.
  l.SetArgCount(-2);
  EXPECT_EQ(l.ArgCount(), 0);
}

TEST(EventScript, DamagedBlocksRaiseReadError) {
  // Five-byte numbers give the extreme lengths: 0x87 0xFF 0xFF 0xFF 0x7F is 2147483647 and 0x8F
  // 0xFF 0xFF 0xFF 0x7F is -1. Both must be refused, since only a few bytes, or none, follow them.
  struct Case {
    const char* what;
    Bytes in;
  } cases[] = {
      {"cut after the code", {0x01}},
      {"cut inside the text", {0x01, 0x00, 0x03, 'a'}},
      {"cut before the arguments", {0x01, 0x00, 0x00, 0x02, 0x05}},
      {"argument count far beyond the block", {0x01, 0x00, 0x00, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}},
      {"negative argument count", {0x01, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"negative text length", {0x01, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(Decoded(c.in), EReadError);
  }
}

TEST(EventScript, DeepCopyIsIndependent) {
  TWukEventScriptList a;
  a.Add(Line(101, 1, "hi", {7}));
  a.Add(Line(0, 0, "", {}));
  TWukEventScriptList b;
  // The target starts with a line of its own, so Assign must replace the contents and not append
  // to them.
  b.Add(Line(5, 5, "old", {}));
  b.Assign(a);
  EXPECT_EQ(b.Encode(), a.Encode());
  a.LineAt(0).SetArg(0, 99);
  a.LineAt(0).Text = "changed";
  EXPECT_EQ(b.LineAt(0).Arg(0), 7);
  EXPECT_EQ(b.LineAt(0).Text, "hi");
  EXPECT_THROW(b.LineAt(2), EListError);
}

// A script page with the chunk IDs of a map event page.
class TPage : public TWukBaseEventPageItem {
 public:
  // Clear runs here because virtual calls reach this class's DescribeField only once the base
  // constructor has finished.
  explicit TPage(int32_t ID) : TWukBaseEventPageItem(ID) { Clear(); }
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool) override {
    switch (ID) {
      case 51:
        DefineInteger(Desc, ScriptSize, 4);
        break;
      case 52:
        // The block's length is tied to ScriptSize, which chunk 51 fills first because its ID is
        // lower.
        DefineBlock(Desc, ScriptData, ScriptSize);
        break;
    }
  }
};

TEST(ScriptPage, NewPageHoldsTheEndLineAndWritesOnlyTheBlock) {
  TPage p(1);
  ASSERT_EQ(p.Script.Count(), 1);
  EXPECT_EQ(p.Script.LineAt(0).Code, 0);
  // 0x34 is chunk 52 with its four-byte end line. Chunk 51 is absent because the size equals its
  // default 4.
  EXPECT_EQ(p.SaveToBytes(), (Bytes{0x34, 0x04, 0, 0, 0, 0, 0x00}));
}

TEST(ScriptPage, SaveEncodesAndLoadDecodes) {
  TPage p(1);
  p.Script.Clear();
  p.Script.Add(Line(10110, 0, "Hi", {}));
  p.Script.Add(Line(0, 0, "", {}));
  Bytes saved = p.SaveToBytes();
  EXPECT_EQ(p.ScriptSize, 11);
  EXPECT_EQ(saved,
            (Bytes{0x33, 0x01, 0x0B, 0x34, 0x0B, 0xCE, 0x7E, 0x00, 0x02, 'H', 'i', 0x00, 0, 0, 0, 0, 0x00}));
  TPage q(2);
  q.LoadFromBytes(saved);
  ASSERT_EQ(q.Script.Count(), 2);
  EXPECT_EQ(q.Script.LineAt(0).Text, "Hi");
  TPage r(3);
  r.Assign(q);
  // Pages 1, 2 and 3 save the same bytes, so a page's own ID is not part of its record.
  EXPECT_EQ(r.SaveToBytes(), saved);
}

TEST(ScriptPage, SizeAndBlockThatDisagreeNeverReadPastTheBlock) {
  // Size 10 with a 4-byte block: the 4 bytes decode.
  TPage p(1);
  p.LoadFromBytes({0x33, 0x01, 0x0A, 0x34, 0x04, 0, 0, 0, 0, 0x00});
  EXPECT_EQ(p.Script.Count(), 1);
  // Size 2 with a 4-byte block: only 2 bytes, which cut a line short.
  EXPECT_THROW(p.LoadFromBytes({0x33, 0x01, 0x02, 0x34, 0x04, 0, 0, 0, 0, 0x00}), EReadError);
  // A negative size decodes nothing.
  p.LoadFromBytes({0x33, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x34, 0x04, 0, 0, 0, 0, 0x00});
  EXPECT_EQ(p.Script.Count(), 0);
}

}  // namespace
