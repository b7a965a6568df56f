#include "game/GR_System.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/RuntimeData.h"
#include "media/NimbalPng.h"
#include "media/Streams.h"
#include "platform/codepage/code_page.h"
#include "platform/font/glyph_source.h"

namespace fs = std::filesystem;

namespace {

// Glyphs whose ink is known exactly, and a log of what was rasterised.
// "a": one pixel at (0, 0). "B": a solid block of columns 0..5. "$": one
// pixel at (1, 1). Any double-byte character: a solid 12 x 12 block. Every
// other byte: one pixel at (0, 11).
struct ProbeGlyphs : platform::GlyphSource {
  std::vector<std::string>* log;
  explicit ProbeGlyphs(std::vector<std::string>* l) : log(l) {}
  platform::GlyphMask Render(const uint8_t* bytes, size_t count, int, platform::GlyphFace) override {
    log->emplace_back(reinterpret_cast<const char*>(bytes), count);
    platform::GlyphMask m;
    if (count == 2) {
      for (int r = 0; r < 12; ++r) m.rows[static_cast<size_t>(r)] = 0xFFF;
    } else if (bytes[0] == 'a') {
      m.Set(0, 0);
    } else if (bytes[0] == 'B') {
      for (int r = 0; r < 12; ++r) m.rows[static_cast<size_t>(r)] = 0x3F;
    } else if (bytes[0] == '$') {
      m.Set(1, 1);
    } else {
      m.Set(0, 11);
    }
    return m;
  }
};

constexpr uint8_t kShadow = 250;
constexpr uint8_t kPaper = 7;  // what a window sheet holds before text is drawn

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCodePage(936);
    platform::UseGlyphSource(std::make_unique<ProbeGlyphs>(&log_));
    // Each colour cell's 12 x 12 block holds 1 + the colour number; colour
    // 13's block holds 100 + c + 12 r instead, so its pixels tell where they
    // came from. The rest of each cell is 0.
    FillSystem([](int x, int y) -> uint8_t {
      if (y < 48) return 0;
      const int n = x / 16 + ((y - 48) / 16) * 10, c = x % 16 - 2, r = (y - 48) % 16 - 4;
      if (c < 0 || c >= 12 || r < 0 || r >= 12) return 0;
      return static_cast<uint8_t>(n == 13 ? 100 + c + 12 * r : 1 + n);
    });
    skin_.SystemSheet().ScanLine(32)[16] = kShadow;
    sheet_.SetSize(100, 16);
    sheet_.FillRect(sheet_.BoundsRect(), kPaper);
  }
  void TearDown() override { platform::SetCodePage(936); }

  void FillSystem(const std::function<uint8_t(int, int)>& f) {
    TNimbalSheet& s = skin_.SystemSheet();
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) s.ScanLine(y)[x] = f(x, y);
  }
  // Every 8 x 8 piece of the System sheet is one index: 1 + its column + 20
  // times its row.
  void PieceProbe() {
    FillSystem([](int x, int y) { return static_cast<uint8_t>(1 + x / 8 + 20 * (y / 8)); });
  }
  static uint8_t Piece(int sx, int sy) { return static_cast<uint8_t>(1 + sx / 8 + 20 * (sy / 8)); }
  uint8_t At(int x, int y) { return sheet_.ScanLine(y)[x]; }
  // Columns of row y that do not hold the paper.
  std::vector<int> InkColumns(int y) {
    std::vector<int> cols;
    for (int x = 0; x < sheet_.Width(); ++x)
      if (At(x, y) != kPaper) cols.push_back(x);
    return cols;
  }

  std::vector<std::string> log_;
  TWukSystemGraphic skin_;
  TNimbalSheet sheet_;
};

