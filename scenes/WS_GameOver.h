// The game-over scene (scene 7): the game-over picture fades in slowly and
// stays until decision or cancel; then it fades out and the game is reset
// to the title.
#pragma once

#include "media/NimbalSheet.h"
#include "scenes/WS_Base.h"

class TWukGameOverScene : public TWukScene {
 public:
  explicit TWukGameOverScene(TGameState& state);

  void Reset() override;
  // Raises the reset exception once the player has seen enough.
  void Update();
  void Draw() override;

  bool Entered = false;
  TNimbalSheet Picture;

 private:
  void Enter();
};
