#include "platform/font/glyph_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage/code_page.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/log/log.h"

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

// A fontconfig that finds no face: every glyph is blank, the game goes on,
// and the log says so once for each kind (code page and face) asked for,
// however many glyphs it is asked, naming what to install.
TEST(FontGlyphsWithoutFaces, BlankAndSaidOnceForEachKind) {
  char tmpl[] = "/tmp/nofacesXXXXXX";
  const std::string root = mkdtemp(tmpl);
  const std::string config = root + "/fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n</fontconfig>\n";
  platform::ScopedLogCapture log;
  platform::GlyphCache cache(platform::CreateFontGlyphSource(config));
  struct Kind {
    int codePage;
    platform::GlyphFace face;
    const char* says[3];
  };
  const Kind kinds[] = {
      {936, platform::GlyphFace::Gothic, {"code page 936", "gothic", "fonts-wqy-zenhei"}},
      {936, platform::GlyphFace::Mincho, {"code page 936", "mincho", "fonts-arphic-uming"}},
      {932, platform::GlyphFace::Gothic, {"code page 932", "gothic", "fonts-ipafont-gothic"}},
      {932, platform::GlyphFace::Mincho, {"code page 932", "mincho", "fonts-ipafont-mincho"}},
  };
  size_t said = 0;
  for (const Kind& k : kinds) {
    for (int round = 0; round < 2; ++round) {
      for (int b = 0x21; b < 0x7F; ++b) {
        const uint8_t byte = static_cast<uint8_t>(b);
        EXPECT_TRUE(cache.Source().Render(&byte, 1, k.codePage, k.face).Empty()) << b;
        EXPECT_TRUE(cache.Get(&byte, 1, k.codePage, k.face).Empty()) << b;
      }
      const char* wide = k.codePage == 936 ? "\xB0\xA1" : "\x88\x9F";
      EXPECT_TRUE(cache.Source().Render(B(wide), 2, k.codePage, k.face).Empty());
      EXPECT_TRUE(cache.Get(B(wide), 2, k.codePage, k.face).Empty());
    }
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), ++said) << k.codePage << " " << int(k.face);
    for (const char* part : k.says) EXPECT_NE(lines.back().find(part), std::string::npos) << lines.back();
  }
  // Another source says it again: a new run of the lookup.
  auto again = platform::CreateFontGlyphSource(config);
  again->Render(B("A"), 1, 936, platform::GlyphFace::Gothic);
  EXPECT_EQ(log.Lines().size(), said + 1);
  std::filesystem::remove_all(root);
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

TEST_F(FontGlyphs, FacesFoundSayNothing) {
  platform::ScopedLogCapture log;
  for (auto face : {platform::GlyphFace::Gothic, platform::GlyphFace::Mincho})
    EXPECT_FALSE(source_->Render(B("\xB0\xA1"), 2, 936, face).Empty());
  EXPECT_TRUE(log.Lines().empty());
}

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

// The printable single bytes of a code page: ASCII, and in Shift-JIS the
// half-width kana and marks.
std::vector<uint8_t> PrintableSingleBytes(int codePage) {
  std::vector<uint8_t> bytes;
  for (int b = 0x21; b < 0x7F; ++b) bytes.push_back(static_cast<uint8_t>(b));
  if (codePage == 932)
    for (int b = 0xA1; b <= 0xDF; ++b) bytes.push_back(static_cast<uint8_t>(b));
  return bytes;
}

// The glyph as rows of '#' and '.', for messages.
std::string Picture(const platform::GlyphMask& m) {
  std::string out;
  for (int r = 0; r < 12; ++r) {
    out += '\n';
    for (int c = 0; c < 6; ++c) out += m.Ink(c, r) ? '#' : '.';
  }
  return out;
}

// The ink of a glyph, row by row within its own box.
struct Ink {
  int left = 12, right = -1, top = 12, bottom = -1;
  const platform::GlyphMask* m = nullptr;
  explicit Ink(const platform::GlyphMask& mask) : m(&mask) {
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 12; ++c)
        if (mask.Ink(c, r))
          left = std::min(left, c), right = std::max(right, c), top = std::min(top, r),
          bottom = std::max(bottom, r);
  }
  int Width() const { return right - left + 1; }
  // The row as a string over the glyph's columns ("#.#.#").
  std::string Row(int r) const {
    std::string s;
    for (int c = left; c <= right; ++c) s += m->Ink(c, r) ? '#' : '.';
    return s;
  }
  // The number of separate runs of ink in a row.
  int Runs(int r) const {
    int runs = 0;
    for (int c = left; c <= right; ++c) runs += m->Ink(c, r) && (c == left || !m->Ink(c - 1, r));
    return runs;
  }
  bool AnyRow(const std::string& pattern) const {
    for (int r = top; r <= bottom; ++r)
      if (Row(r) == pattern) return true;
    return false;
  }
};

