// The sample game played through the whole program with the keys: the menu
// (a potion, a new weapon, the status screen, a new order), a save to slot
// 3, the quit to the title, Continue and the load of slot 3, which gives
// back the very state that was saved; and in test play F9's debug scene
// setting a switch and a variable. Golden frames of the main menu, the
// status screen and the load screen with the save in slot 3.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/interpreter/WGD_Scripter.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Debug.h"
#include "scenes/WS_Field.h"
#include "scenes/WS_Menu.h"
#include "scenes/WS_SaveFile.h"
#include "scenes/WS_Title.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/GoldenFrame.h"
#include "tests/support/PlayHarness.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

namespace {

using platform::VK_DOWN;
using platform::VK_ESCAPE;
using platform::VK_RETURN;
using platform::VK_UP;

// Steps played in order: each waits until its condition has held for eight
// frames (so that no fade is still running: a key pressed during one is
// flushed at its end), then acts once.
class TPlayScript {
 public:
  explicit TPlayScript(PlayHarness& h) : h_(h) {
    h_.At(0, [this] { Poll(); });
  }
  void When(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(ready), std::move(act)});
  }
  void Press(std::function<bool()> ready, int vk) {
    When(std::move(ready), [this, vk] { h_.KeyAt(h_.Frame(), vk); });
  }
  // The key every eight frames until the condition holds.
  void PressUntil(std::function<bool()> done, int vk) { steps_.push_back({std::move(done), nullptr, vk}); }
  bool Finished() const { return steps_.empty(); }
  // "step <n> at frame <f>": how far the play came.
  std::string Progress() const {
    return "step " + std::to_string(done_) + " at frame " + std::to_string(lastFrame_);
  }

 private:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
    int repeatKey = 0;
  };
  void Poll() {
    lastFrame_ = h_.Frame();
    if (!steps_.empty()) {
      Step& step = steps_.front();
      if (step.repeatKey != 0 && !step.ready() && h_.Frame() % 8 == 0) h_.KeyAt(h_.Frame(), step.repeatKey);
      if (step.ready()) {
        if (since_ < 0) since_ = h_.Frame();
        if (h_.Frame() >= since_ + 8) {
          const std::function<void()> act = std::move(steps_.front().act);
          steps_.pop_front();
          since_ = -1;
          ++done_;
          if (act) act();
        }
      } else {
        since_ = -1;
      }
    }
    if (steps_.empty()) h_.CloseAt(h_.Frame() + 1);
    else h_.At(h_.Frame() + 1, [this] { Poll(); });
  }

  PlayHarness& h_;
  std::deque<Step> steps_;
  int64_t since_ = -1;
  int done_ = 0;
  int64_t lastFrame_ = 0;
};

TGameState& Game() { return FormWukGameMain->State(); }
bool Running() {
  return FormWukGameMain && FormWukGameMain->StateIfCreated() && FormWukGameMain->MenuScene();
}
TWukMenuScene& Menu() { return *FormWukGameMain->MenuScene(); }
TWukSaveFileScene& SaveScreen() { return *FormWukGameMain->SaveFileScene(); }

bool InScene(uint8_t scene) { return Running() && Game().SceneIndex() == scene; }
// The field with nothing running: the party can walk and open the menu.
bool FieldIdle() {
  return InScene(sceneField) && FormWukGameMain->FieldScene()->Entered &&
         !FormWukGameMain->MessageWindow()->IsVisible() && !Game().Scripter->IsRunning();
}
bool TitleReady() {
  return InScene(sceneTitle) && FormWukGameMain->TitleScene()->Entered &&
         FormWukGameMain->TitleScene()->CommandWindow.IsOpen();
}
// The menu's main screen, its command cursor on row.
std::function<bool()> MainMenuOn(int32_t row) {
  return [row] {
    return InScene(sceneMenu) && Menu().Opened && Menu().Mode == menuMain && Menu().CommandWindow.Active &&
           Menu().CommandWindow.Cursor == row;
  };
}
std::function<bool()> MenuMode(uint8_t mode) {
  return [mode] { return InScene(sceneMenu) && Menu().Opened && Menu().Mode == mode; };
}
std::function<bool()> SaveCursorOn(int32_t slot) {
  return [slot] {
    return InScene(sceneSaveFile) && SaveScreen().Entered && SaveScreen().Cursor == slot &&
           SaveScreen().ScrollOffset == 0;
  };
}

