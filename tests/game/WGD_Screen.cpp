/*
 * Drives the screen effects (tone, flash, shake, weather and map animation) by starting one,
 * calling Update once per frame and comparing public fields or drawn pixels with values worked out
 * here. Update moves the effects on, while the draw calls paint a 320 x 240 board and also advance
 * the two fog counters, so tests that draw depend on how often they do so. Random weather is
 * repeatable because the seed is set before use. The later tests add a live map with an event as
 * the animation's target, and save and reload the whole state in the middle of the effects.
 */
#include "game/WGD_Screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/WD_Animation.h"
#include "game/WGD_Picture.h"
#include "media/GameRandom.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "tests/support/LiveMapFixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// FNV-1a over the board's pixels; on a mismatch the frame is written as a
// PNG beside the test program so a person can look at it.
uint64_t BoardHash(const TNimbalBoard& board) {
  uint64_t h = 1469598103934665603ull;
  // Pixels are read row by row through ScanLine, so the hash depends on position as well as
  // colour. Splitting the 16-bit value by arithmetic, low byte first, gives the same result
  // whatever the machine's byte order.
  for (int32_t y = 0; y < board.Height(); ++y)
    for (int32_t x = 0; x < board.Width(); ++x) {
      const uint16_t p = board.ScanLine(y)[x];
      h = (h ^ (p & 0xFF)) * 1099511628211ull;
      h = (h ^ (p >> 8)) * 1099511628211ull;
    }
  return h;
}

bool MatchesFrame(const std::string& name, const TNimbalBoard& board, uint64_t expected) {
  const uint64_t actual = BoardHash(board);
  if (actual == expected) return true;
  TBitmap bitmap;
  BoardToBitmap(board, bitmap);
  WritePngFile(bitmap, name + ".png");
  // Printed in the form of a C++ literal, so it can be compared directly with the constants in the
  // frame table.
  std::printf("%s: hash 0x%016llxull\n", name.c_str(), static_cast<unsigned long long>(actual));
  return false;
}

bool Black(const TNimbalBoard& board) {
  for (int32_t y = 0; y < board.Height(); ++y)
    for (int32_t x = 0; x < board.Width(); ++x)
      if (board.ScanLine(y)[x] != 0) return false;
  return true;
}

// Gives each test a fresh fixture. The member f is built before the constructor's body runs, so
// the seed is set after the fixture's own setup and random numbers drawn there don't shift the
// sequence a test sees.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { gamerandom::SetSeed(1234); }
  TLiveMapFixture f;
  TWukgScreen& Screen() { return *f.State.Screen; }
};

}  // namespace

TEST_F(ScreenTest, ToneEasesToItsTargetFrameByFrame) {
  TWukgScreen& s = Screen();
  // From the neutral 100, red has 100 to go: 100/4 gives 125, 75/3 gives 150, 50/2 gives 175, and
  // the last frame lands on 200 exactly. Green runs the same way down to 0.
  s.StartTone(200, 0, 101, 50, 4);
  // d = frames left + 1 after the decrement: the tone moves a quarter, a
  // third, a half, then the rest of the way.
  const double red[] = {125, 150, 175, 200};
  const double green[] = {75, 50, 25, 0};
  for (int i = 0; i < 4; ++i) {
    s.Update();
    EXPECT_DOUBLE_EQ(s.ToneCurrent[0], red[i]) << i;
    EXPECT_DOUBLE_EQ(s.ToneCurrent[1], green[i]) << i;
  }
  EXPECT_EQ(s.ToneRed(), 200);
  EXPECT_EQ(s.ToneBlue(), 101);
  EXPECT_EQ(s.ToneSaturation(), 50);
  // An update after the last frame must leave the tone at its target, not step past it.
  s.Update();
  EXPECT_DOUBLE_EQ(s.ToneCurrent[0], 200);

  // Over 0 frames at once; the readers round halves to even.
  s.StartTone(100, 100, 100, 100, 0);
  // Read without an Update in between: a duration of 0 has to set the tone inside StartTone.
  EXPECT_EQ(s.ToneRed(), 100);
  s.StartTone(101, 103, 100, 100, 2);
  // Half of the way in the first of two frames: red is 100.5 and reads as 100, green is 101.5 and
  // reads as 102. Rounding halves up would give 101 for red.
  s.Update();
  EXPECT_DOUBLE_EQ(s.ToneCurrent[0], 100.5);
  EXPECT_EQ(s.ToneRed(), 100);
  EXPECT_EQ(s.ToneGreen(), 102);
}

