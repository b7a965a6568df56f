// The main form on the headless host: start-up flags, the program entry, the
// main loop's pass rules, the game reset, the test battle's arguments, the
// error box and the close.
#include "scenes/GameMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "data/WD_Battle.h"
#include "game/GameState.h"
#include "media/DirectDraw.h"
#include "media/GameErrors.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/fs/user_registry.h"
#include "platform/input/virtual_keys.h"
#include "scenes/WS_Debug.h"
#include "scenes/WS_Field.h"
#include "scenes/WS_GameOver.h"
#include "scenes/WS_Menu.h"
#include "scenes/WS_Name.h"
#include "scenes/WS_SaveFile.h"
#include "scenes/WS_Shop.h"
#include "scenes/WS_Title.h"
#include "scenes/battle/WS_Battle.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/PlayHarness.h"

namespace {

using Args = std::vector<std::string>;

TEST(GameMain, StartUpFlagsCompareArgumentsExactly) {
  struct Case {
    Args args;
    bool battleTest, testPlay, showLogo, showTitle;
    TScreenMode mode;
  };
  const Case cases[] = {
      {{}, false, false, true, true, smFullScreen},
      {{"TestPlay"}, false, true, false, true, smFullScreen},
      {{"BattleTest"}, true, true, false, true, smFullScreen},
      {{"battletest"}, false, false, true, true, smFullScreen},
      {{"TestPlay", "HideTitle", "Window"}, false, true, false, false, smWindow},
      {{"TestPlay", "hidetitle", "window"}, false, true, false, true, smFullScreen},
      {{"", "", "Window"}, false, false, true, true, smWindow},
  };
  for (const Case& c : cases) {
    PlayHarness h;
    TFormWukGameMain form(h.Host(), c.args);
    form.FormCreate();
    EXPECT_EQ(form.Flags().BattleTestMode, c.battleTest);
    EXPECT_EQ(form.Flags().TestPlayMode, c.testPlay);
    EXPECT_EQ(form.Flags().ShowLogo, c.showLogo);
    EXPECT_EQ(form.Flags().ShowTitle, c.showTitle);
    EXPECT_EQ(form.Draw().ScreenMode(), c.mode);
    EXPECT_EQ(h.Host().headlessDisplay.FullScreen(), c.mode == smFullScreen);
    EXPECT_EQ(form.Draw().FrameRate(), 60);
    EXPECT_EQ(form.Draw().MaxLag(), 20);
    EXPECT_TRUE(form.Draw().ScreenZoom());
  }
}

TEST(GameMain, CaptionFromTheExecutablesOwnSettingsFile) {
  {
    PlayHarness h(true, "game");
    std::string folderName;
    h.onShown = [&](TFormWukGameMain& f) { folderName = f.Flags().GameFolderName; };
    h.WriteFile("game.ini", "[Ordwyn_RT]\nGameTitle = Hello World \n");
    h.WriteFile("Ordwyn_RT.ini", "[Ordwyn_RT]\nFullPackageFlag=1\nGameTitle=Wrong\n");
    EXPECT_EQ(h.Run({"", "", "Window"}, 1), 0);
    EXPECT_EQ(h.Host().headlessDisplay.Caption(), "Hello World");
    EXPECT_EQ(h.Host().headlessApp.Title(), "Hello World");
    EXPECT_EQ(GameFolder, h.Folder());
    EXPECT_EQ(folderName.rfind("playharness-", 0), 0u);
    EXPECT_EQ(h.Folder().substr(h.Folder().size() - folderName.size() - 1), folderName + "/");
  }
  PlayHarness h;
  TFormWukGameMain form(h.Host(), {});
  form.FormCreate();
  EXPECT_EQ(h.Host().headlessDisplay.Caption(), "Untitled");
}

// FormShow makes the game state over the form's flags, links and objects;
// the scene index starts at the title after the reset.
TEST(GameMain, FormShowMakesTheGameState) {
  PlayHarness h;
  bool checked = false;
  h.onShown = [&](TFormWukGameMain& f) {
    TGameState& s = f.State();
    EXPECT_EQ(&s.Flags, &f.Flags());
    EXPECT_EQ(&s.Links, &f.Links());
    EXPECT_TRUE(s.Flags.TestPlayMode);
    EXPECT_EQ(s.Draw, &f.Draw());
    EXPECT_NE(s.Input, nullptr);
    EXPECT_NE(s.MapFile, nullptr);
    EXPECT_NE(s.MapTree, nullptr);
    f.Scenes[sceneTitle].Update = [&] {
      checked = f.State().SceneIndex() == sceneTitle && f.State().FrameCounter() == 1;
      f.Close();
    };
  };
  EXPECT_EQ(h.Run({"TestPlay", "", "Window"}), 0);
  EXPECT_TRUE(checked);
}

TEST(GameMain, NoRuntimePackageEndsAtTheEntry) {
  PlayHarness h(false);
  EXPECT_EQ(h.Run({"", "", "Window"}), 1);
  ASSERT_EQ(h.Host().boxes.Shown().size(), 1u);
  EXPECT_EQ(h.Host().boxes.Shown()[0].caption, "Pellary");
  EXPECT_EQ(h.Host().boxes.Shown()[0].text, "没有设定Pellary的 run-time 包装。");
  EXPECT_FALSE(h.Host().headlessDisplay.IsOpen());
  EXPECT_EQ(h.Host().headlessDisplay.PresentCount(), 0);
}

TEST(GameMain, PackageBesideTheExecutableIsEnough) {
  PlayHarness h(false);
  std::filesystem::create_directory(h.Folder() + "Vumbo");
  EXPECT_EQ(h.Run({"", "", "Window"}, 30), 0);
  EXPECT_TRUE(h.Host().boxes.Shown().empty());
  EXPECT_EQ(RuntimeRegistry().ReadString("RuntimePackagePath"), h.Folder() + "Vumbo");
}

// A pass that changes the scene index neither draws nor waits, but counts.
TEST(GameMain, SceneChangeStartsTheNextPassAtOnce) {
  PlayHarness h;
  std::vector<std::string> log;
  h.onShown = [&](TFormWukGameMain& f) {
    f.Scenes[sceneTitle].Update = [&] {
      log.push_back("title " + std::to_string(f.State().FrameCounter()) + " " + std::to_string(h.Frame()));
      f.State().SetSceneIndex(sceneField);
    };
    f.Scenes[sceneField].Update = [&] {
      log.push_back("field " + std::to_string(f.State().FrameCounter()) + " " + std::to_string(h.Frame()));
      if (f.State().FrameCounter() == 3) f.Close();
    };
    f.Scenes[sceneField].Draw = [&] { log.push_back("draw"); };
    f.Scenes[sceneTitle].Draw = [&] { log.push_back("title draw"); };
  };
  EXPECT_EQ(h.Run({"", "", "Window"}), 0);
  // 20 frames of the reset, then the title's pass, then the field's at once.
  const std::vector<std::string> want = {"title 1 20", "field 2 20", "draw", "field 3 21", "draw"};
  EXPECT_EQ(log, want);
  EXPECT_TRUE(h.Host().boxes.Shown().empty());
}

TEST(GameMain, TheScenesAreLinkedAndTheResetEmptiesThePoolAndHidesTheWindow) {
  PlayHarness h;
  bool checked = false;
  int titlePasses = 0;
  h.onShown = [&](TFormWukGameMain& f) {
    const TSceneLinks& links = f.Links();
    EXPECT_EQ(links.MessageWindow, f.MessageWindow());
    EXPECT_EQ(links.MessagePool, f.MessagePool());
    EXPECT_EQ(links.Field, f.FieldScene());
    EXPECT_EQ(links.Scenes[sceneField], f.FieldScene());
    EXPECT_EQ(links.Scenes[sceneTitle], f.TitleScene());
    EXPECT_EQ(links.Scenes[sceneGameOver], f.GameOverScene());
    EXPECT_EQ(links.Shop, static_cast<TShopSceneLink*>(f.ShopScene()));
    EXPECT_EQ(links.Scenes[sceneShop], static_cast<TSceneBaseLink*>(f.ShopScene()));
    EXPECT_EQ(links.Name, static_cast<TNameSceneLink*>(f.NameScene()));
    EXPECT_EQ(links.Scenes[sceneName], static_cast<TSceneBaseLink*>(f.NameScene()));
    EXPECT_EQ(links.Scenes[sceneMenu], f.MenuScene());
    EXPECT_EQ(links.Scenes[sceneSaveFile], f.SaveFileScene());
    EXPECT_EQ(links.Save, f.SaveFileScene());
    EXPECT_EQ(links.Scenes[sceneDebug], f.DebugScene());
    f.Scenes[sceneTitle].Update = [&] {
      if (titlePasses++ == 0) {
        // Lines waiting and a window open when the game is reset.
        f.MessagePool()->Push("left over");
        f.MessageWindow()->Open();
        f.Draw().Reset();
      }
      checked = f.MessagePool()->Count() == 0 && !f.MessageWindow()->IsVisible();
      f.Close();
    };
  };
  EXPECT_EQ(h.Run({"TestPlay", "", "Window"}), 0);
  EXPECT_EQ(titlePasses, 2);
  EXPECT_TRUE(checked);
}

// Only while the loop is fewer than MaxLag div 2 frames behind does a pass
// draw and present; the field's force-draw flag draws anyway. Pass 1 is the
// title's (it may switch to the scene under test), pass 2 stalls, pass 3 ends.
TEST(GameMain, DrawsOnlyWhileLagIsSmall) {
  struct Case {
    uint8_t scene;
    int64_t stallMs;  // work inside the scene's update
    bool forced;
    int32_t lag;
    bool drawn;
  };
  const Case cases[] = {
      {sceneTitle, 0, false, -1, true},    {sceneTitle, 167, false, 9, true},
      {sceneTitle, 184, false, 10, false}, {sceneField, 184, false, 10, false},
      {sceneField, 184, true, 10, true},   {sceneTitle, 184, true, 10, false},
  };
  for (const Case& c : cases) {
    PlayHarness h;
    int32_t lag = 0;
    int draws = 0, presents = -1;
    h.onShown = [&](TFormWukGameMain& f) {
      f.FieldForceDraw = [&] { return c.forced; };
      auto update = [&] {
        if (f.State().FrameCounter() == 1) {
          if (c.scene != sceneTitle) f.State().SetSceneIndex(c.scene);
        } else if (f.State().FrameCounter() == 2) {
          h.Host().virtualClock.Advance(c.stallMs);
          lag = f.Draw().Lag();
          presents = h.Host().headlessDisplay.PresentCount();
        } else {
          presents = h.Host().headlessDisplay.PresentCount() - presents;
          f.Close();
        }
      };
      f.Scenes[sceneTitle].Update = update;
      f.Scenes[c.scene].Update = update;
      f.Scenes[c.scene].Draw = [&] { draws += f.State().FrameCounter() == 2; };
    };
    EXPECT_EQ(h.Run({"", "", "Window"}), 0);
    EXPECT_EQ(lag, c.lag) << int(c.scene) << " " << c.stallMs;
    EXPECT_EQ(draws, c.drawn ? 1 : 0) << int(c.scene) << " " << c.stallMs << " " << c.forced;
    EXPECT_EQ(presents, c.drawn ? 1 : 0) << int(c.scene) << " " << c.stallMs << " " << c.forced;
  }
}

// The reset: a black board at brightness 0 while F12 is held, then 20 more
// frames, then the title; scenes 0 to 7 reset in order, the debug scene not.
// F12 during the title resets again.
TEST(GameMain, ResetWaitsForF12AndTwentyFrames) {
  PlayHarness h;
  std::vector<int> resets;
  std::vector<int64_t> titleEntered;
  bool entered = false;
  int64_t releasedAt = -1;
  bool blackWhileHeld = true;
  h.onShown = [&](TFormWukGameMain& f) {
    for (int i = 0; i < kSceneCount; ++i)
      f.Scenes[i].Reset = [&, i] {
        resets.push_back(i);
        entered = false;
      };
    f.Scenes[sceneTitle].Update = [&] {
      if (!entered) titleEntered.push_back(h.Frame());
      entered = true;
      f.Draw().ScreenBoard().Brightness = 100;
      f.Draw().ScreenBoard().FillRect(Rect(0, 0, 320, 240), 255, 255, 255);
    };
  };
  h.HoldAt(0, platform::VK_F12);
  for (int64_t fr = 1; fr < 30; ++fr)
    h.At(fr, [&] {
      const auto& d = h.Host().headlessDisplay;
      for (uint16_t p : d.LastBoard()) blackWhileHeld = blackWhileHeld && p == 0;
      blackWhileHeld = blackWhileHeld && FormWukGameMain->Draw().ScreenBoard().Brightness == 0;
    });
  h.ReleaseAt(30, platform::VK_F12);
  h.At(30, [&] { releasedAt = h.Frame(); });
  h.KeyAt(80, platform::VK_F12);
  h.CloseAt(140);
  EXPECT_EQ(h.Run({"", "", "Window"}), 0);
  EXPECT_TRUE(blackWhileHeld);
  ASSERT_EQ(releasedAt, 30);
  ASSERT_EQ(titleEntered.size(), 2u);
  // The wait in which the release happened ends the hold; 20 follow.
  EXPECT_EQ(titleEntered[0], 30 + 1 + 20);
  EXPECT_GE(titleEntered[1], 80 + 20);
  const std::vector<int> want = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(resets, want);
  EXPECT_TRUE(h.Host().boxes.Shown().empty());
}

// The test battle: scene 2 from the start; leaving it closes the program.
// Missing or bad numbers end it with one error box; so does a terrain the
// database lacks, but only where its backdrop is wanted (placement 0 with
// automatic placement). A condition the battle does not know is handed on
// as it stands: the battle fights it as a normal one.
TEST(GameMain, BattleTestArguments) {
  struct Case {
    Args args;
    bool ok;
    int32_t autoPlacement = 0, terrain = 1, condition = 4;
  };
  const Case cases[] = {
      {{"BattleTest", "", "Window", "3", "0", "4", "1"}, true},
      {{"BattleTest", "", "Window", "3", "0", "0"}, false},
      {{"BattleTest", "", "Window", "abc", "0", "0", "1"}, false},
      {{"BattleTest", "", "Window", "3", "0", "5", "1"}, true, 0, 1, 5},  // no such battle condition
      {{"BattleTest", "", "Window", "3", "0", "-1", "1"}, true, 0, 1, -1},
      {{"BattleTest", "", "Window", "99999999999", "0", "0", "1"}, false},
      {{"BattleTest", "", "Window", "3", "1", "4", "9"}, true, 1, 9},  // terrain 9 is not in the database
      {{"BattleTest", "", "Window", "3", "0", "4", "9"}, true, 0, 9},
      {{"BattleTest", "", "Window", "3", "0", "4", "9"}, false, 1},
  };
  for (const Case& c : cases) {
    PlayHarness h;
    h.WriteFile("Ordwyn_RT.ini", "[Ordwyn_RT]\nFullPackageFlag=1\nGameTitle=Battle\n");
    int battlePasses = 0;
    struct {
      int32_t TroopId = 0, BattleCondition = 0, TerrainId = 0;
      bool EscapeAllowed = false;
    } got;
    h.onShown = [&](TFormWukGameMain& f) {
      DbBattle->AutoPlacement = c.autoPlacement;
      f.Scenes[sceneBattle].Update = [&] {
        const TWukBattleScene& b = *f.BattleScene();
        got = {b.TroopId, b.BattleCondition, b.TerrainId, b.EscapeAllowed};
        if (++battlePasses == 3) f.State().SetSceneIndex(sceneGameOver);
      };
    };
    const int status = h.Run(c.args, 500);
    if (c.ok) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(battlePasses, 3);
      EXPECT_EQ(got.TroopId, 3);
      EXPECT_EQ(got.BattleCondition, c.condition);
      EXPECT_EQ(got.TerrainId, c.terrain);
      EXPECT_TRUE(got.EscapeAllowed);
      EXPECT_TRUE(h.Host().boxes.Shown().empty());
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(battlePasses, 0);
      ASSERT_EQ(h.Host().boxes.Shown().size(), 1u);
      EXPECT_EQ(h.Host().boxes.Shown()[0].text, "指定了无效的敌方群体。");
      EXPECT_EQ(h.Host().boxes.Shown()[0].caption, "Battle");
    }
  }
}

