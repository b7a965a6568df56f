#include "game/WGD_Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/StreamUtils.h"
#include "game/WGD_Screen.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "tests/support/LiveMapFixture.h"

namespace {

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kWhite = 0xFFFF;

class PictureTest : public ::testing::Test {
 protected:
  PictureTest() {
    std::filesystem::create_directories(f.Folder.Path / "Picture");
    // 4 x 4: index 0 at the top-left corner, 2 (white) elsewhere; index 0
    // is red, so it shows wherever it is drawn.
    WritePicture("corner", 4, 4, {{255, 0, 0}, {0, 0, 0}, {255, 255, 255}},
                 [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 0 : 2; });
    WritePicture("red", 8, 8, {{0, 0, 0}, {255, 0, 0}}, [](int32_t, int32_t) { return 1; });
    WritePicture("green", 8, 8, {{0, 0, 0}, {0, 255, 0}}, [](int32_t, int32_t) { return 1; });
    board.SetSize(320, 240);
  }

  struct Rgb {
    uint8_t r, g, b;
  };
  template <class Fn>
  void WritePicture(const std::string& name, int32_t w, int32_t h, const std::vector<Rgb>& palette,
                    Fn pixel) {
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf8bit);
    picture.SetSize(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) picture.ScanLine(y)[x] = static_cast<uint8_t>(pixel(x, y));
    for (size_t i = 0; i < palette.size(); ++i)
      picture.Palette[i] = TPaletteEntry{palette[i].r, palette[i].g, palette[i].b, 0};
    WritePngFile(picture, f.Folder / ("Picture/" + name + ".png"));
  }

  TWukgPicture& Pictures() { return *f.State.Picture; }
  TWukgPictureItem& P(int32_t n) { return *Pictures().Get(n); }
  void Show(int32_t n, const std::string& name, int32_t x, int32_t y, int32_t effect = 0, int32_t power = 0,
            bool scrolls = false, bool split = false, int32_t top = 0, int32_t bottom = 0,
            int32_t mag = 100) {
    P(n).Show(name, x, y, scrolls, mag, top, bottom, split, 100, 100, 100, 100, effect, power);
  }
  uint16_t At(int32_t x, int32_t y) const { return board.ScanLine(y)[x]; }

  TLiveMapFixture f;
  TNimbalBoard board;
};

}  // namespace

TEST_F(PictureTest, TheListHoldsPicturesOneToFifty) {
  TWukgPicture& list = Pictures();
  EXPECT_EQ(list.Count(), kPictureCount);
  EXPECT_EQ(list.Get(0), nullptr);
  EXPECT_EQ(list.Get(51), nullptr);
  EXPECT_EQ(list.Get(-7), nullptr);
  ASSERT_NE(list.Get(50), nullptr);
  EXPECT_EQ(list.Get(50)->ID, 50);

  // The root's reset keeps what is shown; only a missing number is made.
  Show(7, "red", 10, 10);
  list.Delete(50);
  f.Root->Clear();
  EXPECT_EQ(list.Count(), kPictureCount);
  EXPECT_EQ(P(7).FileName, "red");
}

TEST_F(PictureTest, MoveEasesEveryValueOverItsFrames) {
  TWukgPictureItem& p = P(1);
  Show(1, "red", 100, 50);
  p.Move(160, 110, 200, 40, 80, 0, 200, 100, 60, 0, 0, 4);
  const double xs[] = {115, 130, 145, 160};
  const double mags[] = {125, 150, 175, 200};
  for (int i = 0; i < 4; ++i) {
    p.Update();
    EXPECT_DOUBLE_EQ(p.X, xs[i]);
    EXPECT_DOUBLE_EQ(p.Y, xs[i] - 50);
    EXPECT_DOUBLE_EQ(p.Magnification, mags[i]);
  }
  EXPECT_DOUBLE_EQ(p.TopTransparency, 40);
  EXPECT_DOUBLE_EQ(p.BottomTransparency, 80);
  EXPECT_DOUBLE_EQ(p.Tone[0], 0);
  EXPECT_DOUBLE_EQ(p.Tone[3], 60);

  // Over 0 frames everything is there at the next update.
  p.Move(0, 0, 50, 0, 0, 100, 100, 100, 100, 0, 0, 0);
  p.Update();
  EXPECT_DOUBLE_EQ(p.X, 0);
  EXPECT_DOUBLE_EQ(p.Magnification, 50);
  EXPECT_DOUBLE_EQ(p.Tone[1], 100);

  // Show takes its values at once; without an effect the power is 0.
  Show(1, "red", 3, 4, 0, 9);
  EXPECT_DOUBLE_EQ(p.Power, 0);
  EXPECT_EQ(p.TargetMagnification, 100);
  EXPECT_DOUBLE_EQ(p.TargetX, 3);
}

