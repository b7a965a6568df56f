// The board itself: size, fills through brightness, board-to-board copies,
// and the sine and cosine tables.
#include "media/NimbalBoard.h"

#include <gtest/gtest.h>

#include "media/NimbalBitmap.h"

namespace {

// Fills every pixel with its own coordinates, so copies can be traced.
void Number(TNimbalBoard& b) {
  // The + 1 keeps every value above 0, so 0 marks a pixel nobody wrote. Values stay distinct on
  // the small boards used here; x 2, y 1 gives 259.
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x] = static_cast<uint16_t>(y * 256 + x + 1);
}

TEST(NimbalBoard, SetSizeClearsAndKeepsRowsApart) {
  TNimbalBoard b;
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Brightness, 100);
  b.SetSize(5, 3);
  EXPECT_EQ(b.RowStride(), 10);
  Number(b);
  // Pointer difference counts 16-bit pixels: two rows of 5. The stride of 10 above is in bytes, 5
  // pixels of 2 bytes, so the equal numbers are a coincidence.
  EXPECT_EQ(b.ScanLine(2) - b.TopScanLine(), 10);
  b.SetSize(5, 3);  // same size: cleared only
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.ScanLine(y)[x], 0);
  // A negative width becomes 0 while the height is kept as given.
  b.SetSize(-4, 2);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 2);
}

TEST(NimbalBoard, FillRectThroughBrightness) {
  // The wanted values scale the 8-bit channels first and narrow to 5-6-5 afterwards. At 150, green
  // 128 gains 50 * 127 div 100 = 63 and gives 191 >> 2 = 47.
  struct Case {
    int brightness;
    uint8_t r, g, b;
    uint16_t want;
  };
  // 50: x*50 div 100; 150: x + 50*(255-x) div 100; 200 white; 0 black.
  const Case cases[] = {
      {100, 255, 128, 8, Rgb565(31, 32, 1)},
      {50, 255, 128, 8, Rgb565(127 >> 3, 64 >> 2, 4 >> 3)},
      {150, 255, 128, 8, Rgb565(31, (128 + 63) >> 2, (8 + 123) >> 3)},
      {0, 255, 255, 255, 0},
      {200, 0, 0, 0, 0xFFFF},
      {400, 10, 10, 10, 0xFFFF},  // beyond white stays white
  };
  for (const Case& c : cases) {
    TNimbalBoard b;
    b.SetSize(4, 4);
    b.Brightness = c.brightness;
    b.FillRect(Rect(1, 1, 3, 3), c.r, c.g, c.b);
    EXPECT_EQ(b.ScanLine(1)[1], c.want) << c.brightness;
    EXPECT_EQ(b.ScanLine(2)[2], c.want) << c.brightness;
    // Right and bottom are exclusive: Rect(1, 1, 3, 3) covers pixels 1 and 2 each way, so both
    // corners must stay untouched.
    EXPECT_EQ(b.ScanLine(0)[0], 0);
    EXPECT_EQ(b.ScanLine(3)[3], 0);
  }
}

TEST(NimbalBoard, FillRectClipsToTheBoard) {
  TNimbalBoard b;
  b.SetSize(4, 3);
  b.FillRect(Rect(-10, -10, 100, 100), 255, 255, 255);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.ScanLine(y)[x], 0xFFFF);
  // The fill above left the board white, so without this the two empty fills below could not be
  // told from real ones.
  b.Clear();
  b.FillRect(Rect(3, 2, 1, 0), 255, 255, 255);  // inverted: nothing
  b.FillRect(Rect(4, 0, 9, 3), 255, 255, 255);  // beyond the right edge
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.ScanLine(y)[x], 0);
}