// The menu's command cursor from row to row, a key at a time.
void MoveCommand(TPlayScript& s, int32_t from, int32_t to) {
  for (int32_t row = from; row != to; row += to > from ? 1 : -1)
    s.Press(MainMenuOn(row), to > from ? VK_DOWN : VK_UP);
}

// Every line but the scene's.
std::string WithoutScene(const std::string& text) { return text.substr(text.find('\n') + 1); }

class SampleGameMenu : public ::testing::Test {
 protected:
  SampleGameMenu() {
    sample::WriteSampleGame(h.Folder());
    // Glyphs that never change, whatever fonts the machine has.
    platform::UseGlyphSource(platform::CreatePatternGlyphSource());
  }

  // From the title's New Game through the opening's messages.
  void StartNewGame() {
    s.Press(TitleReady, VK_RETURN);
    s.PressUntil(FieldIdle, VK_RETURN);
  }
  void CheckGolden(const char* name) {
    const auto& d = h.Host().headlessDisplay;
    const std::vector<uint16_t>& pixels = d.LastBoard();
    EXPECT_TRUE(MatchesGolden(name, pixels, d.BoardWidth(), d.BoardHeight()));
  }

  PlayHarness h;
  TPlayScript s{h};
};

TEST_F(SampleGameMenu, MenuSaveQuitContinueLoad) {
  std::string saved, loaded;
  int32_t attackBefore = 0;
  StartNewGame();
  // A hurt leader, two potions and a new sword to try.
  s.When(FieldIdle, [] {
    Game().Actors->Actor(1).Hp = 10;
    Game().PartyInfo->AddItem(sample::ids::kPotion, 2);
    Game().PartyInfo->AddItem(sample::ids::kIronSword, 1);
  });
  s.Press(FieldIdle, VK_ESCAPE);
  s.When(MainMenuOn(0), [this] { CheckGolden("menu main"); });

  // Items: a potion on Aldo.
  s.Press(MainMenuOn(0), VK_RETURN);
  s.Press(MenuMode(menuItems), VK_RETURN);
  s.Press(MenuMode(menuItemTarget), VK_RETURN);
  s.Press([] { return MenuMode(menuItemTarget)() && Game().Actors->Actor(1).Hp > 10; }, VK_ESCAPE);
  s.Press(MenuMode(menuItems), VK_ESCAPE);

  // Status of Aldo.
  MoveCommand(s, 0, 3);
  s.Press(MainMenuOn(3), VK_RETURN);
  s.Press([] { return MenuMode(menuMain)() && Menu().StatusWindow.Active; }, VK_RETURN);
  s.When(MenuMode(menuStatus), [this] { CheckGolden("menu status"); });
  s.Press(MenuMode(menuStatus), VK_ESCAPE);

  // Equipment: the Iron Sword in Aldo's weapon slot.
  MoveCommand(s, 3, 2);
  s.Press(MainMenuOn(2), VK_RETURN);
  s.Press([] { return MenuMode(menuMain)() && Menu().StatusWindow.Active; }, VK_RETURN);
  s.When(MenuMode(menuEquip), [&] { attackBefore = Game().Actors->Actor(1).Attack(); });
  s.Press(MenuMode(menuEquip), VK_RETURN);
  s.Press([] { return MenuMode(menuEquip)() && Menu().EquipWindow.Active; }, VK_RETURN);
  s.Press([] { return MenuMode(menuEquip)() && Menu().EquipWindow.SlotBox.Active; }, VK_ESCAPE);

  // Order: Brann, Mira, Aldo.
  MoveCommand(s, 2, 5);
  s.Press(MainMenuOn(5), VK_RETURN);
  const auto sortOn = [](int32_t cursor, int32_t picked) {
    return [cursor, picked] {
      return MenuMode(menuOrder)() && Menu().SortWindow.Cursor == cursor &&
             Menu().SortWindow.Picked == picked;
    };
  };
  s.Press(sortOn(0, 0), VK_DOWN);
  s.Press(sortOn(1, 0), VK_DOWN);
  s.Press(sortOn(2, 0), VK_RETURN);
  s.Press(sortOn(2, 1), VK_UP);
  s.Press(sortOn(1, 1), VK_RETURN);
  s.Press(sortOn(1, 2), VK_UP);
  s.Press(sortOn(0, 2), VK_RETURN);
  s.Press([] { return MenuMode(menuOrder)() && Menu().SortWindow.ConfirmBox.Active; }, VK_RETURN);

  // Save to slot 3, back in the menu on its first command.
  MoveCommand(s, 5, 7);
  s.Press(MainMenuOn(7), VK_RETURN);
  s.Press(SaveCursorOn(1), VK_DOWN);
  s.Press(SaveCursorOn(2), VK_DOWN);
  s.When(SaveCursorOn(3), [this, &saved] {
    saved = PlayHarness::StateText(Game());
    h.KeyAt(h.Frame(), VK_RETURN);
  });

  // Quit to the title, Continue, load slot 3.
  s.Press(MainMenuOn(0), VK_UP);
  s.Press(MainMenuOn(8), VK_RETURN);
  s.Press(MenuMode(menuQuit), VK_RETURN);
  s.Press(TitleReady, VK_DOWN);
  s.Press([] { return TitleReady() && FormWukGameMain->TitleScene()->CommandWindow.Cursor == 1; }, VK_RETURN);
  s.When([] { return SaveCursorOn(3)() && !SaveScreen().SaveMode; },
         [this] {
           CheckGolden("load screen");
           h.KeyAt(h.Frame(), VK_RETURN);
         });
  s.When(FieldIdle, [&loaded] { loaded = PlayHarness::StateText(Game()); });

  EXPECT_EQ(h.Run({"TestPlay", "", "Window"}, 20000), 0);
  ASSERT_TRUE(s.Finished()) << s.Progress();

  // The potion, the sword and the new order are in what was saved.
  EXPECT_NE(saved.find("party 3 2 1\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("item 1 1\n"), std::string::npos) << "one potion left\n" << saved;
  EXPECT_NE(saved.find("actor 1 equip 16 "), std::string::npos) << saved;
  EXPECT_NE(saved.find("actor 1 level 1 exp 0 hp 52 "), std::string::npos) << "10 + 50, held to 52\n"
                                                                           << saved;
  // The sword's attack in place of the bronze one's, as the model adds it.
  const int32_t bronze = 10, iron = 18;
  EXPECT_NE(saved.find("actor 1 params 52 6 " + std::to_string(attackBefore - bronze + iron) + " "),
            std::string::npos)
      << saved;
  EXPECT_EQ(WithoutScene(loaded), WithoutScene(saved));
}

// F9 on the field in test play opens the debug scene; the keys turn switch
// 1 on and set variable 1 to 1, and the field takes them back.
TEST_F(SampleGameMenu, DebugSceneInTestPlay) {
  std::string after;
  StartNewGame();
  s.When(FieldIdle, [this] { h.KeyAt(h.Frame(), platform::VK_F9); });
  const auto debug = [] { return InScene(sceneDebug) && FormWukGameMain->DebugScene()->Entered; };
  const auto left = [debug] { return debug() && FormWukGameMain->DebugScene()->LeftWindow.Active; };
  const auto right = [debug] { return debug() && FormWukGameMain->DebugScene()->RightWindow.Active; };
  const auto value = [debug] { return debug() && FormWukGameMain->DebugScene()->ValueWindow.Active; };
  s.Press(left, VK_RETURN);
  s.Press(right, VK_RETURN);
  s.Press([right] { return right() && Game().System->Switch(1) == 1; }, VK_ESCAPE);
  s.Press(left, platform::VK_RIGHT);
  s.Press([left] { return left() && FormWukGameMain->DebugScene()->Editor.Mode == 1; }, VK_RETURN);
  s.Press(right, VK_RETURN);
  s.Press(value, VK_UP);
  s.Press([value] { return value() && FormWukGameMain->DebugScene()->ValueWindow.Value == 1; }, VK_RETURN);
  s.Press(right, VK_ESCAPE);
  s.Press(left, VK_ESCAPE);
  s.When(FieldIdle, [&after] { after = PlayHarness::StateText(Game()); });

  EXPECT_EQ(h.Run({"TestPlay", "", "Window"}, 20000), 0);
  ASSERT_TRUE(s.Finished()) << s.Progress();
  EXPECT_NE(after.find("switch 1 on\n"), std::string::npos) << after;
  EXPECT_NE(after.find("variable 1 1\n"), std::string::npos) << after;
}

}  // namespace