TEST_F(SkinTest, GlyphPixelAndItsShadow) {
  skin_.DrawText(sheet_, 10, 0, "a", 0);
  EXPECT_EQ(At(10, 2), 1);        // glyph (0, 0) at (x, Y + 2) in colour 0
  EXPECT_EQ(At(11, 3), kShadow);  // its shadow one right, one down
  EXPECT_EQ((std::vector<int>{10}), InkColumns(2));
  EXPECT_EQ((std::vector<int>{11}), InkColumns(3));
}

TEST_F(SkinTest, ShadowIndexZeroGivesNoShadow) {
  skin_.SystemSheet().ScanLine(32)[16] = 0;
  skin_.DrawText(sheet_, 10, 0, "B", 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool glyph = x >= 10 && x < 16 && y >= 2 && y < 14;
      ASSERT_EQ(At(x, y), glyph ? 1 : kPaper) << x << "," << y;
    }
}

TEST_F(SkinTest, GlyphPixelsCoverTheirShadow) {
  skin_.DrawText(sheet_, 10, 0, "B", 0);
  for (int y = 2; y < 14; ++y)
    for (int x = 10; x < 16; ++x) ASSERT_EQ(At(x, y), 1) << x << "," << y;
  // The shadow shows only right of and below the block.
  for (int y = 3; y < 15; ++y) EXPECT_EQ(At(16, y), kShadow);
  for (int x = 11; x < 17; ++x) EXPECT_EQ(At(x, 14), kShadow);
  EXPECT_EQ(At(16, 2), kPaper);
}

TEST_F(SkinTest, ColourTakesTheBlockOfItsCell) {
  skin_.SystemSheet().ScanLine(32)[16] = 0;
  sheet_.SetSize(20, 16);
  // Colour 13 is the cell at (48, 64): every glyph pixel comes from the
  // same place in its block.
  skin_.DrawText(sheet_, 0, 0, "\xB0\xA1", 13);
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) ASSERT_EQ(At(c, 2 + r), 100 + c + 12 * r) << c << "," << r;
  // Colours outside 0..19 wrap, negative ones too.
  const struct {
    int colour, cell;
  } cases[] = {{0, 0},   {9, 9},   {10, 10}, {19, 19},  {20, 0},
               {31, 11}, {-1, 19}, {-20, 0}, {-21, 19}, {INT32_MIN, 12}};
  for (const auto& k : cases) {
    skin_.DrawText(sheet_, 0, 0, "a", k.colour);
    EXPECT_EQ(At(0, 2), 1 + k.cell) << "colour " << k.colour;
  }
}

TEST_F(SkinTest, SpecialGlyphsAndDollarSigns) {
  // "$A" is the special glyph A, 12 pixels wide: "a" follows at x + 12.
  skin_.DrawText(sheet_, 0, 0, "$Aa", 0);
  const platform::GlyphMask& heart = skin_.SpecialGlyph('A');
  ASSERT_FALSE(heart.Empty());
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c)
      if (heart.Ink(c, r)) {
        ASSERT_EQ(At(c, 2 + r), 1) << c << "," << r;
      }
  EXPECT_EQ(At(12, 2), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"a"}));

  const struct {
    const char* text;
    std::vector<std::string> rasterised;
    int aAt;       // where the "a" lands, or -1
    int dollarAt;  // where the "$" lands
  } cases[] = {
      {"$$a", {"$", "a"}, 6, 0},  // one "$", 6 pixels
      {"a$", {"a", "$"}, 0, 6},   // "$" as the last byte
      {"$1a", {"$", "1", "a"}, 12, 0},
      {"$", {"$"}, -1, 0},
  };
  for (const auto& k : cases) {
    sheet_.FillRect(sheet_.BoundsRect(), kPaper);
    platform::Glyphs().Clear();
    log_.clear();
    skin_.DrawText(sheet_, 0, 0, k.text, 0);
    EXPECT_EQ(log_, k.rasterised) << k.text;
    if (k.aAt >= 0) {
      EXPECT_EQ(At(k.aAt, 2), 1) << k.text;
    }
    EXPECT_EQ(At(k.dollarAt + 1, 3), 1) << k.text;
  }
}