TEST_F(ScreenTest, FlashFadesOnceRepeatsAndStops) {
  TWukgScreen& s = Screen();
  s.StartFlash(31, 20, 10, 31, 3, 0);
  // The level loses its share of the frames left: 31 - 31/3 = 20.67, then half of that, 10.33,
  // then 0. The fourth entry checks that a flash without repeat stays out.
  const double once[] = {31.0 - 31.0 / 3, (31.0 - 31.0 / 3) / 2, 0.0, 0.0};
  for (double expected : once) {
    s.Update();
    EXPECT_NEAR(s.FlashLevelValue, expected, 1e-12);
  }
  EXPECT_EQ(s.FlashLevel(), 0);

  // Repeat: restarts whenever its frames run out.
  s.StartFlash(31, 20, 10, 31, 3, 1);
  std::vector<int32_t> levels;
  for (int i = 0; i < 7; ++i) {
    s.Update();
    levels.push_back(s.FlashLevel());
  }
  // 20.67 and 10.33 read as 21 and 10. On the third update the frames run out and the level jumps
  // back to the full 31 instead of showing 0, so the cycle is three updates long.
  EXPECT_EQ(levels, (std::vector<int32_t>{21, 10, 31, 21, 10, 31, 21}));
  s.StopFlash();
  s.Update();
  EXPECT_EQ(s.FlashLevel(), 0);
  s.Update();
  EXPECT_EQ(s.FlashLevel(), 0);

  // A flash of 0 frames shows until the next update.
  s.StartFlash(5, 5, 5, 16, 0, 0);
  // The level is readable before an Update has run; the update after that clears it.
  EXPECT_EQ(s.FlashLevel(), 16);
  s.Update();
  EXPECT_EQ(s.FlashLevel(), 0);
}

TEST_F(ScreenTest, ShakeFollowsTheSineWithinItsStep) {
  TWukgScreen& s = Screen();
  struct Case {
    int32_t power, speed;
  };
  for (const Case c : {Case{5, 5}, Case{0, 9}, Case{9, 1}}) {
    // Clear puts the offset back to 0, which the running value in expected relies on, since each
    // offset is limited relative to the one before.
    s.Clear();
    s.StartShake(c.power, c.speed, 40, 0);
    int32_t expected = 0;
    for (int32_t left = 39; left >= 0; --left) {
      s.Update();
      if (left > 0) {
        // Worked example for power 5, speed 5, 39 frames left: 7 * 39 * 4 = 1092, and 1092 % 256 =
        // 68. The sine of 68 * pi / 128 times 11 truncates to 10, but the step limit is 5 * 5 / 4
        // + 1 = 7, so the first offset is 7. With 38 left the wave gives 9, which is within reach.
        const int32_t angle = ((c.speed + 2) * left * 4) % 256;
        const int32_t e = static_cast<int32_t>(std::trunc(std::sin(angle * kPi / 128) * (2 * c.power + 1)));
        const int32_t lim = c.power * c.speed / 4 + 1;
        expected = std::max(expected - lim, std::min(expected + lim, e));
      } else {
        // The last frame drops the offset to 0 at once, without the step limit, so the picture
        // ends up where it started.
        expected = 0;
      }
      ASSERT_EQ(s.ShakeOffsetX, expected) << c.power << "/" << c.speed << " left " << left;
      EXPECT_EQ(s.ShakeOffsetY, 0);
    }
  }
  // Power 0 moves at most a pixel a frame.
  s.StartShake(0, 50, 300, 0);
  // The step limit is 0 * 50 / 4 + 1 = 1, so the high speed adds nothing to it.
  int32_t last = 0;
  for (int i = 0; i < 300; ++i) {
    s.Update();
    EXPECT_LE(std::abs(s.ShakeOffsetX - last), 1);
    last = s.ShakeOffsetX;
  }
  // Extreme settings from a script stay within 32 bits.
  s.StartShake(INT32_MAX, INT32_MAX, INT32_MAX, 0);
  // Products of such settings don't fit 32 bits. No offset is compared here; the updates just have
  // to run through.
  for (int i = 0; i < 3; ++i) s.Update();
  s.StartShake(INT32_MIN, INT32_MIN, 5, 0);
  for (int i = 0; i < 3; ++i) s.Update();
  // A continuous shake ends by itself after its 65535 frames.
  s.StartShake(4, 4, kContinuousShakeFrames, 1);
  // One update short of the end, so that the frame count can be seen at 1 before the last update
  // takes it to 0.
  for (int i = 0; i < kContinuousShakeFrames - 1; ++i) s.Update();
  EXPECT_EQ(s.ShakeFrames, 1);
  s.Update();
  EXPECT_EQ(s.ShakeFrames, 0);
  EXPECT_EQ(s.ShakeOffsetX, 0);
}