TEST_F(PictureTest, ARotationSwitchedOffStopsUpright) {
  // {angle when switched off, frames of the move, update at which the angle
  // comes to 0 and stays}; power 8, so a turn is 32 updates.
  struct Case {
    double angle;
    int32_t frames, stopsAt;
  };
  const Case cases[] = {
      {40, 0, 27},               // next full turn
      {40, 30, 27},              // that turn ends within the 30 frames
      {40, 100, 91},             // turns on until a turn ends within the frames left
      {0, 100, 96},  {0, 0, 1},  // upright already: stays
  };
  for (const Case& c : cases) {
    TWukgPictureItem& p = P(2);
    Show(2, "red", 50, 50, 1, 8);
    p.Angle = c.angle;
    p.Move(50, 50, 100, 0, 0, 100, 100, 100, 100, 0, 0, c.frames);
    EXPECT_EQ(p.Effect, 0);
    int32_t stop = 0;
    for (int32_t k = 1; k <= 150; ++k) {
      p.Update();
      if (p.Angle == 0 && stop == 0) stop = k;
      if (stop) ASSERT_EQ(p.Angle, 0) << c.angle << "/" << c.frames << " update " << k;
    }
    EXPECT_EQ(stop, c.stopsAt) << c.angle << "/" << c.frames;
  }
}

TEST_F(PictureTest, AWaveSwitchedOffDiesAwayAndStaysAWave) {
  TWukgPictureItem& p = P(3);
  Show(3, "red", 50, 50, 2, 5);
  p.Update();
  EXPECT_EQ(p.WavePhase, 8);
  p.Move(50, 50, 100, 0, 0, 100, 100, 100, 100, 0, 0, 4);
  const double powers[] = {3.75, 2.5, 1.25, 0};
  for (double expected : powers) {
    p.Update();
    EXPECT_DOUBLE_EQ(p.Power, expected);
  }
  EXPECT_EQ(p.Effect, 2);
  EXPECT_EQ(p.WavePhase, 40);
  // Another effect takes its power at once.
  p.Move(50, 50, 100, 0, 0, 100, 100, 100, 100, 1, 6, 10);
  EXPECT_EQ(p.Effect, 1);
  EXPECT_DOUBLE_EQ(p.Power, 6);
  p.Update();
  EXPECT_DOUBLE_EQ(p.Angle, 6);
}

