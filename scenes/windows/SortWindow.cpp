// The menu's party-order screen.
#include "game/GameState.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "scenes/windows/MenuWindows.h"

namespace {

// An unknown actor, or a state without actors, gives an empty name.
std::string ActorName(TGameState& state, int32_t actorId) {
  const TWukgPlayerItem* actor = state.Actors ? state.Actors->FindActor(actorId) : nullptr;
  return actor ? actor->GetName() : std::string();
}

}  // namespace

TWukSortWindow::TWukSortWindow(TGameState& state)
    : TWukWindow(state), NewOrderBox(state), ConfirmBox(state) {}

// Done is cleared here and not in Reset, which also serves a redo in the middle of the screen.
void TWukSortWindow::Open() {
  Done = false;
  NewOrderBox.Setup(164, 48, 88, 80);
  Setup(68, 48, 88, 80);
  Reset();
}

// Starts the picking over from the party's present order. In both arrays 0 means no actor. Source
// needs no clearing, since only entries below Picked are read.
void TWukSortWindow::Reset() {
  Picked = 0;
  const int32_t n = PartySize(State());
  for (int32_t i = 0; i < 4; ++i) {
    Remaining[static_cast<size_t>(i)] = i < n ? State().PartyInfo->MemberId(i) : 0;
    Chosen[static_cast<size_t>(i)] = 0;
  }
  ItemCount = n;
  SetCursor(0);
  SetActive(true);
}

// An active confirm box takes the input before the list does. The names are written last, so a
// Refresh during input handling is followed by the names in the same frame.
void TWukSortWindow::Update() {
  TWukWindow::Update();
  if (ConfirmBox.Active) UpdateConfirmBox();
  else if (Active) UpdateList();
  if (Active) WriteNames();
}

void TWukSortWindow::UpdateConfirmBox() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  ConfirmBox.Update();
  const bool decision = ButtonTriggered(state.Input, TMultiInput::btnDecision);
  if (decision && ConfirmBox.Cursor == 0) {
    system.PlaySound(system.DecisionSound());
    TWukgPartyInfo& party = *state.PartyInfo;
    // Removes from the end, so the positions still to be visited stay valid while the party
    // shrinks. Adding the chosen ids afterwards fixes the new order: 1, 2, 3 picked as 3, 1, 2
    // becomes 3, 1, 2.
    for (int32_t i = party.MemberCount() - 1; i >= 0; --i) party.RemoveMember(party.MemberId(i));
    for (int32_t i = 0; i < Picked; ++i) party.AddMember(Chosen[static_cast<size_t>(i)]);
    if (state.Party) state.Party->RefreshGraphic();
    // Reports the end to the owner; the windows are not hidden here.
    Done = true;
  } else if (decision || ButtonTriggered(state.Input, TMultiInput::btnCancel)) {
    system.PlaySound(system.CancelSound());
    Refresh();
    NewOrderBox.Refresh();
    ConfirmBox.Hide();
    Reset();
  }
}

void TWukSortWindow::UpdateList() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  const int32_t n = PartySize(state);
  if (ButtonTriggered(state.Input, TMultiInput::btnDecision)) {
    // A member already picked has 0 in Remaining, so choosing that row again sounds the buzzer.
    if (Cursor < 0 || Cursor >= n || Remaining[static_cast<size_t>(Cursor)] <= 0) {
      system.PlaySound(system.BuzzerSound());
      return;
    }
    system.PlaySound(system.DecisionSound());
    Refresh();
    NewOrderBox.Refresh();
    Chosen[static_cast<size_t>(Picked)] = Remaining[static_cast<size_t>(Cursor)];
    // The row is kept so that cancel can put the member back where it came from.
    Source[static_cast<size_t>(Picked)] = Cursor;
    Remaining[static_cast<size_t>(Cursor)] = 0;
    Picked += 1;
    if (Picked >= n) {
      ShowCursor(false);
      ConfirmBox.Setup(120, 144, 80, 48);
      ConfirmBox.DrawText(8, 8, menu_text::CodePage("决定"), 0, true);
      ConfirmBox.DrawText(8, 24, menu_text::CodePage("重做"), 0, true);
      ConfirmBox.SetActive(true);
    }
  } else if (ButtonTriggered(state.Input, TMultiInput::btnCancel)) {
    // With nothing picked, cancel leaves the screen and the party's order is untouched.
    if (Picked == 0) {
      Done = true;
      return;
    }
    system.PlaySound(system.CancelSound());
    Refresh();
    NewOrderBox.Refresh();
    // Lowered first, so that it indexes the latest pick. If row 2 held actor 3 and was picked
    // first, Source[0] is 2 and Remaining[2] becomes 3 again.
    Picked -= 1;
    Remaining[static_cast<size_t>(Source[static_cast<size_t>(Picked)])] = Chosen[static_cast<size_t>(Picked)];
    Chosen[static_cast<size_t>(Picked)] = 0;
  }
}

// The names still to pick in the list, the picked ones in the new order.
void TWukSortWindow::WriteNames() {
  TGameState& state = State();
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t left = Remaining[static_cast<size_t>(i)];
    if (left > 0) DrawText(8, 16 * i + 8, ActorName(state, left), 0, true);
    const int32_t chosen = Chosen[static_cast<size_t>(i)];
    if (i < Picked && chosen > 0) NewOrderBox.DrawText(8, 16 * i + 8, ActorName(state, chosen), 0, true);
  }
}

void TWukSortWindow::Hide() {
  NewOrderBox.Hide();
  ConfirmBox.Hide();
  TWukWindow::Hide();
}

void TWukSortWindow::Draw() {
  TWukWindow::Draw();
  NewOrderBox.Draw();
  ConfirmBox.Draw();
}
