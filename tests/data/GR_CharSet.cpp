/*
 * Checks the cache that loads character sheets by name, drops unused ones and draws single frames
 * from them. The fixture writes a test sheet, Hero.png, into a temporary GameFolder, from which
 * Acquire loads it and returns its cache index; DrawFrame then puts a frame on a small 16-bit
 * board whose pixels the tests read. Every frame of that sheet has a colour index of its own, so
 * one pixel tells which frame was drawn. Opacity and colour settings stay on the cached sheet
 * between draws, which matters for the order of steps in the drawing tests.
 */
#include "data/GR_CharSet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "data/RuntimeData.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "media/NimbalSheet.h"

namespace fs = std::filesystem;

namespace {

// Every 24 x 32 frame is filled with index 1 + its frame number
// (character x 12 + direction x 3 + pattern).
TBitmap FramesPicture() {
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::pf8bit);
  b.SetSize(288, 256);
  // Entry 8 comes out as (16, 247, 8), the values that the palette case of the last test puts
  // back; change both together.
  for (int i = 0; i < 256; ++i)
    b.Palette[i] =
        TPaletteEntry{static_cast<uint8_t>(i * 2), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 0};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 288; ++x) {
      // For x 100, y 70 this gives character 1, direction 2 and pattern 1, so index 1 + 12 + 6 + 1
      // = 20. The highest index is 96.
      const int character = (y / 128) * 4 + x / 72, d = (y % 128) / 32, p = (x % 72) / 24;
      b.ScanLine(y)[x] = static_cast<uint8_t>(1 + character * 12 + d * 3 + p);
    }
  return b;
}

class CharSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("charset_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "CharSet");
    OpenRuntimeRegistry((dir_ / "registry.ini").string());
    savedFolder_ = GameFolder;
    GameFolder = dir_.string() + "/";
    WritePngFile(FramesPicture(), (dir_ / "CharSet" / "Hero.png").string());
    board_.SetSize(48, 48);
  }
  // The registry is closed before the folder that holds its file is removed, and GameFolder goes
  // back because it is shared with other tests.
  void TearDown() override {
    GameFolder = savedFolder_;
    CloseRuntimeRegistry();
    fs::remove_all(dir_);
  }
  // The purge tests look at names and counts only, so tiny pictures are enough.
  void MakeSheets(int n) {
    TBitmap small;
    small.SetPixelFormat(TPixelFormat::pf8bit);
    small.SetSize(4, 4);
    for (int i = 0; i < n; ++i) WritePngFile(small, (dir_ / "CharSet" / Name(i)).string() + ".png");
  }
  static std::string Name(int i) { return "S" + std::to_string(100 + i); }

  fs::path dir_;
  std::string savedFolder_;
  TWukCharSetGraphic cache_;
  TNimbalBoard board_;
};

}  // namespace

TEST_F(CharSetTest, NamesMatchWithoutRegardToCase) {
  const int a = cache_.Acquire("Hero");
  EXPECT_EQ(cache_.Acquire("HERO"), a);
  EXPECT_EQ(cache_.IndexOfName("hero"), a);
  // A cached name must match as a whole, and a failed search loads nothing: the count below stays
  // 1.
  EXPECT_EQ(cache_.IndexOfName("Heroine"), -1);
  EXPECT_EQ(cache_.Count(), 1);
  EXPECT_EQ(cache_.Name(a), "Hero");
}