TEST(NimbalBoard, CopyRectClipsOnEverySide) {
  struct Case {
    const char* name;
    int x, y;
    TRect src;
    // expected: destination (dx, dy) gets source (sx, sy) over w x h
    int dx, dy, sx, sy, w, h;
  };
  const Case cases[] = {
      {"inside", 1, 1, Rect(0, 0, 2, 2), 1, 1, 0, 0, 2, 2},
      {"source left of the board", 2, 0, Rect(-1, 0, 2, 1), 3, 0, 0, 0, 2, 1},
      {"source above", 0, 2, Rect(0, -2, 1, 1), 0, 4, 0, 0, 1, 1},
      {"destination negative", -2, -1, Rect(0, 0, 4, 3), 0, 0, 2, 1, 2, 2},
      {"destination beyond", 5, 4, Rect(0, 0, 4, 4), 5, 4, 0, 0, 1, 1},
      {"source beyond its board", 0, 0, Rect(4, 3, 9, 9), 0, 0, 4, 3, 2, 2},
      {"wholly outside", 6, 0, Rect(0, 0, 3, 3), 0, 0, 0, 0, 0, 0},
      {"empty", 0, 0, Rect(2, 2, 2, 4), 0, 0, 0, 0, 0, 0},
      {"inverted", 0, 0, Rect(3, 3, 1, 1), 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TNimbalBoard src, dst;
    src.SetSize(6, 5);
    Number(src);
    dst.SetSize(6, 5);
    dst.CopyRect(c.x, c.y, src, c.src);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        // Clipping one side must shift the other. For "destination negative", a copy to (-2, -1)
        // loses two columns and one row, so (0, 0) gets source (2, 1) and 2 x 2 pixels remain. An
        // empty result has w and h 0, so no pixel counts as inside.
        bool inside = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
        uint16_t want = inside ? src.ScanLine(y - c.dy + c.sy)[x - c.dx + c.sx] : 0;
        ASSERT_EQ(dst.ScanLine(y)[x], want) << c.name << " at " << x << "," << y;
      }
  }
}

TEST(NimbalBoard, CopyRectOntoItselfReadsBeforeWriting) {
  TNimbalBoard b, ref;
  b.SetSize(6, 6);
  ref.SetSize(6, 6);
  Number(b);
  Number(ref);
  // Moving down and right, a plain top-to-bottom copy would overwrite rows it still has to read.
  // The second copy goes up and left, where the opposite order would fail, so both directions are
  // needed.
  b.CopyRect(1, 1, b, Rect(0, 0, 5, 5));
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x) ASSERT_EQ(b.ScanLine(y)[x], ref.ScanLine(y - 1)[x - 1]);
  // The first copy changed b, so it is numbered again to match ref.
  Number(b);
  b.CopyRect(0, 0, b, Rect(1, 1, 6, 6));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(b.ScanLine(y)[x], ref.ScanLine(y + 1)[x + 1]);
}

TEST(NimbalBoard, BoardToBitmapWidensEachChannel) {
  TNimbalBoard b;
  b.SetSize(3, 2);
  b.ScanLine(0)[0] = 0xFFFF;
  b.ScanLine(0)[1] = Rgb565(1, 2, 3);
  b.ScanLine(1)[2] = Rgb565(16, 32, 16);
  TBitmap bmp;
  BoardToBitmap(b, bmp);
  ASSERT_EQ(bmp.PixelFormat(), TPixelFormat::pf24bit);
  ASSERT_EQ(bmp.Width(), 3);
  ASSERT_EQ(bmp.Height(), 2);
  const uint8_t* r0 = bmp.ScanLine(0);
  EXPECT_EQ((std::vector<int>{r0[0], r0[1], r0[2], r0[3], r0[4], r0[5]}),
            (std::vector<int>{255, 255, 255, 24, 8, 8}));
  // Skips two pixels of 3 bytes. The wanted values repeat the top bits in the low ones: 16 of 5
  // bits gives 128 + 4 = 132, 32 of 6 bits gives 128 + 2 = 130.
  const uint8_t* p = bmp.ScanLine(1) + 6;  // blue, green, red
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{132, 130, 132}));
}

// A full turn is 256 steps, so 64 is a quarter and 128 a half.
TEST(NimbalBoard, TrigTablesKeepTheExtendedSigns) {
  EXPECT_EQ(SinOf(0), 0.0);
  EXPECT_EQ(CosOf(0), 1.0);
  EXPECT_EQ(SinOf(64), 1.0);
  EXPECT_EQ(CosOf(128), -1.0);
  // cos(pi/2) in extended precision is about -2.5e-20; in double it would be +6e-17.
  EXPECT_LT(CosOf(64), 0.0);
  EXPECT_GT(CosOf(64), -1e-18);
  // In double precision cos(3*pi/2) is about -1.8e-16 and sin(pi) about 1.2e-16, so tables
  // computed that way would fail this check and the next.
  EXPECT_GT(CosOf(192), -1e-18);
  EXPECT_LT(std::abs(SinOf(128)), 1e-18);
  EXPECT_NEAR(SinOf(32), 0.70710678118654752, 1e-16);
}

}  // namespace