TEST_F(ScreenTest, RainAndSnowParticlesLiveAndMoveByTheirRules) {
  TWukgScreen& s = Screen();
  struct Case {
    int32_t kind, life, minDx, maxDx, minDy, maxDy;
  };
  // Rain lives 12 frames and moves exactly one left and four down per frame. Snow lives 30 and
  // drifts, so its step is checked against a range.
  for (const Case c : {Case{kWeatherRain, 12, -1, -1, 4, 4}, Case{kWeatherSnow, 30, -1, 0, 2, 3}}) {
    s.Clear();
    s.SetWeather(c.kind, 0);
    int32_t started = 0;
    for (int frame = 0; frame < 200; ++frame) {
      // A copy of the particles, not a reference, as Update changes them in place and the checks
      // below compare both states.
      const auto before = s.Particles;
      s.Update();
      for (int32_t i = 1; i <= TWukgScreen::kParticleCount; ++i) {
        const TWukgWeatherParticle& b = before[static_cast<size_t>(i)];
        const TWukgWeatherParticle& a = s.Particles[static_cast<size_t>(i)];
        // Rain and snow use particles 1 to 100; those above must stay untouched.
        if (i > 100) {
          ASSERT_EQ(a.Life, b.Life);
          ASSERT_EQ(a.X, b.X);
          continue;
        }
        if (b.Life == 0) {
          // Waits, or starts somewhere on the layer.
          if (a.Life == 0) {
            ASSERT_EQ(a.X, b.X);
            ASSERT_EQ(a.Y, b.Y);
          } else {
            ++started;
            ASSERT_EQ(a.Life, c.life);
            ASSERT_TRUE(a.X >= 0 && a.X < 320 && a.Y >= 0 && a.Y < 160);
          }
        } else {
          ASSERT_EQ(a.Life, b.Life - 1);
          ASSERT_TRUE(a.X - b.X >= c.minDx && a.X - b.X <= c.maxDx) << a.X - b.X;
          ASSERT_TRUE(a.Y - b.Y >= c.minDy && a.Y - b.Y <= c.maxDy) << a.Y - b.Y;
        }
      }
    }
    // About one start in 10 (rain) or 20 (snow) of the waiting particles a
    // frame: the weather keeps going.
    EXPECT_GT(started, 200);
  }
}

TEST_F(ScreenTest, SandstormParticlesBlowOutFromTheCentre) {
  TWukgScreen& s = Screen();
  s.SetWeather(kWeatherSand, 2);
  // Read after SetWeather, so whatever the setup puts into the counters is the starting point.
  const int32_t c1 = s.Particles[1].X, c2 = s.Particles[2].X;
  // The loop is shorter than the 80 frames of a particle's life, so one that starts here can't run
  // out before the loop ends.
  for (int frame = 0; frame < 60; ++frame) {
    const auto before = s.Particles;
    s.Update();
    for (int32_t i = 3; i <= TWukgScreen::kParticleCount; ++i) {
      const TWukgWeatherParticle& b = before[static_cast<size_t>(i)];
      const TWukgWeatherParticle& a = s.Particles[static_cast<size_t>(i)];
      if (b.Life == 0 && a.Life != 0) {
        ASSERT_EQ(a.Life, 80);
        ASSERT_EQ(a.Opacity, 180);
        ASSERT_DOUBLE_EQ(a.AccX, 0.0);
        // Radius 16 to 95, twice as wide as high, right of the top half.
        ASSERT_TRUE(a.X >= 160 - 190 && a.X <= 160 + 190) << a.X;
        ASSERT_TRUE(a.Y >= 0 && a.Y <= 95) << a.Y;
      } else if (b.Life != 0) {
        ASSERT_EQ(a.Life, b.Life - 1);
        ASSERT_EQ(a.Opacity, b.Opacity + 2);
        // The velocity is added to AccX first and the new sum, cut to a whole number, moves the
        // particle. AccX therefore grows from frame to frame and the particle speeds up on its way
        // out.
        ASSERT_DOUBLE_EQ(a.AccX, b.AccX + b.VelX);
        ASSERT_EQ(a.X, b.X + static_cast<int32_t>(std::trunc(a.AccX)));
      }
    }
  }
  // Particles 1 and 2 are the fog counters: the sandstorm's update leaves
  // them; only drawing counts them up.
  EXPECT_EQ(s.Particles[1].X, c1);
  EXPECT_EQ(s.Particles[2].X, c2);
  TNimbalBoard board;
  board.SetSize(320, 240);
  s.DrawWeather(board);
  s.DrawWeather(board);
  // Two draws, two counts. Drawing is part of the state here: skipping or repeating a draw changes
  // where the fog stands.
  EXPECT_EQ(s.Particles[1].X, c1 + 2);
  EXPECT_EQ(s.Particles[2].X, c2 + 2);
}

