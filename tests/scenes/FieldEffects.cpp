// A map script played in the field scene with the real interpreter: rain, a
// tone change, a picture shown, turned and moved with its wait, a move route
// of the party with the wait for it; everything reaches the drawn screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/WGD_Picture.h"
#include "game/WGD_Screen.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/GameRandom.h"
#include "media/NimbalDraw.h"
#include "platform/headless_host.h"
#include "scenes/WS_Field.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/LiveMapFixture.h"
#include "tests/support/ScriptFixture.h"

namespace {

struct TFieldPlay : TLiveMapFixture {
  TFieldPlay() : host(platform::CreateHeadlessHost()), draw(*host) {
    draw.SetScreenMode(smWindow);
    draw.Initialize();
    State.Draw = &draw;
    State.System->Skin.SetScreen(&draw.ScreenBoard());
    State.Scripts = State.Scripter.get();
    window = std::make_unique<TWukMessageWindow>(State);
    field = std::make_unique<TWukFieldScene>(State, *window);
    G.Links.MessageWindow = window.get();
    G.Links.Field = field.get();
    G.Links.Scenes[sceneField] = field.get();
  }
  // One main-loop frame of the field: update, then draw.
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      field->Update();
      field->Draw();
    }
  }
  uint16_t Pixel(int32_t x, int32_t y) { return draw.ScreenBoard().ScanLine(y)[x]; }

  std::unique_ptr<platform::HeadlessHost> host;
  TNimbalDraw draw;
  std::unique_ptr<TWukMessageWindow> window;
  std::unique_ptr<TWukFieldScene> field;
};

}  // namespace

TEST(FieldEffects, AMapScriptOfWeatherToneAPictureAndARoutePlays) {
  gamerandom::SetSeed(99);
  TFieldPlay f;
  std::filesystem::create_directories(f.Folder.Path / "Picture");
  TBitmap sun;
  sun.SetPixelFormat(TPixelFormat::pf8bit);
  sun.SetSize(16, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) sun.ScanLine(y)[x] = 1;
  sun.Palette[1] = TPaletteEntry{255, 255, 0, 0};
  WritePngFile(sun, f.Folder / "Picture/sun.png");
  f.WriteMap(1, 20, 15, [](TWukMap& m) {
    TWukEventPageItem& page = TLiveMapFixture::AddEvent(m, 1, 0, 0);
    page.Trigger = kTriggerAutoStart;
    page.Script.Clear();
    for (const TWukEventScriptLine& line : {
             L(11070, 0, {1, 2}),
             L(11030, 0, {60, 80, 120, 100, 10, 0}),
             L(11110, 0, {1, 0, 160, 60, 0, 100, 0, 0, 100, 100, 100, 100, 1, 8}, "sun"),
             L(11120, 0, {1, 0, 200, 60, 0, 200, 0, 0, 100, 100, 100, 100, 1, 8, 5, 1}),
             L(11330, 0, {10001, 8, 0, 0, 1, 1}),
             L(11340),
             SetVar(1, 1),
             L(12320),
             L(0),
         })
      page.Script.Add(line);
  });
  f.Enter(1, 5, 7);
  int frames = 0;
  while (f.State.System->Variable(1) == 0 && frames < 300) {
    f.Play(1);
    ++frames;
  }
  ASSERT_EQ(f.State.System->Variable(1), 1);
  // The move waited its 30 frames and the route its two steps.
  EXPECT_GE(frames, 30 + 2 * 256 / WalkSubSteps(f.Party().Speed));
  EXPECT_EQ(f.Party().X, 7);
  // The tone goes on over its 60 frames.
  f.Play(60);
  TWukgScreen& screen = *f.State.Screen;
  EXPECT_EQ(screen.WeatherKind, kWeatherRain);
  EXPECT_EQ(screen.ToneRed(), 60);
  EXPECT_EQ(screen.ToneBlue(), 120);
  TWukgPictureItem& p = *f.State.Picture->Get(1);
  EXPECT_DOUBLE_EQ(p.X, 200);
  EXPECT_DOUBLE_EQ(p.Magnification, 200);
  EXPECT_GT(p.Angle, 0);
  // The picture is drawn over the map at its place: yellow, under no tone
  // of its own.
  EXPECT_EQ(f.Pixel(200, 60), Rgb565(31, 63, 0));
  // Rain streaks: away from the picture and the party, pixels other than
  // the map's own colour are drops.
  const uint16_t ground = f.Pixel(0, 239);
  int32_t drops = 0;
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x) {
      const bool picture = x >= 160 && x < 240 && y >= 20 && y < 100;
      const bool party = x >= 100 && x < 140 && y >= 90 && y < 140;
      if (!picture && !party && f.Pixel(x, y) != ground) ++drops;
    }
  EXPECT_GT(drops, 100);
}
