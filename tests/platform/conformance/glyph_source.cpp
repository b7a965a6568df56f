// The glyph sources over both twins: the pattern font of tests and tools and
// the installed fonts through FreeType. Their shapes differ by design; the
// cell, the widths and what is blank are the same contract.
#include "platform/font/glyph_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/font/pattern_glyph_source.h"

namespace {

// Each source type offers the same static Make and Available, which the fixture calls through its
// type parameter, so one set of tests runs on both.
struct PatternGlyphs {
  static std::unique_ptr<platform::GlyphSource> Make() { return platform::CreatePatternGlyphSource(); }
  static bool Available() { return true; }
};
struct FontGlyphs {
  static std::unique_ptr<platform::GlyphSource> Make() { return platform::CreateFontGlyphSource(); }
  // Only code page 936 in Gothic is probed, yet an empty answer skips the Mincho and 932 checks
  // too.
  static bool Available() { return !platform::FontFamilyFor(936, platform::GlyphFace::Gothic).empty(); }
};
struct GlyphNames {
  template <typename T>
  static std::string GetName(int) {
    // Any type other than PatternGlyphs is named "Font", so a third source needs a branch of its
    // own here.
    return std::is_same_v<T, PatternGlyphs> ? "Pattern" : "Font";
  }
};

const uint8_t* B(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// Bit c of a row is column c: a row of 0x21 has ink in columns 0 and 5 and gives 5. A blank mask
// gives -1, which would pass an upper bound, so callers check Empty first.
int RightmostInk(const platform::GlyphMask& m) {
  int right = -1;
  for (uint16_t row : m.rows)
    for (int c = 0; c < platform::kGlyphCell; ++c)
      if ((row >> c) & 1) right = std::max(right, c);
  return right;
}

template <typename Twin>
class GlyphConformance : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp with source still null; the test body does not run then.
    if (!Twin::Available()) GTEST_SKIP() << "no CJK font installed";
    source = Twin::Make();
  }
  std::unique_ptr<platform::GlyphSource> source;
};
using BothSources = ::testing::Types<PatternGlyphs, FontGlyphs>;
TYPED_TEST_SUITE(GlyphConformance, BothSources, GlyphNames);

TYPED_TEST(GlyphConformance, OneByteKeepsToHalfACellTwoBytesUseTheWholeCell) {
  for (auto face : {platform::GlyphFace::Gothic, platform::GlyphFace::Mincho}) {
    for (const char* letter : {"A", "g", "0", "?"}) {
      const platform::GlyphMask m = this->source->Render(B(letter), 1, 936, face);
      EXPECT_FALSE(m.Empty()) << letter;
      EXPECT_LE(RightmostInk(m), 5) << letter;
    }
    EXPECT_GT(RightmostInk(this->source->Render(B("\xB0\xA1"), 2, 936, face)), 6);  // a GBK ideograph
    EXPECT_GT(RightmostInk(this->source->Render(B("\x88\x9F"), 2, 932, face)), 6);  // a Shift-JIS one
  }
}

TYPED_TEST(GlyphConformance, WhatTheCodePageCannotDecodeIsBlank) {
  const auto gothic = platform::GlyphFace::Gothic;
  EXPECT_TRUE(this->source->Render(B(" "), 1, 936, gothic).Empty());
  EXPECT_TRUE(this->source->Render(B("\x81\x20"), 2, 936, gothic).Empty());  // no trail byte
  // The count decides what is read, not the string: zero bytes are blank although letters follow.
  EXPECT_TRUE(this->source->Render(B("AB"), 0, 936, gothic).Empty());
  EXPECT_TRUE(this->source->Render(B("ABC"), 3, 936, gothic).Empty());
}

}  // namespace