TEST_F(SkinTest, ThinSpaceStrayBytesAndLoneLeadByte) {
  const struct {
    int codePage;
    const char* text;
    int aAt;
    std::vector<std::string> rasterised;
  } cases[] = {
      {936,
       "\x01"
       "a",
       3,
       {"a"}},  // byte 1 advances 3, draws nothing
      {936,
       "\x01\x01\x01"
       "a",
       9,
       {"a"}},
      {936,
       "\x80"
       "a",
       6,
       {"\x80", "a"}},  // the euro sign of code page 936
      {932,
       "\x80"
       "a",
       6,
       {"a"}},  // no character in 932: one blank
      {936,
       "\xFF"
       "a",
       6,
       {"a"}},  // a stray trail byte is one blank
      {936,
       "\t"
       "a",
       6,
       {"a"}},  // control bytes are blanks
      {936,
       "\xB0\xA1"
       "a",
       12,
       {"\xB0\xA1", "a"}},
      {932,
       "\xB0\xA1"
       "a",
       12,
       {"\xB0", "\xA1", "a"}},  // half-width kana in Shift-JIS
      {932,
       "\x88\x9F"
       "a",
       12,
       {"\x88\x9F", "a"}},
      {932,
       "\xA0"
       "a",
       6,
       {"a"}},
      {936, "a\xB0", 0, {"a", "\xB0"}},  // a lead byte at the end is taken alone
  };
  for (const auto& k : cases) {
    platform::SetCodePage(k.codePage);
    sheet_.FillRect(sheet_.BoundsRect(), kPaper);
    platform::Glyphs().Clear();
    log_.clear();
    skin_.DrawText(sheet_, 0, 0, k.text, 0);
    EXPECT_EQ(log_, k.rasterised) << k.codePage << " " << testing::PrintToString(k.text);
    EXPECT_EQ(At(k.aAt, 2), 1) << k.codePage << " " << testing::PrintToString(k.text);
  }
  // The lone lead byte drew at x 6, as one byte.
  EXPECT_EQ(At(6, 13), 1);
}

TEST_F(SkinTest, RightEdgeRule) {
  // Sheet 100 wide: a single byte is drawn up to x 87, a double byte up to
  // 81, and at 82 only the four closing marks.
  const struct {
    int codePage;
    const char* text;
    int x;
    bool drawn;
  } cases[] = {
      {936, "a", 87, true},         {936, "a", 88, false},       {936, "\xB0\xA1", 81, true},
      {936, "\xB0\xA1", 82, false}, {936, "\x81\x41", 82, true}, {936, "\x81\x42", 82, true},
      {936, "\x81\x43", 82, true},  {936, "\x81\x44", 82, true}, {936, "\x81\x45", 82, false},
      {936, "\x81\x41", 83, false}, {932, "\x81\x44", 82, true}, {932, "\x82\xA0", 82, false},
      {936, "$A", 81, true},        {936, "$A", 82, false},
  };
  for (const auto& k : cases) {
    platform::SetCodePage(k.codePage);
    sheet_.FillRect(sheet_.BoundsRect(), kPaper);
    skin_.DrawText(sheet_, k.x, 0, k.text, 0);
    bool any = false;
    for (int y = 0; y < 16; ++y) any = any || !InkColumns(y).empty();
    EXPECT_EQ(any, k.drawn) << k.codePage << " " << testing::PrintToString(k.text) << " at " << k.x;
  }
  // A skipped character still advances: nothing past the limit, the rest not
  // moved left.
  sheet_.FillRect(sheet_.BoundsRect(), kPaper);
  skin_.DrawText(sheet_, 76, 0, "aaaa", 0);
  EXPECT_EQ(InkColumns(2), (std::vector<int>{76, 82}));
}