TEST_F(CharSetTest, PurgeDropsUnusedInCacheOrderDownToNineteen) {
  MakeSheets(30);
  for (int i = 0; i < 25; ++i) cache_.Acquire(Name(i));
  cache_.ClearUsedMarks();
  // Sheets 10 to 24 are marked as used again, which leaves 0 to 9 unused. Going from 25 down to 19
  // takes six of them, the oldest, so 6 to 24 remain.
  for (int i = 10; i < 25; ++i) cache_.Acquire(Name(i));
  cache_.PurgeUnused();
  ASSERT_EQ(cache_.Count(), 19);
  for (int i = 0; i < 19; ++i) EXPECT_EQ(cache_.Name(i), Name(i + 6));

  // Only the newest unused: it is never dropped.
  for (int i = 25; i < 30; ++i) cache_.Acquire(Name(i));
  // The six dropped sheets come back at the end, giving 19 + 5 + 6 = 30 entries with S105 as the
  // last.
  for (int i = 0; i < 6; ++i) cache_.Acquire(Name(i));
  ASSERT_EQ(cache_.Count(), 30);
  cache_.ClearUsedMarks();
  // Marks entries 0 to 28 and leaves only the last one unused, so the count stays at 30 although
  // it is above 19.
  for (int i = 0; i < 29; ++i) cache_.Acquire(cache_.Name(i));
  cache_.PurgeUnused();
  EXPECT_EQ(cache_.Count(), 30);

  // Fewer than 20 cached: nothing goes.
  cache_.Clear();
  for (int i = 0; i < 19; ++i) cache_.Acquire(Name(i));
  cache_.ClearUsedMarks();
  cache_.PurgeUnused();
  EXPECT_EQ(cache_.Count(), 19);
}

TEST_F(CharSetTest, FailedLoadStaysCachedEmpty) {
  EXPECT_THROW(cache_.Acquire("Ghost"), EGameError);
  ASSERT_EQ(cache_.Count(), 1);
  // The failed entry is found by name, so a second request returns its index and does not raise
  // the error again.
  EXPECT_EQ(cache_.Acquire("GHOST"), 0);
  EXPECT_TRUE(cache_.Sheet(0).IsRectBlank(Rect(0, 0, 288, 256)));
  EXPECT_THROW(cache_.Sheet(1), EAssertionFailed);
}

TEST_F(CharSetTest, FrameRectanglesAndPatternThree) {
  const int i = cache_.Acquire("Hero");
  const auto& table = cache_.Sheet(i).ColorTable();
  struct Case {
    int character, direction, pattern, frame;
  };
  // Pattern 3 shows the middle pattern, 1, once more, so the last case expects frame 84 + 1 = 85
  // and colour entry 86.
  const Case cases[] = {
      {0, 0, 0, 0}, {0, 2, 1, 7}, {3, 3, 2, 3 * 12 + 11}, {5, 1, 0, 5 * 12 + 3}, {7, 0, 3, 7 * 12 + 1}};
  for (const Case& c : cases) {
    board_.Clear();
    cache_.DrawFrame(board_, 20, 40, i, c.character, c.direction, c.pattern, 0);
    // Bottom centre at (20, 40): the frame covers x 8..31 and y 8..39.
    EXPECT_EQ(board_.ScanLine(8)[8], table[1 + c.frame]) << c.frame;
    EXPECT_EQ(board_.ScanLine(39)[31], table[1 + c.frame]) << c.frame;
    EXPECT_EQ(board_.ScanLine(7)[8], 0);
    EXPECT_EQ(board_.ScanLine(8)[32], 0);
  }
}

TEST_F(CharSetTest, BushDepthAndOpacity) {
  const int i = cache_.Acquire("Hero");
  TNimbalSheet& sheet = cache_.Sheet(i);
  // What one frame row looks like at a given opacity, drawn directly.
  auto rowAt = [&](int opacity) {
    TNimbalBoard ref;
    ref.SetSize(24, 32);
    sheet.SetOpacity(opacity);
    ref.Draw(0, 0, sheet, Bounds(24, 64, 24, 32));  // character 0, down, pattern 1
    return ref.ScanLine(0)[0];
  };
  struct Case {
    int level, bush, topRows;
    int topOpacity, bottomOpacity;
  };
  // Bush depth halves the opacity, rounding down, from a given row on: 255 becomes 127 and 45
  // becomes 22. Depth 1 affects the lowest 11 rows, depth 2 the lower 16 and depth 3 the whole
  // frame.
  const Case cases[] = {{0, 0, 32, 255, 255}, {0, 1, 21, 255, 127}, {0, 2, 16, 255, 127},
                        {0, 3, 0, 127, 127},  {7, 0, 32, 45, 45},   {7, 1, 21, 45, 22}};
  for (const Case& c : cases) {
    // Both references are taken before DrawFrame because rowAt changes the opacity of the same
    // cached sheet, which would spoil the check after the loop.
    const uint16_t top = rowAt(c.topOpacity), bottom = rowAt(c.bottomOpacity);
    board_.Clear();
    cache_.DepthLevel = c.level;
    cache_.DrawFrame(board_, 20, 40, i, 0, 2, 1, c.bush);
    for (int row = 0; row < 32; ++row)
      ASSERT_EQ(board_.ScanLine(8 + row)[10], row < c.topRows ? top : bottom)
          << c.level << "/" << c.bush << " row " << row;
    EXPECT_EQ(sheet.Opacity(), c.bottomOpacity);
  }
  board_.Clear();
  // A depth of 4 draws nothing, so a pixel inside the frame's area stays 0.
  cache_.DrawFrame(board_, 20, 40, i, 0, 2, 1, 4);
  EXPECT_EQ(board_.ScanLine(20)[20], 0);
}

