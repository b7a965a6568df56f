/*
 * Lets the player browse and change switches and variables through three windows, one of which
 * handles the buttons at a time. Update moves the window cursors first, then passes control to the
 * handler of the active window. Editor holds the chosen list, group and row; it is handed to the
 * left and right windows, so they need a Refresh after it or a value changes.
 */
#include "scenes/WS_Debug.h"

#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Monster.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterWorld.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"

TWukDebugScene::TWukDebugScene(TGameState& state)
    : TWukScene(state), LeftWindow(state, Editor), RightWindow(state, Editor), ValueWindow(state) {
  TWukDebugScene::Reset();
}

void TWukDebugScene::Reset() {
  TWukScene::Reset();
  Entered = false;
  LeftWindow.Hide();
  RightWindow.Hide();
}

bool TWukDebugScene::Pressed(int button) const { return ButtonTriggered(State().Input, button); }

bool TWukDebugScene::Repeated(int button) const {
  return State().Input && (State().Input->Repeated & TMultiInput::Bit(button));
}

void TWukDebugScene::Enter() {
  Entered = true;
  LeftWindow.Setup(0, 32, 96, 176);
  LeftWindow.SetActive(true);
  LeftWindow.SetCursor(Editor.Row());
  LeftWindow.Refresh();
  RightWindow.Setup(96, 32, 224, 176);
  RightWindow.SetCursor(Editor.ItemRow);
  RightWindow.Refresh();
}

void TWukDebugScene::Leave() {
  TGameState& state = State();
  // The cursor is saved before Reset hides the window; Enter puts it back.
  Editor.ItemRow = RightWindow.Cursor;
  Reset();
  state.SetSceneIndex(state.Troop && state.Troop->Size() > 0 ? sceneBattle : sceneField);
  scripter_world::RefreshAllPages(state);
}

void TWukDebugScene::Update() {
  if (!Entered) Enter();
  LeftWindow.Update();
  RightWindow.Update();
  ValueWindow.Update();
  // Only one handler runs per call, so the press that moves control to another window is not
  // handled again there in the same step.
  if (LeftWindow.Active) UpdateLeft();
  else if (RightWindow.Active) UpdateRight();
  else if (ValueWindow.Active) UpdateValue();
}

void TWukDebugScene::UpdateLeft() {
  TWukgSystem& system = *State().System;
  if (LeftWindow.Cursor != Editor.Row()) {
    // Page 2 with the cursor on row 4 gives group 24.
    Editor.Group() = Editor.Page() * 10 + LeftWindow.Cursor;
    RightWindow.Refresh();
  }
  if (Repeated(TMultiInput::btnRight)) {
    system.PlaySound(system.CursorSound());
    TurnPage(1);
  } else if (Repeated(TMultiInput::btnLeft)) {
    system.PlaySound(system.CursorSound());
    TurnPage(-1);
  } else if (Pressed(TMultiInput::btnDecision)) {
    system.PlaySound(system.DecisionSound());
    LeftWindow.SetActive(false);
    RightWindow.SetActive(true);
  } else if (Pressed(TMultiInput::btnCancel)) {
    system.PlaySound(system.CancelSound());
    Leave();
  }
}

void TWukDebugScene::TurnPage(int32_t step) {
  const int32_t row = LeftWindow.Cursor;
  const int32_t page = Editor.Page();
  if (step > 0 && page < TWukDebugEditor::LastPage(Editor.Mode)) {
    Editor.Group() += 10;
  } else if (step < 0 && page > 0) {
    Editor.Group() -= 10;
  } else {
    // The mode flips first, so Group() and LastPage below refer to the other list. Turning left
    // from page 0 on row 3, when that list's last page is 4, selects group 43.
    Editor.Mode = Editor.Mode == 0 ? 1 : 0;
    Editor.Group() = (step > 0 ? 0 : TWukDebugEditor::LastPage(Editor.Mode)) * 10 + row;
  }
  LeftWindow.Refresh();
  RightWindow.Refresh();
  LeftWindow.SetActive(true);
}

void TWukDebugScene::UpdateRight() {
  TWukgSystem& system = *State().System;
  if (Pressed(TMultiInput::btnDecision)) {
    // Ids start at 1: group 24 with the cursor on row 5 is id 246. Rows past the end of the list
    // are ignored without a sound.
    const int32_t id = 10 * Editor.Group() + RightWindow.Cursor + 1;
    if (id > Editor.Count()) return;
    system.PlaySound(system.DecisionSound());
    if (Editor.Mode == 0) {
      system.SetSwitch(id, system.Switch(id) ? 0 : 1);
      RightWindow.Refresh();
      RightWindow.SetActive(true);
    } else {
      RightWindow.SetActive(false);
      ValueWindow.Open(system.Variable(id));
    }
  } else if (Pressed(TMultiInput::btnCancel)) {
    system.PlaySound(system.CancelSound());
    LeftWindow.SetActive(true);
    RightWindow.ShowCursor(false);
  }
}

void TWukDebugScene::UpdateValue() {
  TWukgSystem& system = *State().System;
  if (Pressed(TMultiInput::btnDecision)) {
    system.PlaySound(system.DecisionSound());
    ValueWindow.Hide();
    // This must give the id that UpdateRight opened, so the right cursor may not move during the
    // edit. The variable is written only here; cancelling leaves it unchanged.
    system.SetVariable(10 * Editor.VariableGroup + RightWindow.Cursor + 1, ValueWindow.Value);
    RightWindow.Refresh();
    RightWindow.SetActive(true);
  } else if (Pressed(TMultiInput::btnCancel)) {
    system.PlaySound(system.CancelSound());
    ValueWindow.Hide();
    RightWindow.SetActive(true);
  }
}

void TWukDebugScene::Draw() {
  if (!Entered) return;
  TNimbalBoard& screen = Screen();
  const TPaletteEntry back = State().System->Skin.BackgroundColor();
  screen.FillRect(Rect(0, 0, screen.Width(), screen.Height()), back.Red, back.Green, back.Blue);
  LeftWindow.Draw();
  RightWindow.Draw();
  // Drawn last so that it lies over the other two windows.
  ValueWindow.Draw();
}
