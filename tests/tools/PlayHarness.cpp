// The play harness: scripted frames, the state dump and the pictures it
// writes of the screen.
#include "tests/support/PlayHarness.h"

#include <gtest/gtest.h>

#include <fstream>

#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "media/NimbalPng.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"

namespace {

TEST(PlayHarness, ShotsAndDumpFollowTheScript) {
  PlayHarness h;
  h.onShown = [&](TFormWukGameMain& f) {
    // A title of one picture, without logo or window.
    f.Scenes[sceneTitle].Update = [] {};
    f.Scenes[sceneTitle].Draw = [&f] {
      TNimbalBoard& b = f.Draw().ScreenBoard();
      b.Brightness = 100;
      b.FillRect(Rect(0, 0, 320, 240), 0, 0, 0);
      b.FillRect(Rect(10, 20, 11, 21), 255, 128, 8);
    };
  };
  const std::string png = h.Folder() + "shot.png", ppm = h.Folder() + "shot.ppm";
  h.ShotAt(30, png);
  h.ShotAt(30, ppm);
  h.DumpAt(25);
  h.KeyAt(40, platform::VK_F5);
  h.DumpAt(41);
  EXPECT_EQ(h.Run({"", "", "Window"}, 60), 0);
  // Pass k of the title runs after 20 + k - 1 frames (the reset waits 20).
  EXPECT_EQ(h.DumpText(),
            "frame=25 scene=6 counter=6 lag=-1 brightness=100\n"
            "frame=41 scene=6 counter=22 lag=-1 brightness=100\n");
  // F5 at frame 40 made the window single size.
  EXPECT_EQ(h.Host().headlessDisplay.SurfaceWidth(), 320);

  TBitmap picture;
  ReadPngFile(picture, png);
  ASSERT_EQ(picture.Width(), 320);
  const uint8_t* px = picture.ScanLine(20) + 10 * 3;  // blue, green, red
  EXPECT_EQ(px[2], 255);
  EXPECT_EQ(px[1], 130);  // 6 bits of 128, widened again
  EXPECT_EQ(px[0], 8);
  EXPECT_EQ(picture.ScanLine(20)[11 * 3 + 2], 0);

  std::ifstream f(ppm, std::ios::binary);
  std::string magic;
  int w = 0, hgt = 0, maxv = 0;
  f >> magic >> w >> hgt >> maxv;
  f.get();
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(w, 320);
  std::vector<char> data(320 * 240 * 3);
  f.read(data.data(), static_cast<std::streamsize>(data.size()));
  ASSERT_TRUE(f);
  EXPECT_EQ(static_cast<uint8_t>(data[(20 * 320 + 10) * 3]), 255);
}

}  // namespace
