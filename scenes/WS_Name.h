// The name-entry scene (scene 4): the player gives an actor a new name of up
// to six two-byte characters by picking them from a table of two pages,
// beside the actor's face. Cancel takes the last character back; the
// confirm cell stores a name that is not empty and leaves for the field.
#pragma once

#include <cstdint>

#include "game/SceneLink.h"
#include "media/NimbalSheet.h"
#include "scenes/WS_Base.h"
#include "scenes/windows/GameWindows.h"
#include "scenes/windows/NameWindows.h"

class TWukNameScene : public TWukScene, public TNameSceneLink {
 public:
  explicit TWukNameScene(TGameState& state);

  // The next update enters afresh; the windows hidden, the face cleared and
  // the settings back to 0.
  void Reset() override;
  // One frame (the main loop's scene 4).
  void Update();
  void Draw() override;

  bool Entered = false;
  TWukWindow FaceWindow;
  TWukNameViewWindow NameView;
  TWukNameInputWindow NameInput;
  // 48x48, colour key on.
  TNimbalSheet FaceSheet;

 private:
  void Enter();
  void Leave();
};