TEST_F(PictureTest, PicturesThatScrollWithTheMapFollowTheView) {
  Show(4, "red", 100, 80, 0, 0, true);
  Show(5, "red", 100, 80);
  TWukgPicture& list = Pictures();
  list.ScrollWithMapRight(160);
  list.ScrollWithMapDown(32);
  TWukgPictureItem& p = P(4);
  EXPECT_DOUBLE_EQ(p.X, 90);
  EXPECT_DOUBLE_EQ(p.StartX, 90);
  EXPECT_DOUBLE_EQ(p.TargetX, 90);
  EXPECT_DOUBLE_EQ(p.Y, 78);
  EXPECT_DOUBLE_EQ(P(5).X, 100);
  list.ScrollWithMapLeft(8);
  EXPECT_DOUBLE_EQ(p.X, 90.5);
  list.ScrollWithMapUp(16);
  EXPECT_DOUBLE_EQ(p.Y, 79);

  // A move of a scrolling picture keeps what is left of the move under way.
  p.X = 90;
  p.TargetX = 90;
  p.Move(200, 79, 100, 0, 0, 100, 100, 100, 100, 0, 0, 10);
  EXPECT_DOUBLE_EQ(p.TargetX, 200);
  for (int i = 0; i < 5; ++i) p.Update();
  EXPECT_DOUBLE_EQ(p.X, 145);
  p.Move(50, 79, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0);
  EXPECT_DOUBLE_EQ(p.StartX, 145);
  EXPECT_DOUBLE_EQ(p.TargetX, 50 + 200 - 145);
}

TEST_F(PictureTest, SplitHalvesTakeTheirOwnTransparency) {
  // Centre (2, 2) at (10, 10): the picture covers 8..11.
  Show(1, "corner", 10, 10, 0, 0, false, true, 0, 100);
  Pictures().DrawAll(board);
  EXPECT_EQ(At(8, 8), 0);  // index 0 is transparent when split
  EXPECT_EQ(At(9, 8), kWhite);
  EXPECT_EQ(At(9, 9), kWhite);
  EXPECT_EQ(At(9, 10), 0);  // the bottom half is fully transparent
  EXPECT_EQ(At(11, 11), 0);

  // Not split: index 0 is drawn, and the whole picture takes the top
  // transparency.
  board.Clear();
  Show(1, "corner", 10, 10, 0, 0, false, false, 0, 100);
  Pictures().DrawAll(board);
  EXPECT_EQ(At(8, 8), kRed);
  EXPECT_EQ(At(11, 11), kWhite);
  board.Clear();
  Show(1, "corner", 10, 10, 0, 0, false, false, 50, 0);
  Pictures().DrawAll(board);
  EXPECT_EQ(At(11, 11), Rgb565(15, 31, 15));  // 128 of 256 white over black

  // Erased: nothing.
  board.Clear();
  P(1).Erase();
  Pictures().DrawAll(board);
  EXPECT_EQ(At(11, 11), 0);
}

TEST_F(PictureTest, ShakeFlashAndOrderReachTheDraw) {
  Show(50, "green", 20, 20);
  Show(1, "red", 20, 20);
  Pictures().DrawAll(board);
  EXPECT_EQ(At(20, 20), kGreen);  // picture 50 lies over picture 1

  TWukgScreen& screen = *f.State.Screen;
  screen.ShakeOffsetX = 30;
  screen.StartFlash(0, 0, 31, 32, 0, 0);
  board.Clear();
  P(50).Erase();
  Pictures().DrawAll(board);
  EXPECT_EQ(At(20, 20), 0);
  EXPECT_EQ(At(50, 20), Rgb565(0, 0, 31));  // flashed fully blue, moved by the shake
}

TEST_F(PictureTest, RotationsWavesAndZoomsDrawWithinTheBoard) {
  // A negative angle turns the same as its positive equivalent.
  Show(1, "corner", 160, 120, 1, 0);
  P(1).Angle = -64;
  Pictures().DrawAll(board);
  const std::vector<uint16_t> turned(board.ScanLine(0), board.ScanLine(0) + 320 * 240);
  EXPECT_EQ(At(158, 121), kRed);  // the red corner turned a quarter back: bottom-left
  board.Clear();
  P(1).Angle = 192;
  Pictures().DrawAll(board);
  EXPECT_EQ(std::vector<uint16_t>(board.ScanLine(0), board.ScanLine(0) + 320 * 240), turned);

  // Zoom 200 %: the 8 x 8 picture covers 16 x 16 about its centre.
  board.Clear();
  Show(1, "red", 100, 100, 0, 0, false, false, 0, 0, 200);
  Pictures().DrawAll(board);
  EXPECT_EQ(At(92, 92), kRed);
  EXPECT_EQ(At(107, 107), kRed);
  EXPECT_EQ(At(108, 108), 0);

  // Odd magnifications and powers draw nothing or stay inside the board.
  struct Case {
    int32_t effect, power, mag;
  };
  for (const Case c : {Case{0, 0, -50}, Case{0, 0, 2000000000}, Case{1, -9, 300}, Case{2, 2000000000, 150},
                       Case{2, -4, 0}, Case{7, 1, 100}}) {
    board.Clear();
    Show(1, "red", 100, 100, c.effect, c.power, false, false, 0, 0, c.mag);
    P(1).Update();
    Pictures().DrawAll(board);
  }
  board.Clear();
  Show(1, "red", 100, 100, 0, 0, false, false, 0, 0, -50);
  Pictures().DrawAll(board);
  EXPECT_EQ(At(100, 100), 0);
}

