// The sample game's rain played through the whole program on the virtual
// clock: the girl in the town sings the rain in (the screen's weather turns
// to rain, switch Rain on, and white streaks fall over the field) and, asked
// again, clears the sky (no weather, the switch off, the field as dry as
// before). Under the inn's roof, in the cave and in the shrine no rain
// falls; outside it falls again while the song holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Screen.h"
#include "game/WGD_System.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Title.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/GoldenScreen.h"
#include "tests/support/PlayHarness.h"
#include "tests/tools/SampleKeyPlay.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

namespace {

TGameState& GameState() { return FormWukGameMain->State(); }
TWukMessageWindow& Window() { return *FormWukGameMain->MessageWindow(); }
TWukgScreen& Screen() { return *GameState().Screen; }
bool Lit() { return SampleKeyPlay::Lit(); }
uint8_t RainSwitch() { return GameState().System->Switch(sample::ids::kSwRain); }

using Play = SampleKeyPlay;

struct Frame {
  std::vector<uint16_t> pixels;
  int width = 0;
};
Frame Field() {
  const TNimbalBoard& b = FormWukGameMain->Draw().ScreenBoard();
  return {BoardPixels(b), b.Width()};
}
// The field's left part, away from the wandering child, the lake and the
// crystal: the party and the girl stand still there, so only the weather
// changes it.
constexpr int kLeftWidth = 128;

// Pixels of the left part that rain made lighter in every channel (white
// drawn over the field, RGB565), and those that changed any other way.
struct Change {
  int lighter = 0;
  int other = 0;
};
Change Compare(const Frame& dry, const Frame& now) {
  Change c;
  const int height = static_cast<int>(dry.pixels.size()) / dry.width;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < kLeftWidth; ++x) {
      const size_t i = static_cast<size_t>(y * dry.width + x);
      const uint16_t a = dry.pixels[i], b = now.pixels[i];
      if (a == b) continue;
      const bool up = (b >> 11) >= (a >> 11) && ((b >> 5) & 63) >= ((a >> 5) & 63) && (b & 31) >= (a & 31);
      ++(up ? c.lighter : c.other);
    }
  return c;
}

}  // namespace