TEST_F(CharSetTest, GreyscaleAndTransparency) {
  const int i = cache_.Acquire("Hero");
  cache_.Greyscale = true;
  cache_.Transparent = true;
  cache_.DrawFrame(board_, 20, 40, i, 1, 1, 1, 0);
  EXPECT_EQ(cache_.Sheet(i).ColorControl.Saturation(), 0);
  EXPECT_TRUE(cache_.Sheet(i).Transparent);
  const uint16_t c = board_.ScanLine(20)[20];
  // The pixel holds 5 bits of red, 6 of green and 5 of blue. In a grey, green is therefore about
  // twice red, and the tolerances allow for rounding.
  const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
  EXPECT_LE(std::abs(2 * r - g), 2);
  EXPECT_LE(std::abs(r - b), 1);
  cache_.Greyscale = false;
  // The setting reaches the sheet when a frame is drawn, so the saturation is checked after this
  // call.
  cache_.DrawFrame(board_, 20, 40, i, 1, 1, 1, 0);
  EXPECT_EQ(cache_.Sheet(i).ColorControl.Saturation(), 100);
  cache_.Clear();
  EXPECT_EQ(cache_.Count(), 0);
  EXPECT_FALSE(cache_.Transparent);
}

// The colour table is kept between draws, but every change of what it is
// made of shows in the next draw, also one made without an immediate update.
TEST_F(CharSetTest, EveryColourChangeShowsInTheNextDraw) {
  const int i = cache_.Acquire("Hero");
  TNimbalSheet& sheet = cache_.Sheet(i);
  auto drawn = [&] {
    board_.Clear();
    cache_.DrawFrame(board_, 20, 40, i, 0, 2, 1, 0);
    return board_.ScanLine(20)[20];
  };
  const uint16_t plain = drawn();  // index 8 of the frame picture
  EXPECT_EQ(drawn(), plain);
  // Each undo has to restore the plain colour exactly, since all the cases are compared with the
  // same first draw.
  struct Change {
    const char* what;
    std::function<void()> apply, undo;
  };
  const Change changes[] = {
      {"screen tone", [&] { sheet.ScreenColorControl.SetTone(40, 100, 100, 100, false); },
       [&] { sheet.ScreenColorControl.SetTone(100, 100, 100, 100, false); }},
      {"flash", [&] { sheet.ColorControl.SetFlash(31, 31, 31, 16, false); },
       [&] { sheet.ColorControl.SetFlash(0, 0, 0, 0, false); }},
      {"palette", [&] { sheet.SetPaletteEntry(8, 255, 255, 255); },
       [&] { sheet.SetPaletteEntry(8, 16, 247, 8); }},
      {"greyscale", [&] { cache_.Greyscale = true; }, [&] { cache_.Greyscale = false; }},
      {"board brightness", [&] { board_.Brightness = 50; }, [&] { board_.Brightness = 100; }},
  };
  for (const Change& c : changes) {
    c.apply();
    EXPECT_NE(drawn(), plain) << c.what;
    // The way back is tested as well: a table kept from the changed state would show here.
    c.undo();
    EXPECT_EQ(drawn(), plain) << c.what;
  }
}
