// The menu's equipment screen: the parameter box with its preview column,
// the slot box, and the list of candidates for the slot.
#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "scenes/windows/MenuWindows.h"

namespace {

// Takes the getter instead of the sound, so that the sound is looked up in the state's system when
// it is played.
void Play(TGameState& state, const TWukSound& (TWukgSystem::*sound)() const) {
  state.System->PlaySound((state.System.get()->*sound)());
}

// The colour of a previewed value against its base: better 2, worse 3.
int32_t PreviewColor(int32_t value, int32_t base) { return value > base ? 2 : value < base ? 3 : 0; }

}  // namespace

using menu_text::Format;

// ---- parameter box -----------------------------------------------------------

TWukEquipSubWindow1::TWukEquipSubWindow1(TGameState& state, TWukEquipWindow& owner)
    : TWukWindow(state), Owner(owner) {}

// The four base values are kept as members because a preview changes the actor's equipment: from
// then on the actor gives the previewed values, and the worn ones could not be read back for
// comparison.
void TWukEquipSubWindow1::Refresh() {
  TWukWindow::Refresh();
  const TWukgPlayerItem& actor = Owner.Actor();
  BaseAttack = actor.Attack();
  BaseDefense = actor.Defense();
  BaseSpirit = actor.Spirit();
  BaseAgility = actor.Agility();
  const TWukVocabulary& t = Terms();
  DrawText(8, 8, actor.GetName(), 0, true);
  const std::string* labels[4] = {&t.Attack, &t.Defence, &t.Spirit, &t.Agility};
  const int32_t bases[4] = {BaseAttack, BaseDefense, BaseSpirit, BaseAgility};
  const std::string arrow = menu_text::CodePage("→");
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t y = 24 + 16 * k;
    DrawText(8, y, *labels[k], 1, true);
    DrawText(56, y, Format("%4d", bases[k]), 0, true);
    DrawText(80, y, arrow, 1, true);
  }
  DrawPreview();
}

// Reads the actor as he is now, candidate included, and colours each value against the stored
// base: with a base of 50, 62 is drawn in colour 2, 45 in colour 3 and 50 in colour 0.
void TWukEquipSubWindow1::DrawPreview() {
  const TRect column = Bounds(98, 24, 18, 64);
  // The old column is wiped before the test below, so calling this while the list is inactive is
  // how a preview is taken off the screen.
  ComposedSheet.CopyRect(column.Left, column.Top, FrameSheet, column);
  ContentsSheet.FillRect(column, 0);
  if (!Owner.Active) return;
  const TWukgPlayerItem& actor = Owner.Actor();
  const int32_t values[4] = {actor.Attack(), actor.Defense(), actor.Spirit(), actor.Agility()};
  const int32_t bases[4] = {BaseAttack, BaseDefense, BaseSpirit, BaseAgility};
  for (int32_t k = 0; k < 4; ++k)
    DrawText(92, 24 + 16 * k, Format("%4d", values[k]), PreviewColor(values[k], bases[k]), true);
}

// ---- slot box ----------------------------------------------------------------

TWukEquipSubWindow2::TWukEquipSubWindow2(TGameState& state, TWukEquipWindow& owner)
    : TWukWindow(state), Owner(owner) {}

void TWukEquipSubWindow2::Refresh() {
  TWukWindow::Refresh();
  menu_text::WriteEquipment(*this, Owner.Actor());
}

// ---- the screen --------------------------------------------------------------

TWukEquipWindow::TWukEquipWindow(TGameState& state, TSceneBaseLink& scene)
    : TWukWindow(state), HelpWindow(state), ParamBox(state, *this), SlotBox(state, *this), scene_(scene) {}

TWukgPlayerItem& TWukEquipWindow::Actor() const { return State().Actors->Actor(ActorId); }

// The actor and slot are set first, since both boxes and the list read them through this window.
// The slot box is made active before the last Refresh, so the help line starts with the worn item,
// not a candidate.
void TWukEquipWindow::Open(int32_t actorId) {
  ActorId = actorId;
  Columns = 2;
  Slot = 0;
  HelpWindow.Setup(0, 0, 320, 32);
  ParamBox.Setup(0, 32, 124, 96);
  ParamBox.Refresh();
  SlotBox.Setup(124, 32, 196, 96);
  SlotBox.SetActive(true);
  SlotBox.Refresh();
  Setup(0, 128, 320, 112);
  Refresh();
}

// Run whenever the slot, the actor or the equipment changes: the old cursor may lie past the end
// of the new list. The help comes last because it reads the cursor and the count set here.
void TWukEquipWindow::Refresh() {
  Cursor = 0;
  TopRow = 0;
  const TWukgPlayerItem& actor = Actor();
  // An actor with fixed equipment gets an empty list.
  ItemCount = actor.EquipmentFixed ? 0 : actor.EquipCandidateCount(Slot);
  TWukWindow::Refresh();
  UpdateHelp();
}

void TWukEquipWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  const int32_t id = Actor().EquipCandidate(Slot, index);
  // The last candidate, the empty entry, stays blank.
  if (id == 0) return;
  const TWukItemItem* item = DbItem->Find(id);
  if (!item) return;
  DrawText(x, y, item->Name, 0, false);
  const int32_t owned = State().PartyInfo ? State().PartyInfo->ItemCount(id) : 0;
  DrawText(x + 120, y, menu_text::CodePage("×") + Format("%2d", owned), 0, false);
}