TEST_F(ScreenTest, FogLeavesTheRainWhereItWasButItsCounters) {
  TWukgScreen& s = Screen();
  s.SetWeather(kWeatherRain, 1);
  for (int i = 0; i < 30; ++i) s.Update();
  const auto rain = s.Particles;
  s.SetWeather(kWeatherFog, 1);
  TNimbalBoard board;
  board.SetSize(320, 240);
  for (int i = 0; i < 5; ++i) {
    s.Update();
    s.DrawWeather(board);
  }
  for (int32_t i = 1; i <= TWukgScreen::kParticleCount; ++i) {
    EXPECT_EQ(s.Particles[static_cast<size_t>(i)].Life, rain[static_cast<size_t>(i)].Life);
    // Five draws add 5 to the X of particles 1 and 2, which the fog shares with the rain. The
    // others keep life and place, so the rain can go on from there.
    EXPECT_EQ(s.Particles[static_cast<size_t>(i)].X, rain[static_cast<size_t>(i)].X + (i <= 2 ? 5 : 0));
  }
}

TEST_F(ScreenTest, StrengthBoundsTheParticlesDrawnAndIsHeldToItsRange) {
  TWukgScreen& s = Screen();
  TNimbalBoard board;
  board.SetSize(320, 240);
  s.SetWeather(kWeatherRain, 0);
  // Ends the particles SetWeather may have started, so that what is drawn can come from particle
  // 21 alone.
  for (auto& p : s.Particles) p.Life = 0;
  // Particle 21 alone lives: strength 0 draws particles 1 to 20 only.
  s.Particles[21] = TWukgWeatherParticle{12, 100, 50};
  s.DrawWeather(board);
  EXPECT_TRUE(Black(board));
  s.SetWeather(kWeatherRain, 1);
  s.DrawWeather(board);
  EXPECT_FALSE(Black(board));

  // Out-of-range settings from a script or a save.
  struct Case {
    int32_t kind, strength, wantKind, wantStrength;
  };
  // Strength is held to 0 to 2. An unknown kind becomes no weather but keeps its strength, and
  // updating and drawing must work with that too.
  for (const Case c : {Case{kWeatherSnow, 5, kWeatherSnow, 2}, Case{kWeatherFog, -3, kWeatherFog, 0},
                       Case{9, 1, kWeatherNone, 1}, Case{-1, 2, kWeatherNone, 2}}) {
    s.SetWeather(c.kind, c.strength);
    EXPECT_EQ(s.WeatherKind, c.wantKind);
    EXPECT_EQ(s.WeatherStrength, c.wantStrength);
    for (int i = 0; i < 3; ++i) {
      s.Update();
      s.DrawWeather(board);
    }
  }
  s.SetWeather(kWeatherSand, 2);
  EXPECT_EQ(s.FogOpacity1, 96);
  EXPECT_EQ(s.FogOpacity2, 160);
  // Written straight to the field, past the limit in SetWeather, so the load has to apply the
  // range itself.
  s.WeatherStrength = 40;  // as a save could hold it
  TWukgScreen loaded(f.State);
  loaded.LoadFromBytes(s.SaveToBytes());
  EXPECT_EQ(loaded.WeatherStrength, 2);
  loaded.DrawWeather(board);
}

