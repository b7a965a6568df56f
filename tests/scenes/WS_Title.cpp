// The title and game-over scenes played through the whole program on the
// virtual clock: the logo's length and when it is shown, the hidden title,
// the save probe behind "continue", quitting, and the game over's fades and
// its way back to the title.
#include "scenes/WS_Title.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/DataBaseObjWriter.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_System.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/WS_GameOver.h"
#include "tests/support/PlayHarness.h"

namespace {

TWukTitleScene& Title() { return *FormWukGameMain->TitleScene(); }
int32_t Brightness() { return FormWukGameMain->Draw().ScreenBoard().Brightness; }

// Calls probe at every frame up to maxFrames; it returns true to close the
// window.
void EveryFrame(PlayHarness& h, int64_t maxFrames, const std::function<bool()>& probe) {
  for (int64_t f = 1; f < maxFrames; ++f)
    h.At(f, [&h, probe] {
      if (probe()) h.Host().headlessApp.PostClose();
    });
}

// A database whose title has music, written over the harness's default one.
void WriteTitleMusic(PlayHarness& h) {
  TWukDataBase db;
  DbSystem->TitleMusic.Name = "Theme";
  SaveDataBaseToFile(h.Folder() + "Ordwyn_RT.wkd");
}

// The frame at which the title's window first shows.
int64_t WindowFrame(const std::vector<std::string>& args, bool holdDecision) {
  PlayHarness h;
  if (holdDecision) h.HoldAt(0, platform::VK_RETURN);
  int64_t at = -1;
  EveryFrame(h, 400, [&] {
    if (!FormWukGameMain->TitleScene()->CommandWindow.IsVisible()) return false;
    at = h.Frame();
    return true;
  });
  h.Run(args, 400);
  return at;
}

}  // namespace

TEST(TitleScene, TheLogoLastsItsFramesUnlessDecisionIsHeldAndNeverShowsInTestPlay) {
  // The reset's 20 frames; the logo: 10, its fade in by 10, 20, up to 60
  // more, its fade out by 10; then the title's fade in by 3 (34).
  EXPECT_EQ(WindowFrame({"", "", "Window"}, false), 20 + 10 + 10 + 20 + 60 + 10 + 34);
  EXPECT_EQ(WindowFrame({"", "", "Window"}, true), 20 + 10 + 10 + 20 + 10 + 34);
  EXPECT_EQ(WindowFrame({"TestPlay", "", "Window"}, false), 20 + 34);
}

TEST(TitleScene, HideTitleShowsOnlyTheWindowAtOnceAndNoMusic) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    PlayHarness h;
    WriteTitleMusic(h);
    bool checked = false;
    EveryFrame(h, 400, [&] {
      const TWukWindow& w = Title().CommandWindow;
      if (!w.IsVisible()) return false;
      EXPECT_EQ(w.Y, hidden ? 88 : 148);
      // Hidden, the window is there at once; shown, it opens.
      EXPECT_EQ(w.OpenPhase == 8, hidden);
      EXPECT_EQ(FormWukGameMain->State().System->CurrentMusic.Name, hidden ? "(OFF)" : "Theme");
      checked = true;
      return true;
    });
    EXPECT_EQ(h.Run({"TestPlay", hidden ? "HideTitle" : "", "Window"}, 400), 0);
    EXPECT_TRUE(checked);
  }
}

TEST(TitleScene, ContinueNeedsAReadableSave) {
  struct Case {
    const char* name;
    bool goodSave, damagedSave;
    bool anySave;
  };
  const Case cases[] = {{"no save", false, false, false},
                        {"a save in slot 7", true, false, true},
                        {"only a damaged slot", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayHarness h;
    if (c.damagedSave) h.WriteFile("Save03.wks", "not a save");
    h.onShown = [&](TFormWukGameMain& f) {
      if (c.goodSave) {
        ASSERT_TRUE(f.Root().Save(7));
      }
    };
    int64_t buzzedAt = -1;
    EveryFrame(h, 600, [&] {
      TWukTitleScene& t = Title();
      if (!t.CommandWindow.IsOpen()) return false;
      EXPECT_EQ(t.AnySave, c.anySave);
      if (buzzedAt < 0) {
        // Continue, chosen: without a save (or a scene to load it in) the
        // title stays.
        t.CommandWindow.SetCursor(1);
        h.Input().Press(platform::VK_RETURN);
        buzzedAt = h.Frame();
        return false;
      }
      h.Input().Release(platform::VK_RETURN);
      if (h.Frame() < buzzedAt + 5) return false;
      EXPECT_EQ(FormWukGameMain->State().SceneIndex(), sceneTitle);
      return true;
    });
    EXPECT_EQ(h.Run({"TestPlay", "", "Window"}, 600), 0);
    EXPECT_GT(buzzedAt, 0);
  }
}

TEST(TitleScene, QuitFadesOutAndEndsTheProgram) {
  PlayHarness h;
  int64_t chosenAt = -1;
  EveryFrame(h, 600, [&] {
    TWukTitleScene& t = Title();
    if (chosenAt < 0 && t.CommandWindow.IsOpen()) {
      t.CommandWindow.SetCursor(2);
      h.Input().Press(platform::VK_RETURN);
      chosenAt = h.Frame();
    }
    if (chosenAt >= 0 && h.Frame() == chosenAt + 1) h.Input().Release(platform::VK_RETURN);
    return false;
  });
  int64_t endedAt = -1;
  h.At(599, [&] { endedAt = 0; });
  EXPECT_EQ(h.Run({"TestPlay", "", "Window"}, 600), 0);
  // The program ended by itself, before the harness closed it.
  EXPECT_EQ(endedAt, -1);
  EXPECT_GT(chosenAt, 0);
}

TEST(GameOverScene, FadesInSlowlyIgnoresKeysMeanwhileAndReturnsToTheTitle) {
  PlayHarness h;
  int titleUpdates = 0;
  h.onShown = [&](TFormWukGameMain& f) {
    // The first title frame goes straight to the game over; after the reset
    // the title stays.
    f.Scenes[sceneTitle].Update = [&f, &titleUpdates] {
      if (titleUpdates++ == 0) f.State().SetSceneIndex(sceneGameOver);
    };
  };
  // A key during the fade in by 1 (100 frames after the reset's 20) does
  // not count.
  h.KeyAt(60, platform::VK_RETURN);
  int64_t litAt = -1, pressedAt = -1, titleAt = -1;
  EveryFrame(h, 600, [&] {
    TGameState& s = FormWukGameMain->State();
    if (litAt < 0 && s.SceneIndex() == sceneGameOver && Brightness() == 100) litAt = h.Frame();
    if (litAt > 0 && pressedAt < 0 && h.Frame() > litAt + 5) {
      EXPECT_EQ(s.SceneIndex(), sceneGameOver);
      h.Input().Press(platform::VK_ESCAPE);
      pressedAt = h.Frame();
    }
    if (pressedAt > 0 && h.Frame() == pressedAt + 1) h.Input().Release(platform::VK_ESCAPE);
    if (pressedAt > 0 && titleAt < 0 && titleUpdates == 2) titleAt = h.Frame();
    return titleAt > 0;
  });
  EXPECT_EQ(h.Run({"TestPlay", "", "Window"}, 600), 0);
  EXPECT_EQ(litAt + 1, 20 + 100);
  // The fade out by 1 (100 frames), then the reset's 20.
  EXPECT_EQ(titleAt - pressedAt, 100 + 20 + 1);
}