TEST_F(SkinTest, TextOffTheSheetIsClipped) {
  sheet_.SetSize(20, 8);
  sheet_.FillRect(sheet_.BoundsRect(), kPaper);
  skin_.DrawText(sheet_, -3, -4, "B\xB0\xA1", 0);  // rows Y + 2 .. Y + 14 leave the sheet
  skin_.DrawText(sheet_, 0, 100, "B", 0);
  EXPECT_EQ(At(0, 0), 1);  // part of "B" at -3..2, rows -2..9
  EXPECT_EQ(At(2, 7), 1);
}

TEST_F(SkinTest, GlyphsAreRasterisedOncePerFace) {
  skin_.DrawText(sheet_, 0, 0, "aa\xB0\xA1", 0);
  skin_.DrawText(sheet_, 0, 0, "a\xB0\xA1", 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "\xB0\xA1"}));
  skin_.SetFontKind(1);
  EXPECT_STREQ(skin_.FontFaceName(), kMinchoFaceName);
  skin_.DrawText(sheet_, 0, 0, "a", 0);
  EXPECT_EQ(log_.size(), 3u);
}

TEST(SpecialGlyphs, FiftyTwoDistinctSymbols) {
  TWukSystemGraphic skin;
  EXPECT_EQ(skin.SpecialGlyphSheet().Width(), 156);
  EXPECT_EQ(skin.SpecialGlyphSheet().Height(), 48);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (size_t i = 0; i < letters.size(); ++i) {
    EXPECT_FALSE(skin.SpecialGlyph(letters[i]).Empty()) << letters[i];
    for (size_t j = 0; j < i; ++j) EXPECT_NE(skin.SpecialGlyph(letters[i]), skin.SpecialGlyph(letters[j]));
  }
  EXPECT_TRUE(skin.SpecialGlyph('1').Empty());
  // "$N" is row 1, column 0 of the sheet.
  const platform::GlyphMask& n = skin.SpecialGlyph('N');
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) ASSERT_EQ(n.Ink(c, r), skin.SpecialGlyphSheet().ScanLine(12 + r)[c] != 0);
}

// ---- windows ----

using WindowPaintTest = SkinTest;

TEST_F(WindowPaintTest, StretchedAndTiledBackgrounds) {
  sheet_.SetSize(80, 40);
  for (int mode : {0, 1}) {
    skin_.SetWindowBackMode(mode);
    for (int axis : {0, 1}) {
      // Index = the System x (then y), so index 0 appears and is copied too.
      FillSystem([axis](int x, int y) { return static_cast<uint8_t>(axis == 0 ? x : y); });
      sheet_.FillRect(sheet_.BoundsRect(), kPaper);
      skin_.PaintBackground(sheet_, 4, 2, 70, 36);
      for (int r = 0; r < 36; ++r)
        for (int c = 0; c < 70; ++c) {
          const int sx = mode == 0 ? c * 32 / 70 : c % 32, sy = mode == 0 ? r * 32 / 36 : r % 32;
          ASSERT_EQ(At(4 + c, 2 + r), axis == 0 ? sx : sy) << mode << " " << c << "," << r;
        }
      EXPECT_EQ(At(3, 2), kPaper);
      EXPECT_EQ(At(74, 2), kPaper);
      EXPECT_EQ(At(4, 38), kPaper);
    }
  }
  // Off the sheet it is clipped.
  skin_.PaintBackground(sheet_, -10, -10, 200, 200);
  skin_.PaintBackground(sheet_, 0, 0, 0, 10);
}