TEST_F(ScreenTest, WeatherFramesAtAFixedSeed) {
  struct Case {
    const char* name;
    int32_t kind, strength;
    uint64_t hash;
  };
  const Case cases[] = {
      {"weather_rain", kWeatherRain, 2, 0xad53b465d960ddddull},
      {"weather_snow", kWeatherSnow, 1, 0xc5acacab8a752df3ull},
      {"weather_fog", kWeatherFog, 2, 0xe55cf849d22d8973ull},
      {"weather_sand", kWeatherSand, 2, 0xeb5e0f5a27573c97ull},
  };
  for (const Case& c : cases) {
    // Seeding per case, with a screen of its own, keeps a frame's hash independent of the cases
    // run before it.
    gamerandom::SetSeed(77);
    TWukgScreen s(f.State);
    s.SetWeather(c.kind, c.strength);
    s.StartTone(100, 90, 120, 100, 0);
    TNimbalBoard board;
    board.SetSize(320, 240);
    for (int i = 0; i < 40; ++i) {
      s.Update();
      // The background is filled again before each draw, so the hashed board holds the 40th frame
      // alone. The earlier draws are still needed, as they move the fog counters on.
      board.FillRect(Rect(0, 0, 320, 240), 40, 60, 90);
      s.DrawWeather(board);
    }
    EXPECT_TRUE(MatchesFrame(c.name, board, c.hash)) << c.name;
  }
}

TEST_F(ScreenTest, WeatherLayerMovesAgainstTheScrollAndWraps) {
  TWukgScreen& s = Screen();
  // The layer is 5120 x 2560 units and positions wrap into it: 0 - 16 becomes 5104, and 32 more
  // passes the edge and gives 16.
  s.MoveWeatherLayerRight(16);
  EXPECT_EQ(s.WeatherLayerX, 5120 - 16);
  s.MoveWeatherLayerLeft(32);
  EXPECT_EQ(s.WeatherLayerX, 16);
  s.MoveWeatherLayerUp(2559);
  EXPECT_EQ(s.WeatherLayerY, 2559);
  s.MoveWeatherLayerUp(1);
  EXPECT_EQ(s.WeatherLayerY, 0);
  // 0 - 7685 is three whole layers and 5 more, so the result is 2560 - 5 = 2555. A wrap that added
  // the height just once would leave it negative.
  s.MoveWeatherLayerDown(2560 * 3 + 5);  // a jump further than the layer
  EXPECT_EQ(s.WeatherLayerY, 2555);
  // The live map tells it through the link, the pictures beside it.
  TWukgPictureItem& p = *f.State.Picture->Get(3);
  p.ScrollsWithMap = 1;
  // The layer goes against the scroll: X is 16 + 32 and Y is 2555 - 48. The picture moves by a
  // sixteenth of the same distances: 32 / 16 = 2 and -48 / 16 = -3.
  s.MapScrolled(-32, 48);
  EXPECT_EQ(s.WeatherLayerX, 48);
  EXPECT_EQ(s.WeatherLayerY, 2555 - 48);
  EXPECT_DOUBLE_EQ(p.X, 2.0);
  EXPECT_DOUBLE_EQ(p.Y, -3.0);
}

// ---- the map animation ----

namespace {

// Sets up an animation under the given ID. Timings are cleared because GetOrCreate may hand back
// an item that already exists; without that, old flashes and sounds would mix into the test.
TWukAnimationItem& AddAnimation(int32_t id, int32_t frames, uint8_t scope = 0, uint8_t position = 2) {
  TWukAnimationItem& a = *DbAnimation->GetOrCreate(id);
  a.Frames.SetCount(frames);
  a.Scope = scope;
  a.Position = position;
  a.Timings.Clear();
  return a;
}

}  // namespace

