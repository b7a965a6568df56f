#include "platform/font/glyph_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage/code_page.h"
#include "platform/font/pattern_glyph_source.h"

namespace {

const uint8_t* B(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

uint16_t Columns(const platform::GlyphMask& m) {
  uint16_t all = 0;
  for (uint16_t r : m.rows) all |= r;
  return all;
}

int RightmostInk(const platform::GlyphMask& m) {
  int right = -1;
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c)
      if (m.Ink(c, r) && c > right) right = c;
  return right;
}

struct CountingSource : platform::GlyphSource {
  int calls = 0;
  platform::GlyphMask Render(const uint8_t* bytes, size_t count, int, platform::GlyphFace) override {
    ++calls;
    platform::GlyphMask m;
    m.Set(static_cast<int>(count), bytes[0] % 12);
    return m;
  }
};

TEST(GlyphCache, KeepsGlyphsByCodePageFaceAndCharacter) {
  auto owned = std::make_unique<CountingSource>();
  CountingSource* source = owned.get();
  platform::GlyphCache cache(std::move(owned));
  const platform::GlyphMask& a = cache.Get(B("\xB0\xA1"), 2, 936, platform::GlyphFace::Gothic);
  cache.Get(B("\xB0\xA1"), 2, 936, platform::GlyphFace::Gothic);
  EXPECT_EQ(source->calls, 1);
  cache.Get(B("\xB0\xA1"), 2, 936, platform::GlyphFace::Mincho);
  cache.Get(B("\xB0\xA1"), 2, 932, platform::GlyphFace::Gothic);
  cache.Get(B("\xB0"), 1, 936, platform::GlyphFace::Gothic);  // one byte is not the pair
  cache.Get(B("\xB0\xA2"), 2, 936, platform::GlyphFace::Gothic);
  EXPECT_EQ(source->calls, 5);
  EXPECT_EQ(cache.Size(), 5u);
  EXPECT_TRUE(a.Ink(2, 0xB0 % 12));  // references stay valid as the cache grows
}

TEST(PatternGlyphs, FixedShapes) {
  auto source = platform::CreatePatternGlyphSource();
  EXPECT_TRUE(source->Render(B(" "), 1, 936, platform::GlyphFace::Gothic).Empty());
  EXPECT_TRUE(source->Render(B("\x05"), 1, 936, platform::GlyphFace::Gothic).Empty());
  const platform::GlyphMask a = source->Render(B("A"), 1, 936, platform::GlyphFace::Gothic);
  EXPECT_TRUE(a.Ink(0, 1) && a.Ink(4, 9) && !a.Ink(0, 0));
  EXPECT_LE(RightmostInk(a), 4);
  EXPECT_NE(a, source->Render(B("B"), 1, 936, platform::GlyphFace::Gothic));
  EXPECT_NE(a, source->Render(B("A"), 1, 936, platform::GlyphFace::Mincho));
  const platform::GlyphMask wide = source->Render(B("\xB0\xA1"), 2, 936, platform::GlyphFace::Gothic);
  EXPECT_EQ(RightmostInk(wide), 10);
  EXPECT_TRUE(source->Render(B("\x81\x20"), 2, 936, platform::GlyphFace::Gothic).Empty());
}

// The installed fonts: these tests skip where none is found.
class FontGlyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (platform::FontFamilyFor(936, platform::GlyphFace::Gothic).empty())
      GTEST_SKIP() << "no CJK font installed";
    source_ = platform::CreateFontGlyphSource();
  }
  std::unique_ptr<platform::GlyphSource> source_;
};

TEST_F(FontGlyphs, HalfAndFullWidthCharacters) {
  for (auto face : {platform::GlyphFace::Gothic, platform::GlyphFace::Mincho}) {
    // Every printable single byte keeps to its 6-pixel cell.
    for (int b = 0x21; b < 0x7F; ++b) {
      const uint8_t byte = static_cast<uint8_t>(b);
      const platform::GlyphMask m = source_->Render(&byte, 1, 936, face);
      EXPECT_FALSE(m.Empty()) << char(b);
      EXPECT_LE(RightmostInk(m), 5) << char(b);
    }
    const platform::GlyphMask ah = source_->Render(B("\xB0\xA1"), 2, 936, face);  // 啊
    EXPECT_GT(RightmostInk(ah), 6);
    EXPECT_TRUE(source_->Render(B(" "), 1, 936, face).Empty());
    EXPECT_TRUE(source_->Render(B("\x81\x20"), 2, 936, face).Empty());
  }
  // Shift-JIS text through the same faces.
  EXPECT_GT(RightmostInk(source_->Render(B("\x88\x9F"), 2, 932, platform::GlyphFace::Gothic)), 6);
}