TEST_F(WindowPaintTest, FramePieces) {
  PieceProbe();
  // Width 20: one top edge piece at X + 8, the right corners at X + 12.
  sheet_.SetSize(40, 40);
  sheet_.FillRect(sheet_.BoundsRect(), kPaper);
  skin_.PaintFrame(sheet_, 3, 2, 20, 16);
  const struct {
    int x, y, sx, sy;
  } narrow[] = {
      {3, 2, 32, 0},   {11, 2, 48, 0},   {15, 2, 56, 0},   {22, 2, 56, 0},
      {3, 10, 32, 24}, {11, 10, 48, 24}, {15, 10, 56, 24}, {22, 17, 56, 24},
  };
  for (const auto& k : narrow) EXPECT_EQ(At(k.x, k.y), Piece(k.sx, k.sy)) << k.x << "," << k.y;
  EXPECT_EQ(At(23, 2), kPaper);
  EXPECT_EQ(At(3, 18), kPaper);

  // 40 x 40: three edge pieces a side, alternating from the odd piece.
  sheet_.FillRect(sheet_.BoundsRect(), kPaper);
  skin_.PaintWindow(sheet_, 0, 0, 40, 40);
  const struct {
    int x, y, sx, sy;
  } wide[] = {
      {8, 0, 48, 0},    {16, 0, 40, 0}, {24, 0, 48, 0},  {8, 32, 48, 24}, {16, 32, 40, 24},
      {0, 8, 32, 16},   {0, 16, 32, 8}, {0, 24, 32, 16}, {32, 8, 56, 16}, {32, 16, 56, 8},
      {32, 24, 56, 16}, {0, 0, 32, 0},  {32, 0, 56, 0},  {0, 32, 32, 24}, {32, 32, 56, 24},
  };
  for (const auto& k : wide) EXPECT_EQ(At(k.x, k.y), Piece(k.sx, k.sy)) << k.x << "," << k.y;
  // The background was painted first and shows inside.
  EXPECT_EQ(At(8, 8), Piece(6, 6));

  // Index 0 in a frame piece leaves what is below.
  skin_.SystemSheet().ScanLine(0)[33] = 0;
  sheet_.FillRect(sheet_.BoundsRect(), kPaper);
  skin_.PaintFrame(sheet_, 0, 0, 16, 16);
  EXPECT_EQ(At(1, 0), kPaper);
  EXPECT_EQ(At(0, 0), Piece(32, 0));
  // Smaller than 8 draws no frame.
  sheet_.FillRect(sheet_.BoundsRect(), kPaper);
  skin_.PaintFrame(sheet_, 0, 0, 7, 30);
  skin_.PaintFrame(sheet_, 0, 0, 30, 7);
  EXPECT_EQ(InkColumns(0), std::vector<int>{});
}

TEST_F(WindowPaintTest, CursorNineSliceWithInterior) {
  PieceProbe();
  sheet_.SetSize(40, 40);
  for (int picture : {0, 1}) {
    const int ox = 64 + 32 * picture;
    sheet_.FillRect(sheet_.BoundsRect(), kPaper);
    skin_.PaintCursor(sheet_, Rect(2, 1, 34, 33), picture);  // 32 x 32
    const struct {
      int x, y, sx, sy;
    } cases[] = {
        {10, 9, ox + 16, 16}, {18, 9, ox + 8, 16},  {10, 17, ox + 16, 8},  {18, 17, ox + 8, 8},    // interior
        {10, 1, ox + 16, 0},  {18, 1, ox + 8, 0},   {10, 25, ox + 16, 24},                         // edges
        {2, 9, ox, 16},       {26, 17, ox + 24, 8},                                                //
        {2, 1, ox, 0},        {26, 1, ox + 24, 0},  {2, 25, ox, 24},       {26, 25, ox + 24, 24},  // corners
    };
    for (const auto& k : cases)
      EXPECT_EQ(At(k.x, k.y), Piece(k.sx, k.sy)) << picture << " " << k.x << "," << k.y;
    EXPECT_EQ(At(34, 1), kPaper);
  }
  sheet_.FillRect(sheet_.BoundsRect(), kPaper);
  skin_.PaintCursor(sheet_, Rect(0, 0, 7, 20), 0);
  EXPECT_EQ(InkColumns(0), std::vector<int>{});
}