TEST(SampleWeather, TheGirlSingsTheRainInAndClearsItAgain) {
  Play play;
  play.NewGame();
  // The girl stands at (4, 13) west of the square.
  play.Then("to the square", play.WalkTo(14, 12));
  play.Then("along the square", play.WalkTo(3, 12));
  play.Then("off the paving", play.WalkTo(3, 14));
  play.Then("below the girl", play.WalkTo(4, 14));
  play.Then("facing her", play.FaceUp());
  play.Then("standing still", play.Frames(30));
  Frame dry;
  play.Then("a dry town", [&] {
    EXPECT_EQ(Screen().WeatherKind, kWeatherNone);
    EXPECT_EQ(RainSwitch(), 0);
    dry = Field();
    return true;
  });

  play.Then("talk to the girl", play.TalkUp());
  play.Then("her question", [&] {
    if (!Play::TextWaiting()) return false;
    EXPECT_EQ(Window().Lines[0], "Girl: Mother says it will rain.");
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("her song", [&] {
    if (!Play::TextWaiting()) return false;
    EXPECT_EQ(Window().Lines[0], "Listen... it's raining!");
    EXPECT_EQ(Screen().WeatherKind, kWeatherRain);
    EXPECT_EQ(Screen().WeatherStrength, 1);
    EXPECT_EQ(RainSwitch(), 1);
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("her song over", [] { return !Window().IsVisible(); });
  play.Then("the rain falling", play.Frames(30));
  play.Then("rain on the field", [&] {
    EXPECT_EQ(Screen().WeatherKind, kWeatherRain);
    const Change c = Compare(dry, Field());
    EXPECT_GT(c.lighter, 200) << "white streaks over the field";
    EXPECT_EQ(c.other, 0);
    EXPECT_TRUE(ScreenMatchesGolden("sample_rain"));
    return true;
  });

  play.Then("talk to her again", play.TalkUp());
  play.Then("her question again", play.Dismiss());
  play.Then("the sky clears", [&] {
    if (!Play::TextWaiting()) return false;
    EXPECT_EQ(Window().Lines[0], "The sky clears again.");
    EXPECT_EQ(Screen().WeatherKind, kWeatherNone);
    EXPECT_EQ(RainSwitch(), 0);
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the clear sky", [] { return !Window().IsVisible(); });
  play.Then("the last drops gone", play.Frames(30));
  play.Then("a dry field again", [&] {
    const Change c = Compare(dry, Field());
    EXPECT_EQ(c.lighter + c.other, 0) << "no rain left on the field";
    return true;
  });
  EXPECT_EQ(play.Run(20000), 0);
  EXPECT_EQ(play.Unfinished(), "");
}

// In and out of every roofed place while it rains, each by its own way: the
// inn's door by keys from the town, the cave's mouth and the shrine's gate
// from beside them on the field. No frame shows rain while the party is
// under a roof and the screen is lit; outside the rain falls again, and once
// the song is over the party comes out under a dry sky.
TEST(SampleWeather, NoRainFallsUnderARoof) {
  using namespace sample::ids;
  Play play;
  std::string rainedIndoors;
  for (int64_t f = 1; f < 30000; ++f)
    play.h.At(f, [&rainedIndoors, f] {
      if (!FormWukGameMain || GameState().SceneIndex() != sceneField || !GameState().Party) return;
      const int32_t map = GameState().Party->MapId;
      const bool roofed = map == kMapHouse || map == kMapCave || map == kMapShrine;
      if (roofed && FormWukGameMain->Draw().ScreenBoard().Brightness > 0 &&
          Screen().WeatherKind != kWeatherNone && rainedIndoors.empty())
        rainedIndoors = "rain on map " + std::to_string(map) + " at frame " + std::to_string(f);
    });
  play.NewGame();
  // As the girl's song leaves it.
  play.Then("rain", [] {
    Screen().SetWeather(kWeatherRain, 1);
    GameState().System->SetSwitch(kSwRain, 1);
    return true;
  });
  // A place on the map, reached as a transfer event does, with no monster
  // on the way.
  auto goTo = [&play](const char* name, int32_t map, int32_t x, int32_t y) {
    play.Then(name, [=] {
      GameState().Links.Field->RequestTeleport(map, x, y, 0);
      return true;
    });
    play.Then(name, [=] {
      const TWukgParty& p = *GameState().Party;
      if (p.MapId != map || p.X != x || p.Y != y || !Lit()) return false;
      GameState().Map->SetEncounterSteps(0);
      return true;
    });
  };
  auto outside = [&play](const char* name, int32_t map, int32_t kind) {
    play.Then(name, [=] {
      if (GameState().Party->MapId != map || !Lit()) return false;
      EXPECT_EQ(Screen().WeatherKind, kind) << name;
      if (kind == kWeatherRain) EXPECT_EQ(Screen().WeatherStrength, 1) << name;
      return true;
    });
  };

  play.Then("to the square", play.WalkTo(14, 12));
  play.Then("along the square", play.WalkTo(6, 12));
  play.Then("before the inn", play.WalkTo(6, 7));
  play.Then("into the inn", play.HoldUntilOnMap(platform::VK_UP, kMapHouse));
  play.Then("inside", [] { return GameState().Party->Y == 10 && Lit(); });
  play.Then("to the door", play.WalkTo(6, 10));
  play.Then("out of the inn", play.HoldUntilOnMap(platform::VK_DOWN, kMapTown));
  outside("rain in the town", kMapTown, kWeatherRain);

  goTo("by the cave", kMapField, 26, 14);
  play.Then("into the cave", play.HoldUntilOnMap(platform::VK_UP, kMapCave));
  play.Then("in the cave", [] { return Lit(); });
  play.Then("out of the cave", play.HoldUntilOnMap(platform::VK_LEFT, kMapField));
  outside("rain on the field", kMapField, kWeatherRain);

  play.Then("the key", [] {
    GameState().PartyInfo->AddItem(kOldKey, 1);
    return true;
  });
  goTo("by the shrine", kMapField, 41, 9);
  play.Then("into the shrine", play.HoldUntilOnMap(platform::VK_UP, kMapShrine));
  play.Then("in the shrine", [] { return Lit(); });
  play.Then("the song over", [] {
    GameState().System->SetSwitch(kSwRain, 0);
    return true;
  });
  play.Then("out of the shrine", play.HoldUntilOnMap(platform::VK_DOWN, kMapField));
  outside("a dry field", kMapField, kWeatherNone);
  EXPECT_EQ(play.Run(30000), 0);
  EXPECT_EQ(play.Unfinished(), "");
  EXPECT_EQ(rainedIndoors, "");
}
