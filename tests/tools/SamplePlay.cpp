// The sample game played through the whole program on the virtual clock,
// keys scripted frame by frame: the logo, the title, New Game, the opening
// messages, walking the town, a villager's number question and the elder's
// choice answered by keys, the inn's door and a night's rest, the menu key,
// F12 back to the title; and F9 in test play. The logo, the title and the
// town are kept as golden frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Debug.h"
#include "scenes/WS_Field.h"
#include "scenes/WS_Menu.h"
#include "scenes/WS_Title.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/GoldenScreen.h"
#include "tests/support/PlayHarness.h"
#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

namespace {

TGameState& GameState() { return FormWukGameMain->State(); }
TWukMessageWindow& Window() { return *FormWukGameMain->MessageWindow(); }

// Plays the sample game: each frame the current step looks at the game and
// presses, holds or lets go of keys; when it reports done the next step
// begins.
class SamplePlay {
 public:
  using Step = std::function<bool()>;

  SamplePlay() {
    platform::UseGlyphSource(platform::CreatePatternGlyphSource());
    sample::WriteSampleGame(h.Folder());
  }
  ~SamplePlay() { platform::UseGlyphSource(platform::CreatePatternGlyphSource()); }

  void Then(std::string name, Step step) { steps_.push_back({std::move(name), std::move(step)}); }

  // Runs until every step is done (then the window is closed) or maxFrames.
  int Play(std::vector<std::string> args, int64_t maxFrames) {
    for (int64_t f = 1; f < maxFrames; ++f)
      h.At(f, [this] {
        ReleaseTapped();
        // A key let go of needs a frame up before it can be pressed again.
        if (cooldown_ > 0 && --cooldown_ > 0) return;
        if (next_ >= steps_.size()) return;
        if (steps_[next_].step()) {
          ReleaseHeld();
          ++next_;
          cooldown_ = 2;
          if (next_ == steps_.size()) h.Host().headlessApp.PostClose();
        }
      });
    return h.Run(args, maxFrames);
  }
  // The step the play stopped at, when not all were done.
  std::string Unfinished() const { return next_ < steps_.size() ? steps_[next_].name : ""; }

  // A key held for one frame.
  void Tap(int vk) {
    Press(vk);
    tapped_.push_back(vk);
  }
  // A key the presentation component takes from the window's key events
  // (F4, F5, F12), held for one frame.
  void TapScreenKey(int vk) {
    platform::KeyEvent e;
    e.key = vk;
    h.Host().headlessApp.PostKey(e);
    Tap(vk);
  }
  void Hold(int vk) {
    if (held_ == vk) return;
    ReleaseHeld();
    Press(vk);
    held_ = vk;
  }
  void ReleaseHeld() {
    if (held_ == 0) return;
    Release(held_);
    held_ = 0;
  }

  // Walks toward (x, y) on the current map, first along x, then along y;
  // done when the party stands there.
  Step WalkTo(int32_t x, int32_t y) {
    return [this, x, y] {
      const TWukgParty& p = *GameState().Party;
      if (p.X == x && p.Y == y && p.SubStep == 0) return true;
      if (p.X != x) Hold(p.X < x ? platform::VK_RIGHT : platform::VK_LEFT);
      else Hold(p.Y < y ? platform::VK_DOWN : platform::VK_UP);
      return false;
    };
  }
  // Turns the party up and presses decision once it faces up.
  Step TalkUp() {
    return [this] {
      const TWukgParty& p = *GameState().Party;
      if (Window().IsVisible()) return true;
      if (p.Facing != 0) Tap(platform::VK_UP);
      else Tap(platform::VK_RETURN);
      return false;
    };
  }
  // A message page typed out and waiting for its key: decision.
  Step Dismiss() {
    return [this] {
      TWukMessageWindow& w = Window();
      if (!TextWaiting(w)) return false;
      Tap(platform::VK_RETURN);
      return true;
    };
  }
  static bool TextWaiting(TWukMessageWindow& w) {
    return w.IsOpen() && w.LineIndex >= w.LineCount() && w.TypeWait == 0 && !w.Active && w.NumberDigits == 0;
  }
  // Waits for the message window to be gone.
  Step WindowGone() {
    return [] { return !Window().IsVisible(); };
  }
  // A page that asks: its choices or its number input take keys.
  Step WhenActive() {
    return [] { return Window().IsOpen() && Window().Active && Window().TypeWait == 0; };
  }

  PlayHarness h;

