// The save-file scene (scene 5): the fifteen save slots, to save the game
// (from the menu or by an event) or to load one (from the title's
// Continue). Three slots show at once; the list scrolls by 64 pixels in
// steps of 8.
//
// The caller sets SaveMode (and FromMenu) before it switches to scene 5.
// Each visit reads every slot's header from disk again, so a save made a
// moment before shows at once.
//
// A save that cannot be written sounds the buzzer and leaves the scene open,
// the game as it was and the slot's old file untouched; the help line says
// why (a full disk, a folder that may not be written, or another failure)
// until the cursor moves, and the program's log has the whole reason. A slot whose file
// turns out damaged when it is loaded sounds the buzzer, shows as empty from
// then on, and the scene opens again with the game as it was.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/SceneLink.h"
#include "scenes/WS_Base.h"
#include "scenes/windows/GameWindows.h"
#include "scenes/windows/SaveFileWindow.h"

class TWukgSaveData;

class TWukSaveFileScene : public TWukScene, public TSaveSceneLink {
 public:
  static constexpr int32_t kSlots = 15;

  TWukSaveFileScene(TGameState& state, TWukgSaveData& root);

  // Not entered, the modes cleared, the cursor and the top row on slot 1,
  // no slot known to be damaged.
  void Reset() override;
  // Enters on the first call after becoming current, then one step.
  void Update();
  // Nothing before the scene is entered.
  void Draw() override;

  TWukSaveFileWindow& SlotWindow(int32_t slot) { return *slots_[static_cast<size_t>(slot - 1)]; }

  bool Entered = false;
  TWukHelpWindow HelpWindow;
  // The slot in the first of the three rows (1..13), and the selected one.
  int32_t TopSlot = 1;
  int32_t Cursor = 1;
  // Frames since the scene was entered; the arrows blink by it.
  int32_t BlinkCounter = 0;
  // Pixels still to scroll: a multiple of 8 from -64 to 64.
  int32_t ScrollOffset = 0;

 private:
  void Enter();
  void Leave();
  void MoveCursor(int32_t step);
  void SaveToSlot();
  void LoadFromSlot();
  void Cancel();

  TWukgSaveData& root_;
  std::array<std::unique_ptr<TWukSaveFileWindow>, kSlots> slots_;
  // Slots whose file failed to load since the last Reset.
  std::array<bool, kSlots> damaged_{};
  TWukFacePictures pictures_;
};