// ---- the screen pieces ----

class ScreenPiecesTest : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    // Every index its own colour.
    for (TNimbalSheet* s : {&skin_.SystemSheet(), &skin_.System2Sheet(), &skin_.FaintGaugeSheet()}) {
      for (int i = 0; i < 256; ++i)
        s->SetPaletteEntry(i, static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>((i >> 5) << 5), 8);
      s->UpdateColorTable();
    }
    board_.SetSize(120, 40);
    skin_.SetScreen(&board_);
  }
  void FillRect(TNimbalSheet& s, const TRect& r, uint8_t v) { s.FillRect(r, v); }
  uint16_t Pixel(int x, int y) { return board_.ScanLine(y)[x]; }
  uint16_t Colour(uint8_t index) { return skin_.SystemSheet().ColorTable()[index]; }
  TNimbalBoard board_;
};

TEST_F(ScreenPiecesTest, TimerDigitsAndBlinkingColon) {
  FillSystem([](int x, int y) -> uint8_t {
    if (y < 32 || y >= 48 || x < 32 || x >= 120) return 0;
    return static_cast<uint8_t>(10 + (x - 32) / 8);  // digit d is 10 + d, the colon 20
  });
  const struct {
    int frames;
    int digits[4];
    bool colon;
  } cases[] = {
      {3700, {0, 1, 0, 1}, true},   // 61 seconds and 40 frames
      {3620, {0, 1, 0, 0}, false},  // 60 seconds and 20 frames
      {0, {0, 0, 0, 0}, false},    {359999, {9, 9, 5, 9}, true}, {-5, {0, 0, 0, 0}, false},
  };
  for (const auto& k : cases) {
    board_.Clear();
    skin_.DrawTimer(4, 2, k.frames);
    const int at[4] = {0, 8, 24, 32};
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(Pixel(4 + at[p] + 3, 2 + 5), Colour(static_cast<uint8_t>(10 + k.digits[p])))
          << k.frames << " " << p;
    EXPECT_EQ(Pixel(4 + 16 + 3, 2 + 5), k.colon ? Colour(20) : 0) << k.frames;
  }
}

TEST_F(ScreenPiecesTest, GaugesFillFromPartialToFull) {
  TNimbalSheet& s2 = skin_.System2Sheet();
  for (int kind = 0; kind < 3; ++kind)
    for (int cell = 0; cell < 5; ++cell)
      FillRect(s2, Bounds(16 * cell, (kind + 2) * 16, 16, 16), static_cast<uint8_t>(40 + 10 * kind + cell));
  const auto colour = [&](int v) { return s2.ColorTable()[static_cast<uint8_t>(v)]; };
  const struct {
    int fill, kind, filledTo, fillCell;
  } cases[] = {{0, 0, 0, -1}, {12, 1, 12, 3}, {24, 2, 24, 3}, {25, 0, 25, 4}, {1, 2, 1, 3}};
  for (const auto& k : cases) {
    board_.Clear();
    skin_.DrawGauge(30, 4, k.fill, k.kind);
    const int base = 40 + 10 * k.kind;
    EXPECT_EQ(Pixel(14, 10), colour(base + 0)) << k.fill;  // left cap at X - 16
    EXPECT_EQ(Pixel(29, 10), colour(base + 0)) << k.fill;
    EXPECT_EQ(Pixel(55, 10), colour(base + 2)) << k.fill;  // right cap at X + 25
    EXPECT_EQ(Pixel(70, 10), colour(base + 2)) << k.fill;
    for (int x = 30; x < 55; ++x)
      ASSERT_EQ(Pixel(x, 10), colour(x - 30 < k.filledTo ? base + k.fillCell : base + 1))
          << k.fill << " " << x;
  }
  // The faint gauge draws its strip at opacity 96: blended over what is below.
  FillRect(skin_.FaintGaugeSheet(), Bounds(0, 0, 80, 16), 31);
  board_.Clear();
  skin_.DrawGaugeFaint(30, 4, 10);
  EXPECT_NE(Pixel(35, 10), 0);
  EXPECT_NE(Pixel(35, 10), skin_.FaintGaugeSheet().ColorTable()[31]);
}

