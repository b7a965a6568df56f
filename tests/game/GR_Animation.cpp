/*
 * Exercises TWukAnimationGraphic, which takes an animation in Setup, turns its timings into
 * per-frame flash and shake tables, loads its cell sheet with a mirrored copy, and then draws
 * frames and plays timing sounds. Timings count frames from 1, while the tables and the draw and
 * sound calls count from 0. The table tests need no files; the drawing tests use a fixture that
 * writes small sheets to a temporary folder. The graphic keeps its picture between Setup calls,
 * and its sheet keeps the colour settings of the last draw, which several checks read afterwards.
 */
#include "game/GR_Animation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "data/RuntimeData.h"
#include "media/NimbalPng.h"
#include "tests/support/RecordingAudio.h"

namespace fs = std::filesystem;

namespace {

// Appends a pure red flash and returns the item, still owned by the animation, for further
// changes. Scope 1 goes to the target table, 2 to the screen table and 0 to neither.
TWukAnimationTimingItem* AddTiming(TWukAnimationItem& a, int32_t frame, int32_t scope, int32_t strength,
                                   int32_t shake = 0) {
  TWukAnimationTimingItem* t = a.Timings.Append();
  t->Frame = frame;
  t->FlashScope = static_cast<uint8_t>(scope);
  t->FlashRed = 31;
  t->FlashGreen = 0;
  t->FlashBlue = 0;
  t->FlashStrength = strength;
  t->Shake = shake;
  return t;
}

// Collects the flash level of each table entry, from the screen table or the target table.
std::vector<int32_t> Levels(const TWukAnimationGraphic& g, bool screen) {
  std::vector<int32_t> out;
  for (int32_t f = 0; f < g.TableLength(); ++f) {
    TWukAnimationFlash e;
    screen ? g.ScreenFlashAt(f, e) : g.TargetFlashAt(f, e);
    out.push_back(e.Level);
  }
  return out;
}

std::vector<int16_t> Shakes(const TWukAnimationGraphic& g) {
  std::vector<int16_t> out;
  for (int32_t f = 0; f < g.TableLength(); ++f) out.push_back(g.ShakeAt(f));
  return out;
}

TEST(AnimationTables, FlashAndShakeFromTheTimings) {
  TWukAnimationItem a;
  // The tables hold ten entries more than there are frames: 20 here, 10 for no frames, 12 for two.
  a.Frames.SetCount(10);
  TWukAnimationGraphic g;

  // A flash lasts six entries. The expected levels fit strength * (7 - k) / 6 for k from 0 to 5,
  // so strength 12 gives 14, 12, 10, 8, 6, 4.
  AddTiming(a, 1, 2, 12);
  g.Setup(&a, 0, false);
  ASSERT_EQ(g.TableLength(), 20);
  EXPECT_EQ(Levels(g, true),
            (std::vector<int32_t>{14, 12, 10, 8, 6, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Levels(g, false), std::vector<int32_t>(20, 0));
  TWukAnimationFlash e;
  g.ScreenFlashAt(3, e);
  EXPECT_EQ(e, (TWukAnimationFlash{31, 0, 0, 8}));

  // The same formula, rounded down and limited to 31: step 0 would be 36, step 2 is 155 / 6 = 25.
  a.Timings.ItemAt(0)->FlashStrength = 31;
  // BuildTables works on the animation given to the last Setup, so edited timings need only this
  // call.
  g.BuildTables(false);
  const std::vector<int32_t> strong = Levels(g, true);
  EXPECT_EQ((std::vector<int32_t>(strong.begin(), strong.begin() + 7)),
            (std::vector<int32_t>{31, 31, 25, 20, 15, 10, 0}));

  // At the last frame of ten: entries 9 to 14.
  a.Timings.Clear();
  // Five of the six steps fall behind the last frame, into the ten extra entries.
  AddTiming(a, 10, 1, 6, 1);
  g.BuildTables(false);
  EXPECT_EQ(Levels(g, false),
            (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 6, 5, 4, 3, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Shakes(g), (std::vector<int16_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));

  // A later timing overwrites an earlier one where they overlap; its shake 0
  // clears the earlier mark.
  a.Timings.Clear();
  // Alone, this timing fills entries 2 to 7. The next one starts at entry 4, so only 14 and 12
  // remain of it, and the blue part goes with the overwritten entries.
  AddTiming(a, 3, 1, 12, 2)->FlashBlue = 5;
  AddTiming(a, 5, 1, 6, 0);
  g.BuildTables(false);
  EXPECT_EQ(Levels(g, false),
            (std::vector<int32_t>{0, 0, 14, 12, 7, 6, 5, 4, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  g.TargetFlashAt(3, e);
  EXPECT_EQ(e.Blue, 5);
  g.TargetFlashAt(4, e);
  EXPECT_EQ(e.Blue, 0);
  EXPECT_EQ(Shakes(g), (std::vector<int16_t>{0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Frame 0 fills entries 0 to 4 only; scope 0 writes no flash but its shake.
  a.Timings.Clear();
  // The six steps would start at entry -1. The first, level 7, is lost, and the table begins with
  // the second, 6.
  AddTiming(a, 0, 2, 6, 2);
  AddTiming(a, 8, 0, 31, 1);
  g.BuildTables(false);
  EXPECT_EQ(Levels(g, true),
            (std::vector<int32_t>{6, 5, 4, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Levels(g, false), std::vector<int32_t>(20, 0));
  EXPECT_EQ(Shakes(g), (std::vector<int16_t>{2, 2, 2, 2, 2, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));

  // NoTimings: every entry zero.
  g.Setup(&a, 0, true);
  EXPECT_EQ(Levels(g, true), std::vector<int32_t>(20, 0));
  EXPECT_EQ(Shakes(g), std::vector<int16_t>(20, 0));

  // Outside the tables everything reads as zero.
  g.Setup(&a, 0, false);
  // e still holds a red flash from an earlier read, so this also shows that the getter writes
  // zeros instead of leaving its argument untouched.
  g.ScreenFlashAt(-1, e);
  EXPECT_EQ(e, TWukAnimationFlash{});
  g.TargetFlashAt(20, e);
  EXPECT_EQ(e, TWukAnimationFlash{});
  EXPECT_EQ(g.ShakeAt(1 << 30), 0);
}

TEST(AnimationTables, ExtremeTimingValuesStayInRange) {
  TWukAnimationItem a;
  a.Frames.SetCount(0);
  // Frames at both ends of the integer range must neither wrap round into the table nor write
  // outside it, even at the greatest strength.
  AddTiming(a, INT32_MAX, 2, INT32_MAX);
  AddTiming(a, INT32_MIN, 2, INT32_MAX);
  AddTiming(a, 2, 2, INT32_MIN);
  TWukAnimationGraphic g;
  g.Setup(&a, 0, false);
  EXPECT_EQ(g.TableLength(), 10);
  EXPECT_EQ(Levels(g, true), std::vector<int32_t>(10, 0));  // a negative strength is no flash
}

TEST(AnimationTables, LastTimingFrame) {
  TWukAnimationItem a;
  TWukAnimationGraphic g;
  g.Setup(&a, 0, false);
  EXPECT_EQ(g.LastTimingFrame(), 0);
  AddTiming(a, 25, 0, 0);
  EXPECT_EQ(g.LastTimingFrame(), 20);
  // With frames 9 and then 3 the answer is 3: the last timing in the list counts, not the highest
  // frame. The 25 above came back as 20.
  a.Timings.Clear();
  AddTiming(a, 9, 0, 0);
  AddTiming(a, 3, 0, 0);
  EXPECT_EQ(g.LastTimingFrame(), 3);
}

TEST(AnimationSounds, TimingSoundsPlayAtTheirFrame) {
  TRecordingAudio audio;
  TWukAnimationItem a;
  // Scope 0 and strength 0 keep the flash out of it, leaving just the sound.
  auto sound = [&](int32_t frame, const char* name, int32_t volume) {
    TWukAnimationTimingItem* t = AddTiming(a, frame, 0, 0);
    t->Sound.Name = name;
    t->Sound.Volume = volume;
    t->Sound.Tempo = 120;
    t->Sound.Balance = 40;
  };
  sound(3, "Boom", 80);
  sound(3, "(OFF)", 80);
  sound(4, "Other", 70);
  sound(3, "Bell", 60);
  TWukAnimationGraphic g;
  g.Setup(&a, 0, true);  // sounds play with NoTimings too
  // Index 2 is timing frame 3. Its sounds play in list order, the "(OFF)" one is skipped, and
  // "Other" belongs to frame 4.
  g.PlayTimingSounds(2, audio);
  EXPECT_EQ(audio.Calls,
            (std::vector<std::string>{"PlaySound(Boom, 80, 120, 40)", "PlaySound(Bell, 60, 120, 40)"}));
  audio.Clear();
  g.PlayTimingSounds(0, audio);
  g.PlayTimingSounds(-1, audio);
  EXPECT_TRUE(audio.Calls.empty());
}

// ---- pictures and drawing ----

class AnimationDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("anim_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "Battle");
    fs::create_directories(dir_ / "Battle2");
    OpenRuntimeRegistry((dir_ / "registry.ini").string());
    // GameFolder is global, so the old value is kept for TearDown to put back.
    savedFolder_ = GameFolder;
    GameFolder = dir_.string() + "/";
    // Normal cells are 96 pixels and come from Battle; large ones are 128 and come from Battle2.
    // The file is "Hits" but the animation asks for "hits", so the lookup must ignore case.
    WriteCells("Battle/Hits.png", 96);
    WriteCells("Battle2/Hits.png", 128);
    anim_.SheetName = "hits";
    anim_.Frames.SetCount(2);
    board_.SetSize(400, 300);
  }
  void TearDown() override {
    GameFolder = savedFolder_;
    // Closed before the folder is removed, because the registry file lies in it.
    CloseRuntimeRegistry();
    fs::remove_all(dir_);
  }
  // Two rows of five cells; cell k is index 10 + k with one mark of 100 + k
  // at (5, 5) inside it.
  void WriteCells(const std::string& file, int b) {
    TBitmap bm;
    bm.SetPixelFormat(TPixelFormat::pf8bit);
    bm.SetSize(5 * b, 2 * b);
    // Each index gets its own colour, with five bits of it in red and three in green. The constant
    // blue keeps index 0 from being black, so a board pixel of 0 means that nothing was drawn
    // there.
    for (int i = 0; i < 256; ++i)
      bm.Palette[i] =
          TPaletteEntry{static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>((i >> 5) << 5), 8, 0};
    for (int y = 0; y < 2 * b; ++y)
      for (int x = 0; x < 5 * b; ++x) {
        const int k = x / b + 5 * (y / b);
        bm.ScanLine(y)[x] = static_cast<uint8_t>(x % b == 5 && y % b == 5 ? 100 + k : 10 + k);
      }
    WritePngFile(bm, (dir_ / file).string());
  }
  TWukAnimationCellItem* AddCell(int frame, int cellIndex, int x, int y) {
    TWukAnimationCellItem* c = anim_.Frames.ItemAt(frame)->Cells.Append();
    c->Visible = 1;
    c->CellIndex = cellIndex;
    c->X = x;
    c->Y = y;
    return c;
  }
  uint16_t Pixel(int x, int y) { return board_.ScanLine(y)[x]; }

  fs::path dir_;
  std::string savedFolder_;
  TWukAnimationItem anim_;
  TWukAnimationGraphic g_;
  TNimbalBoard board_;
};

TEST_F(AnimationDrawTest, MirroredSheetMirrorsEveryCellInPlace) {
  for (int large : {0, 1}) {
    const int b = large ? 128 : 96;
    anim_.LargeCells = static_cast<uint8_t>(large);
    // Both sizes use the same sheet name, so without Clear the second Setup would keep the
    // 96-pixel picture.
    g_.Clear();
    g_.Setup(&anim_, 0, false);
    ASSERT_EQ(g_.Sheet().Width(), 5 * b);
    ASSERT_EQ(g_.MirroredSheet().Width(), 5 * b);
    for (int k = 0; k < 10; ++k) {
      const int cx = (k % 5) * b, cy = (k / 5) * b;
      EXPECT_EQ(g_.Sheet().ScanLine(cy + 5)[cx + 5], 100 + k);
      // The mark moves from column 5 to b - 1 - 5 within its own cell, 90 or 122. Mirroring the
      // sheet as a whole would also swap the cells of a row.
      EXPECT_EQ(g_.MirroredSheet().ScanLine(cy + 5)[cx + b - 1 - 5], 100 + k) << large << " cell " << k;
      EXPECT_EQ(g_.MirroredSheet().ScanLine(cy + 5)[cx + 5], 10 + k);
    }
    EXPECT_TRUE(g_.Sheet().Transparent);
  }
}

TEST_F(AnimationDrawTest, PictureLoadsOnlyWhenItsNameChanges) {
  g_.Setup(&anim_, 0, false);
  ASSERT_EQ(g_.Sheet().Width(), 480);
  // With the file gone, any attempt to read it again shows up as an error.
  fs::remove(dir_ / "Battle" / "Hits.png");
  // Same name, even with other cells: no file access, the first picture stays.
  TWukAnimationItem other;
  other.SheetName = "hits";
  other.LargeCells = 1;
  EXPECT_NO_THROW(g_.Setup(&other, 1, false));
  EXPECT_EQ(g_.Sheet().Width(), 480);
  EXPECT_EQ(g_.MirroredSheet().ScanLine(5)[90], 100);
  // Clear forgets it: the next Setup reads the file again.
  g_.Clear();
  EXPECT_EQ(g_.SheetName(), "");
  EXPECT_EQ(g_.Mirrored(), 0);
  EXPECT_THROW(g_.Setup(&anim_, 0, false), EGameError);
  // The failed name is kept: not tried again, and nothing visible drawn.
  EXPECT_EQ(g_.SheetName(), "hits");
  EXPECT_NO_THROW(g_.Setup(&anim_, 0, false));
  AddCell(0, 0, 0, 0);
  g_.DrawFrame(board_, 200, 150, 0, false);
  EXPECT_EQ(Pixel(200, 150), 0);
}

TEST_F(AnimationDrawTest, EmptyNameAndNullAnimation) {
  anim_.SheetName = "";
  AddTiming(anim_, 1, 1, 12, 1);
  g_.Setup(&anim_, 0, false);
  EXPECT_EQ(g_.Sheet().Width(), 0);
  EXPECT_EQ(g_.ShakeAt(0), 1);
  // Without an animation the tables keep what they hold and nothing draws.
  g_.Setup(nullptr, 0, false);
  EXPECT_EQ(g_.TableLength(), 12);
  EXPECT_EQ(g_.ShakeAt(0), 1);
  g_.DrawFrame(board_, 0, 0, 0, false);
  TRecordingAudio audio;
  g_.PlayTimingSounds(0, audio);
  EXPECT_TRUE(audio.Calls.empty());
  EXPECT_EQ(g_.LastTimingFrame(), 0);
}

TEST_F(AnimationDrawTest, CellGeometryMirroringAndZoom) {
  // Cell 1 is filled with index 11 and marked with 101. Drawn at (200, 150), its centre is (230,
  // 140), so it covers 182 to 277 across and 92 to 187 down.
  TWukAnimationCellItem* c = AddCell(0, 1, 30, -10);
  g_.Setup(&anim_, 0, false);
  // Turns a sheet index into the 16-bit colour expected on the board.
  const auto colour = [&](int index) { return g_.Sheet().ColorTable()[static_cast<uint8_t>(index)]; };
  g_.DrawFrame(board_, 200, 150, 0, false);
  // Zoom 100: top-left at (x - 48, y - 48).
  EXPECT_EQ(Pixel(182, 92), colour(11));
  EXPECT_EQ(Pixel(187, 97), colour(101));
  EXPECT_EQ(Pixel(181, 92), 0);
  EXPECT_EQ(Pixel(277, 187), colour(11));
  EXPECT_EQ(Pixel(278, 187), 0);

  // Mirrored: the offset is negated and the cell comes from the mirrored sheet.
  board_.Clear();
  // The centre is now 200 - 30 = 170, so the left edge is 122; the vertical offset is unchanged.
  // The mark sits at 122 + 90.
  g_.Setup(&anim_, 1, false);
  g_.DrawFrame(board_, 200, 150, 0, false);
  EXPECT_EQ(Pixel(122, 92), colour(11));
  EXPECT_EQ(Pixel(122 + 90, 97), colour(101));
  EXPECT_EQ(Pixel(127, 97), colour(11));

  // Zoom 50: half size about the same centre.
  board_.Clear();
  // 48 pixels about the centre (230, 140): 206 to 253 across and 116 to 163 down.
  c->Zoom = 50;
  g_.Setup(&anim_, 0, false);
  g_.DrawFrame(board_, 200, 150, 0, false);
  EXPECT_EQ(Pixel(206, 116), colour(11));
  EXPECT_EQ(Pixel(205, 116), 0);
  EXPECT_EQ(Pixel(253, 163), colour(11));
  EXPECT_EQ(Pixel(254, 163), 0);

  // An invisible cell, a negative cell index, frames outside the animation:
  // nothing.
  board_.Clear();
  c->Visible = 0;
  AddCell(0, -3, 0, 0);
  // Extreme index, position and zoom together: the geometry must cope with them and still draw
  // nothing.
  AddCell(0, INT32_MAX, INT32_MAX, INT32_MIN)->Zoom = INT32_MAX;
  g_.DrawFrame(board_, 200, 150, 0, false);
  g_.DrawFrame(board_, 200, 150, -1, false);
  g_.DrawFrame(board_, 200, 150, 2, false);
  g_.DrawFrameFlashed(board_, 200, 150, 99, 1, 2, 3, 4.0, false);
  // Every seventh pixel is enough to catch a stray cell of normal size, which is 96 pixels wide.
  for (int y = 0; y < 300; y += 7)
    for (int x = 0; x < 400; x += 7) ASSERT_EQ(Pixel(x, y), 0);
  anim_.Frames.SetCount(0);
  g_.Setup(&anim_, 0, false);
  g_.DrawFrame(board_, 200, 150, 0, false);
}

TEST_F(AnimationDrawTest, OpacityToneAndFlashes) {
  TWukAnimationCellItem* c = AddCell(0, 0, 0, 0);
  AddTiming(anim_, 1, 2, 12);
  g_.Setup(&anim_, 0, false);
  // Transparency is limited to 0 to 100 and then inverted: 50 gives 255 * 50 / 100 = 127, rounded
  // down.
  const struct {
    int transparency, opacity;
  } cases[] = {{0, 255}, {50, 127}, {100, 0}, {150, 0}, {-20, 255}, {INT32_MIN, 255}, {INT32_MAX, 0}};
  for (const auto& k : cases) {
    c->Transparency = k.transparency;
    g_.DrawFrame(board_, 200, 150, 0, false);
    EXPECT_EQ(g_.Sheet().Opacity(), k.opacity) << k.transparency;
  }
  c->Red = 50;
  c->Saturation = 0;
  g_.DrawFrame(board_, 200, 150, 0, false);
  EXPECT_EQ(g_.Sheet().ColorControl.ToneRed(), 50);
  EXPECT_EQ(g_.Sheet().ColorControl.Saturation(), 0);
  // The screen flash of the frame reaches the cells.
  EXPECT_EQ(g_.Sheet().ScreenColorControl.FlashLevel(), 14);
  EXPECT_EQ(g_.Sheet().ScreenColorControl.FlashRed(), 31);
  EXPECT_EQ(g_.Sheet().ColorControl.FlashLevel(), 0);
  // The battler's own flash, level halves to even.
  const struct {
    double level;
    int32_t expected;
  } flashes[] = {{2.5, 2}, {3.5, 4}, {NAN, 0}, {7.4, 7}};
  for (const auto& f : flashes) {
    g_.DrawFrameFlashed(board_, 200, 150, 0, 4, 5, 6, f.level, false);
    EXPECT_EQ(g_.Sheet().ColorControl.FlashLevel(), f.expected) << f.level;
    EXPECT_EQ(g_.Sheet().ColorControl.FlashGreen(), 5);
  }
  // DrawFrame leaves that flash alone.
  g_.DrawFrame(board_, 200, 150, 0, false);
  EXPECT_EQ(g_.Sheet().ColorControl.FlashLevel(), 7);
}

}  // namespace
