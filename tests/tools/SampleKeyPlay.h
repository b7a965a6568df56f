// The sample game played by keys through the whole program: the game written
// into the harness's folder, and the steps every such play begins with.
#pragma once

#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Title.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/KeyPlay.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/SampleGame.h"

class SampleKeyPlay : public KeyPlay {
 public:
  SampleKeyPlay() { sample::WriteSampleGame(h.Folder()); }

  // The screen at full brightness: no fade or transition under way.
  static bool Lit() { return FormWukGameMain->Draw().ScreenBoard().Brightness == 100; }

  // Into the town from the title's New Game, the opening read.
  void NewGame() {
    Then("the title", [this] {
      TWukTitleScene* title = FormWukGameMain->TitleScene();
      if (!title || !title->CommandWindow.IsOpen() || !Lit()) return false;
      Tap(platform::VK_RETURN);
      return true;
    });
    Then("the town",
         [] { return State().SceneIndex() == sceneField && State().Party->MapId == sample::ids::kMapTown; });
    Then("opening, first page", Dismiss());
    Then("opening, second page", Dismiss());
    Then("opening over", [] { return !Window().IsVisible(); });
  }
};
