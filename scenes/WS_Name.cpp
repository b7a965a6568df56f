/*
 * Runs name entry as one loop: the first Update after a Reset calls Enter, and every Update then
 * moves the windows and applies the decision and cancel buttons to the text held in NameView.
 * NameInput supplies the cell under the cursor, and Page picks its table. Reset clears ActorId,
 * Page and KeepName and Enter reads them, so they must be set between the two. The actor's name
 * changes only at the confirm cell, just before Leave.
 */
#include "scenes/WS_Name.h"

#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/DelphiMath.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"

TWukNameScene::TWukNameScene(TGameState& state)
    : TWukScene(state), FaceWindow(state), NameView(state), NameInput(state) {
  FaceSheet.SetSize(48, 48);
  FaceSheet.Transparent = true;
}

void TWukNameScene::Reset() {
  TWukScene::Reset();
  Entered = false;
  FaceWindow.Hide();
  NameView.Hide();
  NameInput.Hide();
  FaceSheet.FillRect(FaceSheet.BoundsRect(), 0);
  ActorId = 0;
  Page = 0;
  KeepName = false;
}

void TWukNameScene::Enter() {
  TGameState& state = State();
  TWukgPlayerItem& actor = state.Actors->Actor(ActorId);
  // A face that cannot be read leaves the frame empty.
  FaceSheet.FillRect(FaceSheet.BoundsRect(), 0);
  if (!actor.FaceName().empty()) {
    const int32_t index = actor.FaceIndex();
    // The file holds 48-pixel faces in rows of four: index 6 gives column 2, row 1, so the picture
    // is read from (96, 48).
    FaceSheet.LoadFromFileAt(FindAssetFile(actor.FaceName(), "FaceSet", PictureExtensions),
                             TPoint{delphi::ModT(index, 4) * 48, delphi::DivT(index, 4) * 48}, false);
  }
  Screen().Clear();
  DrawComponent().Present();
  Entered = true;
  FaceWindow.Setup(32, 8, 64, 64);
  NameView.Open();
  NameInput.Open();
  NameInput.SetPage(Page);
  NameView.SetName(KeepName ? actor.GetName() : std::string());
  FadeIn(20);
}

void TWukNameScene::Leave() { ReturnToField(20); }

void TWukNameScene::Update() {
  TGameState& state = State();
  if (!Entered) Enter();
  FaceWindow.Update();
  NameView.Update();
  NameInput.Update();
  TWukgSystem& system = *state.System;
  const std::string& name = NameView.Name;
  if (ButtonTriggered(state.Input, TMultiInput::btnDecision)) {
    const int32_t x = NameInput.CursorX, y = NameInput.CursorY;
    if (y == TWukNameInputWindow::kCommandRow && x == TWukNameInputWindow::kConfirmColumn) {
      system.PlaySound(system.DecisionSound());
      TWukgPlayerItem& actor = state.Actors->Actor(ActorId);
      if (!name.empty()) {
        actor.SetName(name);
        Leave();
        return;
      }
      // An empty name is never stored; the actor's present name is put back and the scene stays
      // open.
      NameView.SetName(actor.GetName());
    } else if (y == TWukNameInputWindow::kCommandRow && x == TWukNameInputWindow::kSwitchColumn) {
      system.PlaySound(system.DecisionSound());
      Page = 1 - Page;
      NameInput.SetPage(Page);
    } else if (static_cast<int32_t>(name.size()) > TWukNameInputWindow::kMaxNameBytes - 2) {
      system.PlaySound(system.BuzzerSound());
    } else {
      system.PlaySound(system.DecisionSound());
      // The character follows the whole cells: a lone byte left at the end
      // of a kept name is dropped, never joined to it.
      NameView.SetName(name.substr(0, name.size() / 2 * 2) + TWukNameInputWindow::CellText(Page, y, x));
      // A full name leaves nothing more to pick, so the cursor jumps to the confirm cell.
      if (static_cast<int32_t>(NameView.Name.size()) == TWukNameInputWindow::kMaxNameBytes)
        NameInput.SetCell(TWukNameInputWindow::kConfirmColumn, TWukNameInputWindow::kCommandRow);
    }
  }
  if (ButtonTriggered(state.Input, TMultiInput::btnCancel)) {
    system.PlaySound(system.CancelSound());
    // The last whole cell goes, with a lone byte after it, so no character
    // is split.
    const size_t cells = NameView.Name.size() / 2;
    // Five bytes hold two whole cells, so only the first two bytes stay.
    if (cells >= 1) NameView.SetName(NameView.Name.substr(0, 2 * (cells - 1)));
  }
}

void TWukNameScene::Draw() {
  if (!Entered) return;
  TNimbalBoard& screen = Screen();
  const TPaletteEntry back = State().System->Skin.BackgroundColor();
  screen.FillRect(Rect(0, 0, screen.Width(), screen.Height()), back.Red, back.Green, back.Blue);
  FaceWindow.Draw();
  NameView.Draw();
  NameInput.Draw();
  // Eight pixels inside the 64-pixel frame at (32, 8), and drawn after it so that the window does
  // not cover the face.
  screen.Draw(40, 16, FaceSheet, FaceSheet.BoundsRect());
}
