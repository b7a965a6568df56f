// The sample game's rain played through the whole program on the virtual
// clock: the girl in the town sings the rain in (the screen's weather turns
// to rain, switch Rain on, and white streaks fall over the field) and, asked
// again, clears the sky (no weather, the switch off, the field as dry as
// before).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/WGD_Party.h"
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
#include "tests/support/GoldenFrame.h"
#include "tests/support/PlayHarness.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

namespace {

TGameState& GameState() { return FormWukGameMain->State(); }
TWukMessageWindow& Window() { return *FormWukGameMain->MessageWindow(); }
TWukgScreen& Screen() { return *GameState().Screen; }
bool Lit() { return FormWukGameMain->Draw().ScreenBoard().Brightness == 100; }
uint8_t RainSwitch() { return GameState().System->Switch(sample::ids::kSwRain); }

// Steps played one after the other, each looking at the game every frame
// and tapping or holding keys until it reports done.
class Play {
 public:
  using Step = std::function<bool()>;

  Play() {
    platform::UseGlyphSource(platform::CreatePatternGlyphSource());
    sample::WriteSampleGame(h.Folder());
  }
  ~Play() { platform::UseGlyphSource(platform::CreatePatternGlyphSource()); }

  void Then(std::string name, Step step) { steps_.push_back({std::move(name), std::move(step)}); }

  int Run(int64_t maxFrames) {
    for (int64_t f = 1; f < maxFrames; ++f)
      h.At(f, [this] {
        for (int vk : tapped_)
          if (vk != held_) Key(vk, false);
        tapped_.clear();
        // A key let go of needs a frame up before it can be pressed again.
        if (cooldown_ > 0 && --cooldown_ > 0) return;
        if (next_ >= steps_.size()) return;
        if (steps_[next_].step()) {
          Hold(0);
          ++next_;
          cooldown_ = 2;
          if (next_ == steps_.size()) h.Host().headlessApp.PostClose();
        } else if (!tapped_.empty()) {
          cooldown_ = 2;
        }
      });
    return h.Run({"", "", "Window"}, maxFrames);
  }
  std::string Unfinished() const { return next_ < steps_.size() ? steps_[next_].name : ""; }

  void Tap(int vk) {
    Key(vk, true);
    tapped_.push_back(vk);
  }
  // Holds vk (0: nothing) until another is held.
  void Hold(int vk) {
    if (held_ == vk) return;
    if (held_) Key(held_, false);
    held_ = vk;
    if (vk) Key(vk, true);
  }

  Step WalkTo(int32_t x, int32_t y) {
    return [this, x, y] {
      const TWukgParty& p = *GameState().Party;
      if (p.X == x && p.Y == y && p.SubStep == 0) return true;
      if (p.X != x) Hold(p.X < x ? platform::VK_RIGHT : platform::VK_LEFT);
      else Hold(p.Y < y ? platform::VK_DOWN : platform::VK_UP);
      return false;
    };
  }
  Step FaceUp() {
    return [this] {
      if (GameState().Party->Facing == 0) return true;
      Tap(platform::VK_UP);
      return false;
    };
  }
  Step TalkUp() {
    return [this] {
      if (Window().IsVisible()) return true;
      if (GameState().Party->Facing != 0) Tap(platform::VK_UP);
      else Tap(platform::VK_RETURN);
      return false;
    };
  }
  static bool TextWaiting() {
    const TWukMessageWindow& w = Window();
    return w.IsOpen() && w.LineIndex >= w.LineCount() && w.TypeWait == 0 && !w.Active && w.NumberDigits == 0;
  }
  Step Dismiss() {
    return [this] {
      if (!TextWaiting()) return false;
      Tap(platform::VK_RETURN);
      return true;
    };
  }
  // Done after n frames.
  Step Frames(int n) {
    auto left = std::make_shared<int>(n);
    return [left] { return --*left <= 0; };
  }

  PlayHarness h;

 private:
  void Key(int vk, bool down) {
    if (down) h.Input().Press(vk);
    else h.Input().Release(vk);
    h.Host().headlessApp.SetKeyHeld(vk, down);
  }
  struct Named {
    std::string name;
    Step step;
  };
  std::vector<Named> steps_;
  size_t next_ = 0;
  int cooldown_ = 0;
  std::vector<int> tapped_;
  int held_ = 0;
};

testing::AssertionResult Golden(const char* name, uint64_t expected) {
  const TNimbalBoard& b = FormWukGameMain->Draw().ScreenBoard();
  const std::vector<uint16_t> pixels = BoardPixels(b);
  if (MatchesGolden(name, pixels, b.Width(), b.Height(), expected)) return testing::AssertionSuccess();
  char hash[32];
  std::snprintf(hash, sizeof hash, "0x%016llx", static_cast<unsigned long long>(FrameHash(pixels)));
  return testing::AssertionFailure() << name << " hashes " << hash << " (see " << name << ".png)";
}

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
  play.Then("the title", [&play] {
    TWukTitleScene* title = FormWukGameMain->TitleScene();
    if (!title || !title->CommandWindow.IsOpen() || !Lit()) return false;
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the town",
            [] { return GameState().SceneIndex() == sceneField && GameState().Party->MapId == 1; });
  play.Then("opening, first page", play.Dismiss());
  play.Then("opening, second page", play.Dismiss());
  play.Then("opening over", [] { return !Window().IsVisible(); });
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
    EXPECT_TRUE(Golden("sample_rain", 0x2d0f1c14d6f81455ull));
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