TEST_F(ScreenPiecesTest, BlinkCellsDigitsMarksArrowsAndShadow) {
  TNimbalSheet& s2 = skin_.System2Sheet();
  for (int k = 0; k < 3; ++k) {
    FillRect(s2, Bounds(16 * k, 0, 16, 16), static_cast<uint8_t>(60 + k));
    FillRect(s2, Bounds(16 * k, 16, 16, 16), static_cast<uint8_t>(70 + k));
  }
  for (int d = 0; d < 10; ++d) FillRect(s2, Bounds(8 * d, 80, 8, 16), static_cast<uint8_t>(80 + d));
  const auto c2 = [&](int v) { return s2.ColorTable()[static_cast<uint8_t>(v)]; };
  const struct {
    int counter, cell;
  } blink[] = {{0, 0}, {19, 0}, {20, 1}, {40, 2}, {60, 1}, {80, 0}, {-1, 0}, {-20, 1}};
  for (const auto& k : blink) {
    skin_.DrawBlinkCell(0, 0, k.counter);
    skin_.DrawBlinkCell2(20, 0, k.counter);
    EXPECT_EQ(Pixel(5, 5), c2(60 + k.cell)) << k.counter;
    EXPECT_EQ(Pixel(25, 5), c2(70 + k.cell)) << k.counter;
  }
  board_.Clear();
  skin_.DrawDigits(10, 20, 305);
  EXPECT_EQ(Pixel(12, 25), c2(83));
  EXPECT_EQ(Pixel(20, 25), c2(80));
  EXPECT_EQ(Pixel(28, 25), c2(85));
  EXPECT_EQ(Pixel(36, 25), 0);
  board_.Clear();
  skin_.DrawDigits(10, 20, -7);  // the sign's place stays blank
  EXPECT_EQ(Pixel(12, 25), 0);
  EXPECT_EQ(Pixel(20, 25), c2(87));

  PieceProbe();
  board_.Clear();
  skin_.DrawEquipMark(0, 0, 2, 3);  // (128 + 24, 16)
  skin_.DrawUpArrow(20, 0);
  skin_.DrawDownArrow(40, 0);
  EXPECT_EQ(Pixel(3, 3), Colour(Piece(152, 16)));
  EXPECT_EQ(Pixel(8, 3), 0);
  EXPECT_EQ(Pixel(20, 0), Colour(Piece(40, 8)));
  EXPECT_EQ(Pixel(35, 7), Colour(Piece(55, 15)));
  EXPECT_EQ(Pixel(20, 8), 0);
  EXPECT_EQ(Pixel(40, 0), Colour(Piece(40, 16)));

  // The airship shadow: the second cell over the first, at Level div 4.
  FillSystem([](int x, int y) -> uint8_t {
    if (y < 32 || y >= 48) return 0;
    if (x >= 128 && x < 144) return 90;
    if (x >= 144 && x < 152) return 91;  // left half of the second cell only
    return 0;
  });
  board_.Clear();
  skin_.DrawAirshipShadow(60, 10, 1023);
  EXPECT_EQ(Pixel(62, 12), Colour(91));
  EXPECT_EQ(Pixel(70, 12), Colour(90));
  EXPECT_EQ(skin_.SystemSheet().Opacity(), 255);
  board_.Clear();
  skin_.DrawAirshipShadow(60, 10, 3);  // opacity 0
  EXPECT_EQ(Pixel(62, 12), 0);
  EXPECT_EQ(skin_.SystemSheet().Opacity(), 255);
}

