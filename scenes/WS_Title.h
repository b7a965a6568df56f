// The title scene (scene 6): once per run the start-up logo, then the title
// picture with its music and a window of three commands: new game, continue
// and quit.
//
// The scene is entered on its first Update after a Reset (or after a return
// from the load screen) and draws nothing before. A return from the load
// screen shows no logo, starts no music, does not fade the title in, opens
// the window at once and puts the cursor on continue.
#pragma once

#include "media/NimbalSheet.h"
#include "scenes/WS_Base.h"
#include "scenes/windows/GameWindows.h"

class TWukgSaveData;

class TWukTitleScene : public TWukScene {
 public:
  // The root probes the save slots and starts the new game.
  TWukTitleScene(TGameState& state, TWukgSaveData& root);

  void Reset() override;
  void Update();
  void Draw() override;

  // Set up since the last Reset.
  bool Entered = false;
  // Set by Reset; cleared when the scene is left for the load screen, so that
  // the return from there is told apart.
  bool FirstEntry = true;
  // At least one save slot holds a save.
  bool AnySave = false;
  // The logo, then the title picture.
  TNimbalSheet Picture;
  // New game, continue, quit.
  TWukWindow CommandWindow;

 private:
  void Enter();
  void ShowLogo();
  // Fades out and resets; the return from here is not a first entry.
  void Leave();
  void NewGame();
  void Continue();
  void Quit();

  TWukgSaveData& root_;
};