TEST_F(ScreenTest, MapAnimationRunsTwoFramesAPictureWithItsFlashesAndSounds) {
  f.WriteMap(1, 20, 15, [](TWukMap& m) { TLiveMapFixture::AddEvent(m, 3, 5, 5); });
  f.Enter(1, 2, 2);
  TWukAnimationItem& a = AddAnimation(7, 3);
  // Frame 2 flashes the target, frame 3 the screen, and frame 2 sounds.
  TWukAnimationTimingItem& hit = *a.Timings.Append();
  // Frame holds an ID counted from 1, so 2 means index 1, which is first shown at counter 2.
  hit.Frame = 2;
  hit.FlashScope = 1;
  hit.FlashRed = 31;
  hit.FlashGreen = 0;
  hit.FlashBlue = 0;
  hit.FlashStrength = 24;
  hit.Sound.Name = "s2";
  TWukAnimationTimingItem& glow = *a.Timings.Append();
  glow.Frame = 3;
  glow.FlashScope = 2;
  glow.FlashRed = 0;
  glow.FlashGreen = 0;
  glow.FlashBlue = 31;
  glow.FlashStrength = 12;
  // Drops what entering the map may have logged, so the sound count below belongs to the
  // animation.
  f.Audio.Clear();

  TWukgScreen& s = Screen();
  s.ShowMapAnimation(7, 0, 3, false);
  TWukgEventItem& target = f.Event(3);
  std::vector<int32_t> targetLevels, screenLevels;
  int32_t updates = 0;
  while (s.MapAnimationRunning) {
    s.Update();
    ++updates;
    targetLevels.push_back(static_cast<int32_t>(target.FlashLevel));
    screenLevels.push_back(s.FlashLevel());
  }
  // Six updates for three frames; the sixth finds the animation over.
  EXPECT_EQ(updates, 6);
  // Counter 2 is frame index 1 (the frame with ID 2); its table level at
  // its own frame is strength x 7 div 6.
  EXPECT_EQ(targetLevels[2], 24 * 7 / 6);
  EXPECT_EQ(screenLevels[4], 12 * 7 / 6);        // counter 4: the frame with ID 3
  EXPECT_EQ(screenLevels[5], 0);                 // a 0-frame flash fades at the next update
  ASSERT_EQ(f.Audio.PlayedSounds().size(), 1u);  // at counter 3 (odd), frame index 1
  // Compared by stem, so the check doesn't depend on the file extension.
  EXPECT_EQ(std::filesystem::path(f.Audio.PlayedSounds()[0]).stem(), "s2");

  EXPECT_THROW(s.ShowMapAnimation(99, 0, 3, false), EGameError);
}

TEST_F(ScreenTest, MapAnimationIsDrawnAtItsTargetOrTheScreen) {
  f.WriteMap(1, 20, 15, [](TWukMap& m) { TLiveMapFixture::AddEvent(m, 3, 5, 5); });
  f.Enter(1, 2, 2);
  std::filesystem::create_directories(f.Folder.Path / "Battle");
  TBitmap cells;
  cells.SetPixelFormat(TPixelFormat::pf8bit);
  // Five cells of 96 pixels side by side, filled with white so that a drawn cell leaves lit
  // pixels.
  cells.SetSize(480, 96);
  for (int32_t y = 0; y < 96; ++y)
    for (int32_t x = 0; x < 480; ++x) cells.ScanLine(y)[x] = 1;
  cells.Palette[1] = TPaletteEntry{255, 255, 255, 0};
  WritePngFile(cells, f.Folder / "Battle/cells.png");
  TWukAnimationItem& a = AddAnimation(4, 2);
  a.SheetName = "cells";
  TWukAnimationCellItem& cell = *a.Frames.ItemAt(0)->Cells.GetOrCreate(1);
  cell.Visible = 1;
  cell.Zoom = 10;  // a 9.6-pixel square about the point the frame is drawn at
  cell.Transparency = 0;

  struct Case {
    uint8_t scope, position;
    bool whole;
    int32_t x, y;  // a lit pixel
  };
  TNimbalBoard board;
  board.SetSize(320, 240);
  TWukgEventItem& e = f.Event(3);
  // Taken once for all cases: no map frame runs in this test, so the event stays where it is.
  const int32_t ex = e.ScreenX(), ey = e.ScreenY();
  // Position 0 draws 24 pixels above the event's screen point, 1 draws 12 above and 2 draws at it.
  // Scope 1 ignores the event and uses the screen's centre, (160, 120). In the last case the
  // corner must be lit, which a 9.6-pixel square at the event or the centre can't reach.
  for (const Case c : {Case{0, 2, false, ex, ey}, Case{0, 0, false, ex, ey - 24},
                       Case{0, 1, false, ex, ey - 12}, Case{1, 0, false, 160, 120}, Case{0, 0, true, 0, 0}}) {
    a.Scope = c.scope;
    a.Position = c.position;
    TWukgScreen& s = Screen();
    s.ShowMapAnimation(4, 0, 3, c.whole);
    // Without this, pixels left by an earlier case could satisfy the check.
    board.Clear();
    s.DrawMapAnimation(board);
    EXPECT_NE(board.ScanLine(c.y)[c.x], 0) << int(c.scope) << int(c.position) << c.whole;
  }
}