// Describes the worn item while the slot box is active, otherwise the candidate under the cursor.
// An empty slot, the empty entry and an id the database does not know all clear the line.
void TWukEquipWindow::UpdateHelp() {
  const TWukgPlayerItem& actor = Actor();
  int32_t id = 0;
  if (SlotBox.Active) id = actor.Equipment(Slot);
  else if (Cursor >= 0 && Cursor < ItemCount) id = actor.EquipCandidate(Slot, Cursor);
  const TWukItemItem* item = id > 0 && DbItem ? DbItem->Find(id) : nullptr;
  HelpWindow.SetText(item ? item->Description : std::string());
}

// Relies on SavedEquipment, which is filled when the slot box hands over to the list. All five
// slots are put back, not only the chosen one.
void TWukEquipWindow::RestoreEquipment() {
  TWukgPlayerItem& actor = Actor();
  for (int32_t slot = 0; slot < 5; ++slot)
    actor.SetEquipment(slot, SavedEquipment[static_cast<size_t>(slot)]);
}

void TWukEquipWindow::Update() {
  TWukWindow::Update();
  UpdateHelp();
  SlotBox.Update();
  // The candidate under the cursor is worn for the preview.
  if (Active && Cursor != PreviewIndex) {
    // Remembering the index limits the work to frames in which the cursor has moved.
    PreviewIndex = Cursor;
    // Each preview starts from the saved set, not from what the previous candidate left behind.
    RestoreEquipment();
    Actor().SetEquipment(Slot, Actor().EquipCandidate(Slot, Cursor));
    ParamBox.DrawPreview();
  }
  // One of the two takes the keys in a frame: what it does hands them on
  // only from the next frame.
  if (SlotBox.Active) UpdateSlotBox();
  else if (Active) UpdateList();
}

// Choosing the slot. A moved cursor rebuilds the list before the keys are looked at, so a decision
// in the same frame already works with the new slot.
void TWukEquipWindow::UpdateSlotBox() {
  TGameState& state = State();
  if (SlotBox.Cursor != Slot) {
    Slot = SlotBox.Cursor;
    Refresh();
  }
  TWukgPlayerItem& actor = Actor();
  if (ButtonTriggered(state.Input, TMultiInput::btnDecision)) {
    const TWukItemItem* worn = DbItem->Find(actor.Equipment(Slot));
    // Refused before anything is saved or handed over: fixed equipment, a cursed item in this
    // slot, or locked equipment.
    if (actor.EquipmentFixed || (worn && worn->Cursed) || actor.EquipmentLocked()) {
      Play(state, &TWukgSystem::BuzzerSound);
      return;
    }
    Play(state, &TWukgSystem::DecisionSound);
    // The worn set must be saved before the list becomes active, because the next Update already
    // puts on a candidate.
    for (int32_t slot = 0; slot < 5; ++slot)
      SavedEquipment[static_cast<size_t>(slot)] = actor.Equipment(slot);
    SlotBox.SetActive(false);
    SetActive(true);
    // No cursor position equals -1, so the first candidate is previewed even though the cursor has
    // not moved.
    PreviewIndex = -1;
    return;
  }
  if (ButtonTriggered(state.Input, TMultiInput::btnCancel)) {
    Play(state, &TWukgSystem::CancelSound);
    // No preview is worn while the slot box has the keys, so leaving needs no restoring.
    Hide();
    return;
  }
  if (PartySize(state) >= 2) {
    if (ButtonTriggered(state.Input, TMultiInput::btnRight)) ChangeMember(1);
    else if (ButtonTriggered(state.Input, TMultiInput::btnLeft)) ChangeMember(-1);
  }
}

// Both boxes and the list are redrawn for the new actor between the two fades. The slot stays the
// same.
void TWukEquipWindow::ChangeMember(int32_t step) {
  TGameState& state = State();
  Play(state, &TWukgSystem::CursorSound);
  scene_.FadeOut(20);
  const int32_t n = PartySize(state);
  // A negative party slot counts as the first place.
  const int32_t here = std::max(Actor().PartySlot(), 0);
  // The added n keeps the index in range when stepping back: with three members, from 0 by -1, -1
  // % 3 is -1, plus 3 is 2, the last member.
  ActorId = state.PartyInfo->MemberId(((here + step) % n + n) % n);
  ParamBox.Refresh();
  SlotBox.Refresh();
  Refresh();
  scene_.FadeIn(20);
}

void TWukEquipWindow::UpdateList() {
  TGameState& state = State();
  const bool decision = ButtonTriggered(state.Input, TMultiInput::btnDecision);
  if (!decision && !ButtonTriggered(state.Input, TMultiInput::btnCancel)) return;
  Play(state, decision ? &TWukgSystem::DecisionSound : &TWukgSystem::CancelSound);
  // Read now, because Refresh below sets the cursor back to 0.
  const int32_t candidate = Actor().EquipCandidate(Slot, Cursor);
  ShowCursor(false);
  SlotBox.SetActive(true);
  // Takes off the preview in both cases. On a decision, Equip must start from what the actor
  // really wore; on cancel this is the whole undoing.
  RestoreEquipment();
  if (decision) Actor().Equip(Slot, candidate);
  Refresh();
  // Equipping changes the base values, so the whole parameter box and the slot box are read anew.
  // After a cancel the bases still hold and only the preview column is redrawn.
  if (decision) {
    ParamBox.Refresh();
    SlotBox.Refresh();
  } else {
    ParamBox.DrawPreview();
  }
}

// The help line and the two boxes are separate windows held as members, so hiding and drawing this
// one has to be passed on to them.
void TWukEquipWindow::Hide() {
  HelpWindow.Hide();
  ParamBox.Hide();
  SlotBox.Hide();
  TWukWindow::Hide();
}

void TWukEquipWindow::Draw() {
  TWukWindow::Draw();
  HelpWindow.Draw();
  ParamBox.Draw();
  SlotBox.Draw();
}