TEST_F(FontGlyphs, EverySingleByteIsDistinctAndCentredInItsCell) {
  int checked = 0;
  for (int cp : {936, 932})
    for (auto face : {platform::GlyphFace::Gothic, platform::GlyphFace::Mincho}) {
      if (!platform::CellFaceInstalled(face)) continue;  // outlines are not held to these shapes
      ++checked;
      const std::vector<uint8_t> bytes = PrintableSingleBytes(cp);
      std::vector<platform::GlyphMask> glyphs;
      for (uint8_t b : bytes) glyphs.push_back(source_->Render(&b, 1, cp, face));
      for (size_t i = 0; i < bytes.size(); ++i) {
        const platform::GlyphMask& m = glyphs[i];
        if (bytes[i] >= 0xA1 && m.Empty() && !platform::InstalledFontsHave(0xFF61 + (bytes[i] - 0xA1u)))
          continue;
        const Ink ink(m);
        ASSERT_FALSE(m.Empty()) << cp << " " << int(face) << " byte " << int(bytes[i]);
        EXPECT_LE(ink.right, 5) << cp << " " << int(face) << " byte " << int(bytes[i]) << Picture(m);
        EXPECT_LE(std::abs(ink.left - (5 - ink.right)), 1)
            << cp << " " << int(face) << " byte " << int(bytes[i]) << Picture(m);
        for (size_t j = 0; j < i; ++j)
          EXPECT_NE(m, glyphs[j]) << "code page " << cp << ", face " << int(face) << ": bytes "
                                  << int(bytes[j]) << " and " << int(bytes[i]) << " look the same"
                                  << Picture(m);
      }
    }
  if (checked == 0) GTEST_SKIP() << "no face drawn for the 6 x 12 cell installed";
}

TEST_F(FontGlyphs, WideLettersAndAccentsKeepTheirStrokes) {
  int checked = 0;
  for (int cp : {936, 932})
    for (auto face : {platform::GlyphFace::Gothic, platform::GlyphFace::Mincho}) {
      if (!platform::CellFaceInstalled(face)) continue;  // outlines are not held to these shapes
      ++checked;
      const auto glyph = [&](char c) { return source_->Render(B(std::string(1, c).c_str()), 1, cp, face); };
      const std::string where = "code page " + std::to_string(cp) + ", face " + std::to_string(int(face));
      // M, W, m and w need five columns for their three strokes and the two
      // gaps between them.
      for (char c : {'M', 'W', 'm', 'w'}) {
        const platform::GlyphMask m = glyph(c);
        const Ink ink(m);
        EXPECT_EQ(ink.Width(), 5) << where << ": " << c << Picture(m);
        if (ink.Width() != 5) continue;
        const std::string top = ink.Row(ink.top), bottom = ink.Row(ink.bottom);
        switch (c) {
          case 'M':  // two legs standing on the baseline, the middle stroke hanging from the top
            EXPECT_TRUE(bottom.front() == '#' && bottom.back() == '#' && bottom[2] == '.')
                << where << Picture(m);
            EXPECT_TRUE(top.front() == '#' && top.back() == '#') << where << Picture(m);
            break;
          case 'W':  // two legs from the top, meeting the baseline inside the outer columns
            EXPECT_TRUE(top.front() == '#' && top.back() == '#') << where << Picture(m);
            EXPECT_TRUE(bottom.front() == '.' && bottom.back() == '.') << where << Picture(m);
            break;
          case 'm':  // three stems under one arch
            EXPECT_TRUE(ink.AnyRow("#.#.#")) << where << Picture(m);
            EXPECT_TRUE(bottom.front() == '#' && bottom.back() == '#' && bottom[2] == '#')
                << where << Picture(m);
            break;
          case 'w':  // three stems from the top, two points on the baseline
            EXPECT_TRUE(ink.AnyRow("#.#.#")) << where << Picture(m);
            EXPECT_TRUE(bottom.front() == '.' && bottom.back() == '.') << where << Picture(m);
            break;
        }
      }
      // The caret opens downwards from one point; the grave falls to the
      // right.
      const platform::GlyphMask caret = glyph('^'), grave = glyph('`');
      const Ink c(caret), g(grave);
      EXPECT_TRUE(c.Runs(c.top) == 1 && c.Runs(c.bottom) == 2) << where << Picture(caret);
      EXPECT_GE(g.bottom, g.top + 1) << where << Picture(grave);
      EXPECT_LT(g.Row(g.top).find('#'), g.Row(g.bottom).find('#')) << where << Picture(grave);
    }
  if (checked == 0) GTEST_SKIP() << "no face drawn for the 6 x 12 cell installed";
}

TEST_F(FontGlyphs, ShiftJisDrawsByte5CAsTheYenSign) {
  // A Y with bars across its stem; GBK text keeps the backslash.
  for (auto face : {platform::GlyphFace::Gothic, platform::GlyphFace::Mincho}) {
    const platform::GlyphMask yen = source_->Render(B("\x5C"), 1, 932, face);
    const platform::GlyphMask backslash = source_->Render(B("\x5C"), 1, 936, face);
    const Ink y(yen), b(backslash);
    EXPECT_EQ(y.Runs(y.top), 2) << int(face) << Picture(yen);
    int lastBar = -1;
    for (int r = y.top; r <= y.bottom; ++r)
      if (y.Row(r).find("####") != std::string::npos) lastBar = r;
    ASSERT_GT(lastBar, y.top) << int(face) << Picture(yen);
    const std::string stem = y.Row(lastBar + 1);
    EXPECT_TRUE(lastBar < y.bottom && stem.find('#') == stem.rfind('#')) << int(face) << Picture(yen);
    // The backslash: one stroke, each row's ink right of the row above's.
    for (int r = b.top + 1; r <= b.bottom; ++r)
      EXPECT_GE(b.Row(r).find('#'), b.Row(r - 1).find('#')) << int(face) << Picture(backslash);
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