TEST_F(ScreenPiecesTest, BackgroundColourAndNoScreen) {
  skin_.SystemSheet().ScanLine(32)[0] = 5;
  skin_.SystemSheet().SetPaletteEntry(5, 10, 20, 30);
  const TPaletteEntry c = skin_.BackgroundColor();
  EXPECT_EQ(c.Red, 10);
  EXPECT_EQ(c.Green, 20);
  EXPECT_EQ(c.Blue, 30);
  skin_.SetScreen(nullptr);
  skin_.DrawTimer(0, 0, 100);
  skin_.DrawGauge(0, 0, 10, 0);
  skin_.DrawFrame();
}

// ---- loading ----

class SkinLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("skin_" + std::to_string(::getpid()));
    for (const char* f : {"System", "System2", "Frame"}) fs::create_directories(dir_ / f);
    OpenRuntimeRegistry((dir_ / "registry.ini").string());
    savedFolder_ = GameFolder;
    GameFolder = dir_.string() + "/";
  }
  void TearDown() override {
    GameFolder = savedFolder_;
    CloseRuntimeRegistry();
    fs::remove_all(dir_);
  }
  // A picture whose pixel (x, y) is 1 + (x + y) mod 200.
  void Write(const std::string& file, int w, int h) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf8bit);
    b.SetSize(w, h);
    for (int i = 0; i < 256; ++i) b.Palette[i] = TPaletteEntry{static_cast<uint8_t>(i), 0, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x + y) % 200);
    WritePngFile(b, (dir_ / file).string());
  }
  fs::path dir_;
  std::string savedFolder_;
};

TEST_F(SkinLoadTest, PicturesLoadIntoTheirSheets) {
  Write("System/Blue.png", 40, 40);  // smaller than the sheet
  Write("System2/Gauges.png", 80, 96);
  Write("Frame/Edge.png", 320, 240);
  TWukSystemGraphic skin;
  skin.LoadGraphics("blue", "GAUGES", "Edge");
  EXPECT_EQ(skin.SystemSheet().Width(), 160);
  EXPECT_EQ(skin.SystemSheet().ScanLine(10)[20], 31);
  EXPECT_EQ(skin.SystemSheet().ScanLine(10)[50], 0);  // the rest is blank
  EXPECT_EQ(skin.SystemSheet().ScanLine(50)[10], 0);
  EXPECT_EQ(skin.System2Sheet().ScanLine(70)[5], 76);
  EXPECT_EQ(skin.FaintGaugeSheet().ScanLine(6)[5], 76);  // the strip from (0, 64)
  EXPECT_EQ(skin.FaintGaugeSheet().Opacity(), 96);
  EXPECT_TRUE(skin.FaintGaugeSheet().Transparent);
  EXPECT_EQ(skin.FrameSheet().ScanLine(100)[100], 1);
  EXPECT_EQ(skin.SystemSheet().Palette()[31].Red, 31);

  // An empty name leaves the sheet blank; an empty frame name keeps the frame.
  skin.LoadGraphics("", "", "");
  EXPECT_EQ(skin.SystemSheet().ScanLine(10)[20], 0);
  EXPECT_EQ(skin.System2Sheet().ScanLine(70)[5], 0);
  EXPECT_EQ(skin.FrameSheet().ScanLine(100)[100], 1);
}

TEST_F(SkinLoadTest, MissingPictureRaises) {
  Write("System/Blue.png", 160, 80);
  TWukSystemGraphic skin;
  EXPECT_THROW(skin.LoadGraphics("nothere", "", ""), EGameError);
  EXPECT_THROW(skin.LoadGraphics("blue", "nothere", ""), EGameError);
  EXPECT_THROW(skin.LoadGraphics("blue", "", "nothere"), EGameError);
  std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8};
  WriteWholeFile((dir_ / "System" / "Bad.png").string(), junk);
  EXPECT_THROW(skin.LoadGraphics("bad", "", ""), EGameError);
}

}  // namespace
