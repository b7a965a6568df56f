#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/WD_Animation.h"
#include "game/WGD_Party.h"
#include "game/WGD_Picture.h"
#include "game/WGD_Screen.h"
#include "game/interpreter/ScripterCommands.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "media/NimbalPng.h"
#include "platform/headless_host.h"
#include "tests/support/ScriptFixture.h"
#include "tests/support/TempGameFolder.h"

namespace {

using In = TMultiInput;

struct ScreenScript : ::testing::Test {
  TTempGameFolder folder{"screencmd"};
  TScriptFixture f;
  TWukgScreen& Screen() { return *f.g.State.Screen; }

  // Runs one line (then the end) and gives the wait it left.
  int32_t WaitOf(const TWukEventScriptLine& line) {
    f.Main().StartScript(0, Script({line, L(0)}));
    EXPECT_TRUE(f.Main().ExecuteCommand());
    return f.Main().WaitCounter;
  }
  // Driver frames until variable id is set; the frame it was set in (1 is
  // the first), 0 when it never was.
  int FrameOfMark(int32_t id, int maxFrames = 100) {
    for (int n = 1; n <= maxFrames; ++n) {
      f.Main().Update();
      if (f.Var(id) != 0) return n;
    }
    return 0;
  }
};

}  // namespace

TEST_F(ScreenScript, DurationsAreTenthsAndWaitFlagsSitThemOut) {
  DbAnimation->GetOrCreate(3)->Frames.SetCount(7);
  DbAnimation->GetOrCreate(4)->Frames.SetCount(0);
  struct Case {
    TWukEventScriptLine line;
    int32_t wait;
  };
  const Case cases[] = {
      {L(11030, 0, {50, 50, 50, 100, 0, 1}), 1},  // tint over 0 with wait: one frame
      {L(11030, 0, {50, 50, 50, 100, 5, 1}), 30},
      {L(11030, 0, {50, 50, 50, 100, 5, 0}), 0},
      {L(11040, 0, {31, 31, 31, 20, 0, 1}), 1},  // flash, mode absent: once
      {L(11040, 0, {31, 31, 31, 20, 3, 1, 0}), 18},
      {L(11040, 0, {31, 31, 31, 20, 3, 1, 1}), 0},  // repeating: no wait
      {L(11050, 0, {3, 4, 0, 1}), 1},
      {L(11050, 0, {3, 4, 2, 1, 0}), 12},
      {L(11050, 0, {3, 4, 2, 1, 1}), 0},
      {L(11210, 0, {3, 10001, 1}), 14},  // twice the frames
      {L(11210, 0, {4, 10001, 1}), 0},   // with no minimum
      {L(11410, 0, {0}), 1},
      {L(11410, 0, {1}), 6},
      {L(11410, 0, {2, 0}), 12},
      {L(11120, 0, {1, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0, 1}), 1},
      {L(11120, 0, {1, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 4, 1}), 24},
      {L(11320, 0, {10001, 31, 0, 0, 20, 0, 1}), 1},
      {L(11030, 0, {50, 50, 50, 100, 2000000000, 1}), INT32_MAX},  // held to 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(WaitOf(c.line), c.wait) << c.line.Code;
}

TEST_F(ScreenScript, ATimedWaitOfZeroHoldsOneFrameAndOfOneSix) {
  f.Main().StartScript(0, Script({L(11410, 0, {0}), SetVar(1, 1), L(0)}));
  EXPECT_EQ(FrameOfMark(1), 2);
  f.Main().StartScript(0, Script({L(11410, 0, {1}), SetVar(2, 1), L(0)}));
  EXPECT_EQ(FrameOfMark(2), 7);
  f.Main().StartScript(0, Script({SetVar(3, 1), L(0)}));
  EXPECT_EQ(FrameOfMark(3), 1);
}

TEST_F(ScreenScript, ToneFlashShakeAndWeatherReachTheScreen) {
  f.Run(Script({L(11030, 0, {0, 50, 150, 20, 1}), L(11050, 0, {5, 6, 0, 0, 1}), L(11070, 0, {4, 9}), L(0)}));
  TWukgScreen& s = Screen();
  EXPECT_EQ(s.ToneTarget, (std::array<int32_t, 4>{0, 50, 150, 20}));
  EXPECT_EQ(s.ToneFrames, 6);
  EXPECT_EQ(s.ShakeFrames, kContinuousShakeFrames);
  EXPECT_EQ(s.ShakeMode, 1);
  EXPECT_EQ(s.WeatherKind, kWeatherSand);
  EXPECT_EQ(s.WeatherStrength, 2);
  f.Run(Script({L(11040, 0, {31, 0, 0, 31, 5, 0, 1}), L(0)}));
  EXPECT_EQ(s.FlashMode, 1);
  EXPECT_EQ(s.FlashFrames, 30);
  f.Run(Script({L(11040, 0, {0, 0, 0, 0, 0, 0, 2}), L(11050, 0, {0, 0, 0, 0, 2}), L(0)}));
  EXPECT_EQ(s.FlashMode, 2);
  EXPECT_EQ(s.ShakeFrames, 0);
  s.Update();
  EXPECT_EQ(s.FlashLevel(), 0);
  // Other modes do nothing.
  f.Run(Script({L(11040, 0, {9, 9, 9, 9, 9, 0, 3}), L(11050, 0, {9, 9, 9, 0, 3}), L(0)}));
  EXPECT_EQ(s.FlashRed, 31);
  EXPECT_EQ(s.ShakeFrames, 0);
}

TEST_F(ScreenScript, EraseAndShowTheScreen) {
  const uint8_t erase = f.System().TeleportEraseTransition();
  const uint8_t show = f.System().TeleportShowTransition();
  f.g.Log.Calls.clear();
  f.Run(Script({L(11010, 0, {3}), L(11020, 0, {-1}), L(11010, 0, {-5}), L(11020, 0, {7}), L(0)}));
  EXPECT_EQ(f.g.Log.Text(),
            "MessageWindow.Hide\nScene[0].EraseTransition(3)\nMessageWindow.Hide\nScene[0].ShowTransition(" +
                std::to_string(show) + ")\nMessageWindow.Hide\nScene[0].EraseTransition(" +
                std::to_string(erase) + ")\nMessageWindow.Hide\nScene[0].ShowTransition(7)\n");

  // A screen that is black already gets no second erase.
  auto host = platform::CreateHeadlessHost();
  TNimbalDraw draw(*host);
  draw.SetScreenMode(smWindow);
  draw.Initialize();
  f.g.State.Draw = &draw;
  draw.ScreenBoard().Brightness = 0;
  f.g.Log.Calls.clear();
  f.Run(Script({L(11010, 0, {3}), L(0)}));
  EXPECT_EQ(f.g.Log.Text(), "MessageWindow.Hide\n");
  f.g.State.Draw = nullptr;
}

TEST_F(ScreenScript, PanTheCameraAndWaitForIt) {
  TWukgParty& party = *f.g.State.Party;
  f.Run(Script({L(11060, 0, {0}), L(0)}));
  EXPECT_EQ(party.CameraFollows, 0);
  f.Run(Script({L(11060, 0, {1}), L(0)}));
  EXPECT_EQ(party.CameraFollows, 1);
  f.Main().StartScript(0, Script({L(11060, 0, {2, 1, 3, 4, 1}), L(0)}));
  f.Main().ExecuteCommand();
  EXPECT_GT(party.PanFramesLeft(), 0);
  EXPECT_EQ(f.Main().WaitCounter, party.PanFramesLeft());
  // An unknown pan speed reads as the table's nearest.
  f.Main().StartScript(0, Script({L(11060, 0, {3, 0, 0, 0, 1}), L(0)}));
  f.Main().ExecuteCommand();
  EXPECT_EQ(f.Main().WaitCounter, party.PanFramesLeft());
}

TEST_F(ScreenScript, PicturesByTheirArgumentLayouts) {
  std::filesystem::create_directories(folder.Path / "Picture");
  TBitmap picture;
  picture.SetPixelFormat(TPixelFormat::pf8bit);
  picture.SetSize(8, 8);
  WritePngFile(picture, folder / "Picture/dot.png");
  TWukgPicture& pictures = *f.g.State.Picture;
  f.System().SetVariable(5, 120);
  f.System().SetVariable(6, 80);
  f.Run(Script({
      // 15 arguments: the bottom half takes the top's transparency.
      L(11110, 0, {2, 0, 40, 50, 1, 150, 30, 1, 90, 80, 70, 60, 1, 5, 99}, "dot"),
      // 16 arguments: its own; the position from variables 5 and 6.
      L(11110, 0, {3, 1, 5, 6, 0, 100, 10, 0, 100, 100, 100, 100, 2, 3, 75, 0}, "dot"),
      L(11110, 0, {51, 0, 1, 1, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0}, "dot"),
      L(11110, 0, {0, 0, 1, 1, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0}, "dot"),
      L(0),
  }));
  TWukgPictureItem& a = *pictures.Get(2);
  EXPECT_EQ(a.FileName, "dot");
  EXPECT_DOUBLE_EQ(a.X, 40);
  EXPECT_TRUE(a.ScrollsWithMap);
  EXPECT_DOUBLE_EQ(a.Magnification, 150);
  EXPECT_DOUBLE_EQ(a.BottomTransparency, 30);
  EXPECT_TRUE(a.Split);
  EXPECT_DOUBLE_EQ(a.Tone[3], 60);
  EXPECT_EQ(a.Effect, 1);
  EXPECT_DOUBLE_EQ(a.Power, 5);
  TWukgPictureItem& b = *pictures.Get(3);
  EXPECT_DOUBLE_EQ(b.X, 120);
  EXPECT_DOUBLE_EQ(b.Y, 80);
  EXPECT_DOUBLE_EQ(b.BottomTransparency, 75);
  EXPECT_EQ(pictures.Count(), kPictureCount);

  f.Run(Script({
      // 16 arguments: bottom = top; 17: its own. Args 4 and 7 are not used.
      L(11120, 0, {2, 0, 100, 110, 1, 200, 20, 1, 100, 100, 100, 100, 0, 0, 2, 0}),
      L(11120, 0, {3, 0, 10, 20, 0, 50, 40, 0, 0, 0, 0, 0, 2, 9, 0, 0, 65}),
      L(0),
  }));
  EXPECT_DOUBLE_EQ(a.TargetX, 100);
  EXPECT_EQ(a.TargetMagnification, 200);
  EXPECT_EQ(a.TargetBottomTransparency, 20);
  EXPECT_EQ(a.FramesLeft, 12);
  EXPECT_EQ(a.Effect, 0);  // the rotation was switched off
  EXPECT_EQ(b.TargetBottomTransparency, 65);
  EXPECT_EQ(b.TargetPower, 9);
  EXPECT_EQ(b.FramesLeft, 0);
  f.Run(Script({L(11130, 0, {2}), L(11130, 0, {77}), L(0)}));
  EXPECT_EQ(a.FileName, "");
  EXPECT_EQ(a.LowerSheet.Width(), 0);
  EXPECT_EQ(b.FileName, "dot");
}

TEST_F(ScreenScript, ShowAnimationOnTheMap) {
  DbAnimation->GetOrCreate(6)->Frames.SetCount(3);
  f.Run(Script({L(11210, 0, {6, 10001, 0, 1}), L(0)}));
  TWukgScreen& s = Screen();
  EXPECT_TRUE(s.MapAnimationRunning);
  EXPECT_EQ(s.MapAnimationTargetId, 10001);
  EXPECT_TRUE(s.MapAnimationWholeScreen);
  // A missing animation, and a frame without an event for 10005.
  f.Main().StartScript(0, Script({L(11210, 0, {60, 10001}), L(0)}));
  EXPECT_THROW(f.Main().Update(), EGameError);
  f.Main().StartScript(0, Script({L(11210, 0, {6, 10005}), L(0)}));
  EXPECT_THROW(f.Main().Update(), EGameError);
}

TEST_F(ScreenScript, MusicAndSound) {
  f.Audio.Clear();
  f.Run(Script({L(11510, 0, {500, 80, 110, 40}, "Town"), L(11530), L(11510, 0, {0, 100, 100, 50}, "Cave"),
                L(11540), L(11520, 0, {1500}), L(11550, 0, {90, 100, 50}, "Bell"),
                L(11550, 0, {90, 100, 50}, "(OFF)"), L(0)}));
  EXPECT_EQ(f.Audio.Text(),
            "PlayMusic(Town)\nFadeInMusic(500)\nSetMusicVolume(80)\nSetMusicTempo(110)\nSetMusicBalance(40)\n"
            "PlayMusic(Cave)\nFadeInMusic(0)\nSetMusicVolume(100)\nSetMusicTempo(100)\nSetMusicBalance(50)\n"
            // the memorised music comes back without its fade-in
            "PlayMusic(Town)\nFadeInMusic(0)\nSetMusicVolume(80)\nSetMusicTempo(110)\nSetMusicBalance(40)\n"
            "FadeOutMusic(1500)\nPlaySound(Bell, 90, 100, 50)\nStopSounds\n");
  EXPECT_EQ(f.System().MemorisedMusic.FadeIn, 0);
}

TEST_F(ScreenScript, AMovieReleasesTheWaveOutputAndBringsItsMusicBack) {
  std::filesystem::create_directories(folder.Path / "Music");
  std::ofstream(folder / "Music/Theme.wav", std::ios::binary) << "RIFF\x24\0\0\0WAVE";
  TWukMusic music;
  music.Name = "Theme";
  f.System().PlayMusic(music, false);
  const std::string theme = folder / "Music/Theme.wav";
  f.Audio.Clear();
  f.Run(Script({L(11560, 0, {0, 0, 0, 320, 240}, "Intro"), L(0)}));
  std::string log = f.Audio.Text();
  EXPECT_EQ(log.find("FadeOutMusic(0)\nFreeWave\nInitWave\n"), 0u) << log;
  EXPECT_NE(log.find("LockSound"), std::string::npos);  // the system sounds again
  EXPECT_NE(log.find("PlayMusic(" + theme + ")\nFadeInMusic(0)\n"), std::string::npos) << log;

  // Music faded out before the movie stays off afterwards; its fade-in is
  // spent all the same, so a save keeps none.
  music.FadeIn = 1500;
  f.System().PlayMusic(music, true);
  f.Run(Script({L(11520, 0, {0}), L(0)}));
  ASSERT_EQ(f.System().CurrentMusic.FadeIn, 1500);
  f.Audio.Clear();
  f.Run(Script({L(11560, 0, {0, 0, 0, 320, 240}, "Intro"), L(0)}));
  log = f.Audio.Text();
  EXPECT_EQ(log.find("PlayMusic"), std::string::npos) << log;
  EXPECT_EQ(f.System().CurrentMusic.FadeIn, 0);

  // A movie that fails still gives the WAVE output and the sounds back.
  auto host = platform::CreateHeadlessHost();
  TNimbalDraw draw(*host);
  draw.SetScreenMode(smWindow);
  draw.Initialize();
  f.g.State.Draw = &draw;
  f.System().PlayMusic(f.System().CurrentMusic, true);
  f.Audio.Clear();
  f.Main().StartScript(0, Script({L(11560, 0, {0, 0, 0, 320, 240}, "Missing"), L(0)}));
  EXPECT_ANY_THROW(f.Main().Update());
  log = f.Audio.Text();
  EXPECT_NE(log.find("FreeWave\nInitWave\n"), std::string::npos) << log;
  EXPECT_NE(log.find("LockSound"), std::string::npos);
  f.g.State.Draw = nullptr;
}

TEST_F(ScreenScript, KeyInputLayoutsByArgumentCount) {
  struct Case {
    std::vector<int32_t> args;
    // directions, decision, cancel, digits, operators, shift, down, left, right, up, measure
    std::array<int, 11> flags;
    int32_t timeVariable;
  };
  const Case cases[] = {
      {{1, 0, 1, 1, 1}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {{1, 0, 1, 0, 0, 1}, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0},
      {{1, 0, 0, 1, 0, 1, 1, 9, 1}, {0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1}, 9},
      // ten: shift and single directions, no digits or operators
      {{1, 0, 1, 0, 1, 1, 1, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0}, 0},
      // eleven and more: the full layout; the directions flag is cleared
      {{1, 0, 1, 0, 0, 1, 0, 4, 1, 1, 1}, {0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1}, 4},
      {{1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1}, {0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0}, 0},
      // all four single directions fold into the directions flag
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    f.Main().StartScript(0, Script({L(11610, 0, c.args), L(0)}));
    f.Main().ExecuteCommand();
    const TWukgScripter& s = f.Main();
    const std::array<int, 11> got = {s.KeyDirections, s.KeyDecision, s.KeyCancel,  s.KeyDigits,
                                     s.KeyOperators,  s.KeyShift,    s.KeyDown,    s.KeyLeft,
                                     s.KeyRight,      s.KeyUp,       s.MeasureTime};
    EXPECT_EQ(got, c.flags) << c.args.size();
    EXPECT_EQ(s.TimeVariable, c.timeVariable) << c.args.size();
  }
}

TEST_F(ScreenScript, KeyInputWithoutWaitStoresTheHeldKeys) {
  // Nothing held: 0, and the script goes on.
  f.System().SetVariable(1, 99);
  f.Input.Held = 0;
  f.Run(Script({L(11610, 0, {1, 0, 1, 1, 1}), SetVar(2, 1), L(0)}));
  EXPECT_EQ(f.Var(1), 0);
  EXPECT_EQ(f.Var(2), 1);
  // Up and right held: the held form reports the input's four-way direction.
  f.Input.Held = In::Bit(In::btnUp) | In::Bit(In::btnRight);
  f.Input.Direction = 6;
  f.Run(Script({L(11610, 0, {1, 0, 1, 0, 0}), L(0)}));
  EXPECT_EQ(f.Var(1), 3);
  f.Input.Held = In::Bit(In::btnDecision) | In::Bit(In::btnDigit0 + 7);
  f.Run(Script({L(11610, 0, {1, 0, 1, 1, 0, 1, 0}), L(0)}));
  EXPECT_EQ(f.Var(1), 17);  // the digit group comes after decision
  f.Input.Held = 0;
  f.Input.Direction = 0;
}

TEST_F(ScreenScript, KeyInputWithWaitReadsPressedKeysAndMeasuresTheTime) {
  f.Main().StartScript(0, Script({L(11610, 0, {1, 1, 1, 1, 0, 0, 0, 8, 1}), SetVar(2, 1), L(0)}));
  f.Main().Update();
  EXPECT_TRUE(f.Main().KeyWait);
  for (int i = 0; i < 29; ++i) {
    f.Main().Update();
    EXPECT_EQ(f.Var(2), 0);
  }
  // Up and right pressed together: the pressed form reports up.
  f.Input.Triggered = In::Bit(In::btnUp) | In::Bit(In::btnRight);
  f.Main().Update();
  f.Input.Triggered = 0;
  EXPECT_EQ(f.Var(1), 4);
  EXPECT_EQ(f.Var(2), 1);
  EXPECT_EQ(f.Var(8), 31 / 6);  // the steps the driver tried, in tenths of a second

  // A wait for a key ends on decision, or on a key the last key input of
  // the interpreter accepted (directions here), but not on cancel.
  f.Main().StartScript(0, Script({L(11610, 0, {1, 0, 1, 0, 0}), L(11410, 0, {0, 1}), SetVar(3, 1), L(0)}));
  f.Main().Update();
  f.Input.Triggered = In::Bit(In::btnCancel);
  f.Main().Update();
  EXPECT_EQ(f.Var(3), 0);
  f.Input.Triggered = In::Bit(In::btnLeft);
  f.Main().Update();
  EXPECT_EQ(f.Var(3), 1);
  f.Main().StartScript(0, Script({L(11410, 0, {0, 1}), SetVar(4, 1), L(0)}));
  f.Main().Update();
  f.Input.Triggered = In::Bit(In::btnDecision);
  f.Main().Update();
  f.Input.Triggered = 0;
  EXPECT_EQ(f.Var(4), 1);
}

// The accepted keys and the time measure are bytes: each keeps its argument's
// low byte, so a 2 stays 2, also through a save, and a 256 is off.
TEST_F(ScreenScript, KeyInputFlagsKeepTheArgumentsLowByte) {
  for (const int32_t arg : {0, 1, 2, 256}) {
    SCOPED_TRACE(arg);
    const int low = static_cast<uint8_t>(arg);
    struct Layout {
      std::vector<int32_t> args;
      // directions, decision, cancel, digits, operators, shift, down, left, right, up, measure
      std::array<int, 11> flags;
    };
    const Layout layouts[] = {
        {{1, 0, arg, arg, arg}, {low, low, low, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 0, arg, arg, arg, arg, arg, 8, arg}, {low, low, low, low, low, 0, 0, 0, 0, 0, low}},
        {{1, 0, arg, arg, arg, arg, arg, arg, arg, 0}, {0, low, low, 0, 0, low, low, low, low, 0, 0}},
        {{1, 0, arg, arg, arg, arg, arg, 8, arg, arg, arg, 0, arg, arg},
         {0, low, low, low, low, low, low, 0, low, low, low}},
        // The four single directions fold into the directions flag only when
        // all four are on.
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, arg, arg, arg, arg},
         {low != 0 ? 1 : 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(layout.args.size());
      f.Main().StartScript(0, Script({L(11610, 0, layout.args), L(0)}));
      ASSERT_TRUE(f.Main().ExecuteCommand());
      auto flags = [](const TWukgScripter& s) {
        return std::array<int, 11>{s.KeyDirections, s.KeyDecision, s.KeyCancel,  s.KeyDigits,
                                   s.KeyOperators,  s.KeyShift,    s.KeyDown,    s.KeyLeft,
                                   s.KeyRight,      s.KeyUp,       s.MeasureTime};
      };
      EXPECT_EQ(flags(f.Main()), layout.flags);
      const std::vector<uint8_t> save = f.root->SaveToBytes();
      f.root->Clear();
      f.root->LoadFromBytes(save.data(), save.size());
      EXPECT_EQ(flags(f.Main()), layout.flags);
    }
  }
}

// The key reader tests each accepted key's byte for non-zero: a 2 accepts its
// key, a 256 does not.
TEST_F(ScreenScript, KeyInputAcceptsAKeyWhoseByteIsNotZero) {
  struct Key {
    size_t index;  // the argument that accepts the key, in a line of `count` arguments
    size_t count;
    int button;
    int32_t direction;
    int32_t code;
  };
  const Key keys[] = {
      {2, 5, In::btnDown, 2, 1},         // the directions
      {3, 5, In::btnDecision, 0, 5},     //
      {4, 5, In::btnCancel, 0, 6},       //
      {5, 9, In::btnDigit0 + 3, 0, 13},  // the digits
      {6, 9, In::btnPlus, 0, 20},        // the operators
      {9, 14, In::btnShift, 0, 7},       //
      {10, 14, In::btnDown, 2, 1},       //
      {11, 14, In::btnLeft, 4, 2},       //
      {12, 14, In::btnRight, 6, 3},      //
      {13, 14, In::btnUp, 8, 4},
  };
  for (const int32_t arg : {0, 1, 2, 256}) {
    const bool on = static_cast<uint8_t>(arg) != 0;
    for (const Key& k : keys) {
      SCOPED_TRACE(testing::Message() << "argument " << k.index << " of " << k.count << ": " << arg);
      std::vector<int32_t> args(k.count, 0);
      args[0] = 1;
      args[k.index] = arg;
      f.System().SetVariable(1, 99);
      f.Input.Held = In::Bit(k.button);
      f.Input.Direction = k.direction;
      f.Run(Script({L(11610, 0, args), L(0)}));
      EXPECT_EQ(f.Var(1), on ? k.code : 0);
    }
    f.Input.Held = 0;
    f.Input.Direction = 0;

    // Waiting for decision, with the time measured: both by the same byte.
    SCOPED_TRACE(arg);
    f.System().SetVariable(1, 0);
    f.System().SetVariable(8, 0);
    f.Main().StartScript(0, Script({L(11610, 0, {1, 1, 0, arg, 0, 0, 0, 8, arg}), L(0)}));
    for (int i = 0; i < 12; ++i) f.Main().Update();
    f.Input.Triggered = In::Bit(In::btnDecision);
    f.Main().Update();
    f.Input.Triggered = 0;
    EXPECT_EQ(f.Var(1), on ? 5 : 0);
    EXPECT_EQ(f.Main().KeyWait, on ? 0 : 1);
    EXPECT_EQ(f.Var(8), on ? 13 / 6 : 0);
  }
}

// A picture's scroll and split flags and a map animation's whole-screen flag
// are bytes: the argument's low byte stands, also through a save (a 2 stays
// 2), and acts for any byte but 0 (a 256 is off).
TEST_F(ScreenScript, PictureAndAnimationFlagsKeepTheirByte) {
  std::filesystem::create_directories(folder.Path / "Picture");
  TBitmap dot;
  dot.SetPixelFormat(TPixelFormat::pf8bit);
  dot.SetSize(8, 8);
  WritePngFile(dot, folder / "Picture/dot.png");
  DbAnimation->GetOrCreate(6)->Frames.SetCount(3);
  for (const int32_t arg : {0, 1, 2, 256}) {
    SCOPED_TRACE(arg);
    const auto low = static_cast<uint8_t>(arg);
    f.Run(Script({L(11110, 0, {4, 0, 40, 50, arg, 100, 0, arg, 100, 100, 100, 100, 0, 0, 0, 0}, "dot"),
                  L(11210, 0, {6, 10001, 0, arg}), L(0)}));
    auto check = [&] {
      const TWukgPictureItem& p = *f.g.State.Picture->Get(4);
      EXPECT_EQ(p.ScrollsWithMap, low);
      EXPECT_EQ(p.Split, low);
      EXPECT_EQ(p.UpperSheet.Transparent, low != 0);
      EXPECT_EQ(Screen().MapAnimationWholeScreen, low);
    };
    check();
    const std::vector<uint8_t> save = f.root->SaveToBytes();
    f.root->Clear();
    f.root->LoadFromBytes(save.data(), save.size());
    check();
    // The map scrolls down by a cell: a picture that scrolls with it moves up.
    f.g.State.Picture->ScrollWithMapDown(256);
    EXPECT_DOUBLE_EQ(f.g.State.Picture->Get(4)->Y, low != 0 ? 34 : 50);
  }
}