// An error escaping a scene: one box with the title, status 1. A window that
// cannot be made: the same, captioned with the executable's name, since the
// game's title is not read yet. A close: the form blanks the screen twice,
// status 0, no box.
TEST(GameMain, ErrorAndCloseEndings) {
  {
    PlayHarness h;
    h.Host().headlessDisplay.FailOpen(kDDERR_NODIRECTDRAWHW);
    EXPECT_EQ(h.Run({"", "", "Window"}), 1);
    ASSERT_EQ(h.Host().boxes.Shown().size(), 1u);
    EXPECT_EQ(h.Host().boxes.Shown()[0].caption, "Ordwyn_RT");
    EXPECT_EQ(h.Host().boxes.Shown()[0].text, "DirectDraw 错误(DDERR_NODIRECTDRAWHW)");
  }
  {
    PlayHarness h;
    h.onShown = [&](TFormWukGameMain& f) {
      f.Scenes[sceneTitle].Update = [] { throw EGameError("指定了无效的开关。"); };
    };
    EXPECT_EQ(h.Run({}), 1);
    ASSERT_EQ(h.Host().boxes.Shown().size(), 1u);
    EXPECT_EQ(h.Host().boxes.Shown()[0].caption, "Untitled");
    EXPECT_EQ(h.Host().boxes.Shown()[0].text, "指定了无效的开关。");
    EXPECT_FALSE(h.Host().headlessDisplay.FullScreen());
  }
  PlayHarness h;
  int presentsAtClose = -1;
  h.onShown = [&](TFormWukGameMain& f) {
    f.Scenes[sceneTitle].Draw = [&] {
      f.Draw().ScreenBoard().Brightness = 100;
      f.Draw().ScreenBoard().FillRect(Rect(0, 0, 320, 240), 200, 0, 0);
    };
  };
  h.At(40, [&] { presentsAtClose = h.Host().headlessDisplay.PresentCount(); });
  h.CloseAt(40);
  EXPECT_EQ(h.Run({"", "", "Window"}), 0);
  EXPECT_TRUE(h.Host().boxes.Shown().empty());
  EXPECT_EQ(h.Host().headlessDisplay.PresentCount(), presentsAtClose + 2);
  for (uint16_t p : h.Host().headlessDisplay.LastBoard()) ASSERT_EQ(p, 0);
  EXPECT_TRUE(h.Host().headlessApp.ScreenSaverActive());
}

}  // namespace

TEST(GameMain, MissingOrDamagedGameFilesEndWithOneErrorBox) {
  struct Case {
    const char* file;
    const char* content;  // nullptr removes the file
    const char* text;
  } cases[] = {
      {"Ordwyn_RT.wkd", nullptr, "无法打开"},
      {"Ordwyn_RT.wkt", nullptr, "无法打开"},
      {"Ordwyn_RT.wkd", "\x0aWukMapTree", "指定了无效的署名。"},
      {"Ordwyn_RT.wkt", "\x0bWukDataBase", "指定了无效的署名。"},
  };
  for (const Case& c : cases) {
    PlayHarness h;
    if (c.content) h.WriteFile(c.file, c.content);
    else std::filesystem::remove(h.Folder() + c.file);
    EXPECT_EQ(h.Run({"", "", "Window"}), 1) << c.file;
    ASSERT_EQ(h.Host().boxes.Shown().size(), 1u) << c.file;
    EXPECT_NE(h.Host().boxes.Shown()[0].text.find(c.text), std::string::npos)
        << h.Host().boxes.Shown()[0].text;
  }
}
