// The debug scene (scene 8), reached only in test play (F9 on the field or
// in a battle): an editor of the game's switches and variables. The left
// window lists groups of ten ids a page, the right window the switches (ON
// or OFF) or variables of the chosen group, and a small window edits a
// variable digit by digit.
//
// Right on the last page of a list turns to the first page of the other,
// left on the first page to the last page of the other. The page, row and
// list survive leaving the scene and resetting the game. Leaving returns to
// the battle while a troop is set up, else to the field, and every map event
// chooses its page again.
#pragma once

#include "scenes/WS_Base.h"
#include "scenes/windows/DebugWindows.h"

class TWukDebugScene : public TWukScene {
 public:
  explicit TWukDebugScene(TGameState& state);

  // Not entered, the left and right windows hidden; the value window and
  // the editor stay as they are.
  void Reset() override;
  // Enters (without a fade) on the first call after a Reset, then one step.
  // The battle calls it directly while it stays in scene 8.
  void Update();
  // Nothing before the scene is entered.
  void Draw() override;

  TWukDebugEditor Editor;
  TWukDebugLeftWindow LeftWindow;
  TWukDebugRightWindow RightWindow;
  TWukDebugValueWindow ValueWindow;
  bool Entered = false;

 private:
  void Enter();
  void Leave();
  void UpdateLeft();
  void UpdateRight();
  void UpdateValue();
  // The next or previous page; past either end, the other list.
  void TurnPage(int32_t step);
  bool Pressed(int button) const;
  bool Repeated(int button) const;
};