TEST_F(PictureTest, AFailedLoadLeavesTheFiftyPictures) {
  Show(9, "red", 40, 30);
  Show(12, "green", 5, 6, 2, 3);
  const std::vector<uint8_t> good = Pictures().SaveToBytes();

  // A picture number outside 1..50 is read and dropped.
  {
    TMemoryStream s;
    WriteVarInt(s, 2);
    WriteVarInt(s, 51);
    P(9).SaveToStream(s);
    WriteVarInt(s, 9);
    P(9).SaveToStream(s);
    Pictures().LoadFromBytes(std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size()));
    EXPECT_EQ(Pictures().Count(), kPictureCount);
    EXPECT_EQ(P(9).FileName, "red");
    EXPECT_EQ(P(12).FileName, "");
  }
  // Cut short, or naming a picture file that is gone.
  for (size_t cut : {size_t{1}, good.size() / 2, good.size() - 1}) {
    EXPECT_THROW(Pictures().LoadFromBytes(std::vector<uint8_t>(good.begin(), good.begin() + cut)),
                 EReadError);
    EXPECT_EQ(Pictures().Count(), kPictureCount) << cut;
    for (int32_t n = 1; n <= kPictureCount; ++n) EXPECT_NE(Pictures().Get(n), nullptr);
  }
  std::filesystem::remove(f.Folder / "Picture/green.png");
  EXPECT_ANY_THROW(Pictures().LoadFromBytes(good));
  EXPECT_EQ(Pictures().Count(), kPictureCount);
  Pictures().DrawAll(board);
}

TEST_F(PictureTest, SaveAndLoadMidMove) {
  Show(6, "corner", 30, 40, 1, 4, true, true, 10, 60);
  P(6).Move(90, 100, 150, 30, 0, 50, 100, 150, 100, 1, 12, 20);
  Show(44, "red", 200, 120, 2, 3);
  for (int i = 0; i < 7; ++i) Pictures().UpdateAll();
  const std::vector<uint8_t> bytes = f.Root->SaveToBytes();
  std::vector<double> angles, ys;
  for (int i = 0; i < 15; ++i) {
    Pictures().UpdateAll();
    angles.push_back(P(6).Angle);
    ys.push_back(P(6).Y);
  }
  Pictures().DrawAll(board);
  const std::vector<uint16_t> frame(board.ScanLine(0), board.ScanLine(0) + 320 * 240);

  P(6).Erase();
  P(44).Erase();
  f.Root->LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(P(6).UpperSheet.Width(), 4);  // the picture file is read again
  EXPECT_TRUE(P(6).Split);
  for (int i = 0; i < 15; ++i) {
    Pictures().UpdateAll();
    EXPECT_DOUBLE_EQ(P(6).Angle, angles[static_cast<size_t>(i)]);
    EXPECT_DOUBLE_EQ(P(6).Y, ys[static_cast<size_t>(i)]);
  }
  board.Clear();
  Pictures().DrawAll(board);
  EXPECT_EQ(std::vector<uint16_t>(board.ScanLine(0), board.ScanLine(0) + 320 * 240), frame);
}
