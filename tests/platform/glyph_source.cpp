#include "platform/font/glyph_source.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font/pattern_glyph_source.h"

namespace {

const uint8_t* B(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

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

}  // namespace