 private:
  void Press(int vk) {
    h.Input().Press(vk);
    h.Host().headlessApp.SetKeyHeld(vk, true);
  }
  void Release(int vk) {
    h.Input().Release(vk);
    h.Host().headlessApp.SetKeyHeld(vk, false);
  }
  void ReleaseTapped() {
    for (int vk : tapped_)
      if (vk != held_) Release(vk);
    tapped_.clear();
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

}  // namespace

TEST(SamplePlay, FromTheLogoThroughTheTownAndBackToTheTitle) {
  SamplePlay play;
  int64_t logoFrame = -1, titleFrame = -1;
  int32_t gold = 0;
  play.Then("the logo", [&] {
    if (GameState().SceneIndex() != sceneTitle || FormWukGameMain->Draw().ScreenBoard().Brightness != 100)
      return false;
    logoFrame = play.h.Frame();
    EXPECT_TRUE(ScreenMatchesGolden("sample_logo"));
    return true;
  });
  play.Then("the title, fully open", [&] {
    TWukTitleScene& title = *FormWukGameMain->TitleScene();
    if (!title.CommandWindow.IsOpen() || FormWukGameMain->Draw().ScreenBoard().Brightness != 100)
      return false;
    titleFrame = play.h.Frame();
    EXPECT_TRUE(ScreenMatchesGolden("sample_title")) << "frame " << titleFrame;
    // Continue is grey without a save: the buzzer, and the title stays.
    play.Tap(platform::VK_DOWN);
    return true;
  });
  play.Then("continue refused", [&] {
    if (FormWukGameMain->TitleScene()->CommandWindow.Cursor != 1) return false;
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("new game", [&] {
    EXPECT_EQ(GameState().SceneIndex(), sceneTitle);
    if (FormWukGameMain->TitleScene()->CommandWindow.Cursor != 0) {
      play.Tap(platform::VK_UP);
      return false;
    }
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the town",
            [] { return GameState().SceneIndex() == sceneField && GameState().Party->MapId == 1; });
  // The opening: a page with the hero's face, then one without.
  play.Then("opening, first page", [&] {
    if (!SamplePlay::TextWaiting(Window())) return false;
    EXPECT_FALSE(GameState().System->FaceName.empty());
    EXPECT_TRUE(ScreenMatchesGolden("sample_town_opening"));
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("opening, second page", play.Dismiss());
  play.Then("opening over", play.WindowGone());
  // The woman at (9, 9) asks for a number of one digit: seven.
  play.Then("to the woman", play.WalkTo(14, 12));
  play.Then("along the square", play.WalkTo(9, 12));
  play.Then("before the woman", play.WalkTo(9, 10));
  play.Then("talk to the woman", play.TalkUp());
  play.Then("her number question", [&] {
    if (!play.WhenActive()()) return false;
    EXPECT_FALSE(GameState().System->FaceName.empty());
    gold = GameState().PartyInfo->Gold();
    return true;
  });
  int ups = 0;
  play.Then("seven", [&] {
    if (Window().NumberValue == 7) {
      play.Tap(platform::VK_RETURN);
      return true;
    }
    if (ups++ % 2 == 0) play.Tap(platform::VK_UP);
    return false;
  });
  play.Then("she is right", play.Dismiss());
  play.Then("her answer gone", [&] {
    if (Window().IsVisible()) return false;
    EXPECT_EQ(GameState().System->Variable(sample::ids::kVarGuess), 7);
    EXPECT_EQ(GameState().PartyInfo->Gold(), gold + 50);
    return true;
  });
  // The elder at (22, 8) offers a choice on the page of his question.
  play.Then("to the elder", play.WalkTo(9, 12));
  play.Then("across the square", play.WalkTo(22, 12));
  play.Then("before the elder", play.WalkTo(22, 9));
  play.Then("talk to the elder", play.TalkUp());
  play.Then("his first page", play.Dismiss());
  play.Then("his question", [&] {
    if (!play.WhenActive()()) return false;
    EXPECT_EQ(Window().LineCount(), 3);  // the question and two choices on one page
    play.Tap(platform::VK_RETURN);       // "I will."
    return true;
  });
  play.Then("the key", play.Dismiss());
  // The errand brings the night: a common event that starts by itself.
  play.Then("nightfall", [&] {
    if (!SamplePlay::TextWaiting(Window()) || Window().Lines[0] != "Night falls over Dawnfield.")
      return false;
    EXPECT_EQ(GameState().System->Switch(sample::ids::kSwElder), 1);
    EXPECT_TRUE(GameState().PartyInfo->HasItem(sample::ids::kOldKey));
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("night has fallen", play.WindowGone());
  // The inn's door at (6, 6) leads into the house.
  play.Then("to the inn", play.WalkTo(22, 12));
  play.Then("along the square", play.WalkTo(6, 12));
  play.Then("before the inn", play.WalkTo(6, 7));
  play.Then("through the door", [&] {
    if (GameState().Party->MapId == sample::ids::kMapHouse) return true;
    play.Hold(platform::VK_UP);
    return false;
  });
  play.Then("inside", [] {
    const TWukgParty& p = *GameState().Party;
    return p.X == 6 && p.Y == 10 && FormWukGameMain->Draw().ScreenBoard().Brightness == 100;
  });
  // The innkeeper behind the counter: a night's rest for 20 G.
  play.Then("to the counter", play.WalkTo(6, 5));
  play.Then("before the innkeeper", play.WalkTo(3, 5));
  play.Then("talk to the innkeeper", play.TalkUp());
  // The party worn out before the night, so that the rest shows.
  std::string houseMusic;
  play.Then("stay?", [&] {
    if (!play.WhenActive()()) return false;
    EXPECT_TRUE(Window().InnPending);
    gold = GameState().PartyInfo->Gold();
    houseMusic = GameState().System->CurrentMusic.Name;
    for (int32_t i = 0; i < PartySize(GameState()); ++i) {
      TWukgPlayerItem& a = *PartyMember(GameState(), i);
      a.Hp = 1;
      a.Sp = 0;
    }
    play.Tap(platform::VK_RETURN);
    return true;
  });
  // The lullaby plays on the black screen; the party is well again.
  play.Then("the night's rest", [&] {
    if (GameState().System->CurrentMusic.Name != sample::asset::kMusInn) return false;
    EXPECT_EQ(FormWukGameMain->Draw().ScreenBoard().Brightness, 0);
    EXPECT_EQ(GameState().PartyInfo->Gold(), gold - 20) << "paid before the rest";
    for (int32_t i = 0; i < PartySize(GameState()); ++i) {
      const TWukgPlayerItem& a = *PartyMember(GameState(), i);
      EXPECT_EQ(a.Hp, a.MaxHp()) << "member " << i;
      EXPECT_EQ(a.Sp, a.MaxSp()) << "member " << i;
    }
    return true;
  });
  play.Then("the morning", [&] {
    if (!SamplePlay::TextWaiting(Window()) || Window().Lines[0] != "Good morning! Sleep well?") return false;
    EXPECT_EQ(GameState().PartyInfo->Gold(), gold - 20);
    EXPECT_EQ(FormWukGameMain->Draw().ScreenBoard().Brightness, 100);
    EXPECT_EQ(GameState().System->CurrentMusic.Name, houseMusic) << "the house's music again";
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the innkeeper done", play.WindowGone());
  // The menu key opens the menu; cancel closes it to the field.
  play.Then("the menu key", [&] {
    if (GameState().SceneIndex() == sceneMenu) return true;
    if (GameState().Party->SubStep == 0) play.Tap(platform::VK_ESCAPE);
    return false;
  });
  play.Then("back on the field", [&] {
    if (GameState().SceneIndex() == sceneField)
      return FormWukGameMain->Draw().ScreenBoard().Brightness == 100;
    const TWukMenuScene& menu = *FormWukGameMain->MenuScene();
    // Every fourth frame, so that the key is let go of in between.
    if (menu.Opened && menu.CommandWindow.Active && FormWukGameMain->Draw().ScreenBoard().Brightness == 100 &&
        FormWukGameMain->Draw().FramesWaited() % 4 == 0)
      play.Tap(platform::VK_ESCAPE);
    return false;
  });
  // F12 returns to the title.
  play.Then("F12", [&] {
    play.TapScreenKey(platform::VK_F12);
    return true;
  });
  play.Then("the title again",
            [] { return GameState().SceneIndex() == sceneTitle && Window().IsVisible() == false; });
  play.Then("the title open", [] { return FormWukGameMain->TitleScene()->CommandWindow.IsOpen(); });

  EXPECT_EQ(play.Play({"", "", "Window"}, 20000), 0);
  EXPECT_EQ(play.Unfinished(), "");
  // The logo is lit after the reset's 20 frames, the title's ten and its own
  // fade in by 10.
  EXPECT_EQ(logoFrame + 1, 40);
  EXPECT_GT(titleFrame, logoFrame);
}

// F9 held in test play: frames go on, the debug scene opens, and cancel
// takes the game back to the field.
TEST(SamplePlay, F9HeldInTestPlayOpensTheDebugScene) {
  SamplePlay play;
  int64_t heldAt = -1;
  play.Then("the title", [&] {
    if (!FormWukGameMain->TitleScene()->CommandWindow.IsOpen()) return false;
    play.Tap(platform::VK_RETURN);
    return true;
  });
  play.Then("the town",
            [] { return GameState().SceneIndex() == sceneField && FormWukGameMain->FieldScene()->Entered; });
  play.Then("F9 held", [&] {
    if (heldAt < 0) heldAt = play.h.Frame();
    play.Hold(platform::VK_F9);
    // Frames go on being waited while the key is down.
    return play.h.Frame() >= heldAt + 30;
  });
  play.Then("the debug scene", [&] {
    if (GameState().SceneIndex() != sceneDebug || !FormWukGameMain->DebugScene()->LeftWindow.Active)
      return false;
    play.Tap(platform::VK_ESCAPE);
    return true;
  });
  play.Then("the field again",
            [] { return GameState().SceneIndex() == sceneField && FormWukGameMain->FieldScene()->Entered; });
  EXPECT_EQ(play.Play({"TestPlay", "", "Window"}, 2000), 0);
  EXPECT_EQ(play.Unfinished(), "");
}