TEST_F(FontGlyphs, CommonTextSitsInTheCell) {
  // Ink reaches neither above row 0 nor below row 11, and letters with
  // descenders use the lower rows.
  const platform::GlyphMask g = source_->Render(B("g"), 1, 936, platform::GlyphFace::Gothic);
  const platform::GlyphMask t = source_->Render(B("T"), 1, 936, platform::GlyphFace::Gothic);
  int gLow = -1, tLow = -1;
  for (int r = 0; r < 12; ++r) {
    if (g.rows[static_cast<size_t>(r)]) gLow = r;
    if (t.rows[static_cast<size_t>(r)]) tLow = r;
  }
  EXPECT_GT(gLow, tLow);
  EXPECT_GE(tLow, 7);
}

TEST_F(FontGlyphs, SingleBytesStandCentredInTheirCells) {
  // As in a fixed-pitch face: in the 6-pixel cell the free columns left and
  // right of a character's ink differ by one at most.
  for (int cp : {936, 932})
    for (auto face : {platform::GlyphFace::Gothic, platform::GlyphFace::Mincho}) {
      std::string offCentre;
      for (int b = 0x21; b < 0x7F; ++b) {
        const uint8_t byte = static_cast<uint8_t>(b);
        const uint16_t cols = Columns(source_->Render(&byte, 1, cp, face));
        int left = 0, right = 11;
        while (left < 12 && !((cols >> left) & 1)) ++left;
        while (right >= 0 && !((cols >> right) & 1)) --right;
        if (cols == 0 || right > 5 || std::abs(left - (5 - right)) > 1) offCentre += char(b);
      }
      EXPECT_EQ(offCentre, "") << "code page " << cp << ", face " << int(face);
    }
}

TEST_F(FontGlyphs, ACharacterTheFaceLacksComesFromAnotherFace) {
  struct Case {
    const char* bytes;
    size_t count;
    int codePage;
    platform::GlyphFace face;
  };
  const std::vector<Case> cases = {
      {"\xB1", 1, 932, platform::GlyphFace::Gothic},      // half-width katakana a
      {"\xDD", 1, 932, platform::GlyphFace::Mincho},      // half-width katakana n
      {"\xA1", 1, 932, platform::GlyphFace::Gothic},      // half-width full stop
      {"\x85\x4F", 2, 936, platform::GlyphFace::Mincho},  // a GBK ideograph rare in serif faces
  };
  for (const Case& c : cases) {
    const uint8_t* bytes = B(c.bytes);
    if (!platform::InstalledFontsHave(platform::CharToUnicode(bytes, c.count, c.codePage))) continue;
    const platform::GlyphMask m = source_->Render(bytes, c.count, c.codePage, c.face);
    EXPECT_FALSE(m.Empty()) << c.codePage << " " << int(c.face) << " " << c.count;
    if (c.count == 1) EXPECT_LE(RightmostInk(m), 5);
  }
  // Every half-width katakana of Shift-JIS, where a face has them.
  if (platform::InstalledFontsHave(0xFF71))
    for (int b = 0xA1; b <= 0xDF; ++b) {
      const uint8_t byte = static_cast<uint8_t>(b);
      EXPECT_FALSE(source_->Render(&byte, 1, 932, platform::GlyphFace::Gothic).Empty()) << b;
    }
}

TEST_F(FontGlyphs, TheMinchoKindDrawsAFaceOfItsOwn) {
  for (int cp : {936, 932}) {
    if (platform::FontFamilyFor(cp, platform::GlyphFace::Mincho) ==
        platform::FontFamilyFor(cp, platform::GlyphFace::Gothic))
      continue;  // one face for both: nothing else installed
    int same = 0;
    for (int b = 0x21; b < 0x7F; ++b) {
      const uint8_t byte = static_cast<uint8_t>(b);
      same += source_->Render(&byte, 1, cp, platform::GlyphFace::Gothic) ==
              source_->Render(&byte, 1, cp, platform::GlyphFace::Mincho);
    }
    EXPECT_LT(same, 47) << "code page " << cp << ": of 94 letters the same";
    // 国 and 語
    const char* ideograph = cp == 936 ? "\xB9\xFA" : "\x8C\xEA";
    EXPECT_NE(source_->Render(B(ideograph), 2, cp, platform::GlyphFace::Gothic),
              source_->Render(B(ideograph), 2, cp, platform::GlyphFace::Mincho))
        << cp;
  }
}

}  // namespace