TEST_F(ScreenTest, SaveAndLoadMidEffect) {
  f.WriteMap(1, 20, 15, [](TWukMap& m) { TLiveMapFixture::AddEvent(m, 3, 5, 5); });
  f.Enter(1, 2, 2);
  AddAnimation(5, 20);
  TWukgScreen& s = Screen();
  s.StartTone(50, 150, 100, 0, 30);
  s.StartFlash(31, 0, 0, 31, 6, 1);
  s.StartShake(3, 6, 100, 0);
  s.SetWeather(kWeatherFog, 1);
  s.ShowMapAnimation(5, 0, 3, false);
  // Nine updates leave everything under way: the tone has 21 frames to go, the 6-frame flash is in
  // its second round, and the 20-frame animation needs 40 updates.
  for (int i = 0; i < 9; ++i) s.Update();

  const std::vector<uint8_t> bytes = f.Root->SaveToBytes();
  std::vector<double> tone, flash;
  std::vector<int32_t> shake;
  // The original run goes on for 12 updates and is recorded; the loaded state has to repeat it
  // step for step.
  for (int i = 0; i < 12; ++i) {
    s.Update();
    tone.push_back(s.ToneCurrent[0]);
    flash.push_back(s.FlashLevelValue);
    shake.push_back(s.ShakeOffsetX);
  }
  // Wipes the effects first, so what is found after the load can only come from the bytes. The
  // load fills the same screen object, which is why s is still used afterwards.
  s.Clear();
  f.Root->LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(s.FogOpacity1, 64);  // the weather sheet set up for the loaded kind
  EXPECT_TRUE(s.MapAnimationRunning);
  // The save carries the animation's ID, and loading has to find the database item for it again.
  EXPECT_EQ(s.MapAnimation.Animation(), DbAnimation->Find(5));
  for (int i = 0; i < 12; ++i) {
    s.Update();
    EXPECT_DOUBLE_EQ(s.ToneCurrent[0], tone[static_cast<size_t>(i)]) << i;
    EXPECT_DOUBLE_EQ(s.FlashLevelValue, flash[static_cast<size_t>(i)]) << i;  // still repeating
    EXPECT_EQ(s.ShakeOffsetX, shake[static_cast<size_t>(i)]) << i;
  }

  // A save whose animation or target is gone stops the animation instead.
  struct Case {
    int32_t id, target;
  };
  for (const Case c : {Case{404, 3}, Case{5, 77}, Case{0, 3}}) {
    s.ShowMapAnimation(5, 0, 3, false);
    // The animation is started with valid IDs and the fields changed afterwards, since
    // ShowMapAnimation throws on an ID that doesn't exist.
    s.MapAnimationId = c.id;
    s.MapAnimationTargetId = c.target;
    const std::vector<uint8_t> damaged = f.Root->SaveToBytes();
    f.Root->LoadFromBytes(damaged.data(), damaged.size());
    EXPECT_FALSE(s.MapAnimationRunning) << c.id << " " << c.target;
    s.Update();
    TNimbalBoard board;
    board.SetSize(320, 240);
    s.DrawMapAnimation(board);
  }

  // Reals that are no numbers take their defaults.
  s.ToneCurrent = {NAN, INFINITY, -INFINITY, 42.0};
  s.FlashLevelValue = NAN;
  TWukgScreen loaded(f.State);
  loaded.LoadFromBytes(s.SaveToBytes());
  EXPECT_EQ(loaded.ToneRed(), 100);
  EXPECT_EQ(loaded.ToneGreen(), 100);
  EXPECT_EQ(loaded.ToneBlue(), 100);
  EXPECT_EQ(loaded.ToneSaturation(), 42);
  EXPECT_EQ(loaded.FlashLevel(), 0);
}
