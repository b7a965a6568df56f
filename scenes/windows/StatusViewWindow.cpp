// The menu's status screen of one actor and its three boxes.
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

using menu_text::Format;

TWukStatusViewWindow::TWukStatusViewWindow(TGameState& state, TSceneBaseLink& scene)
    : TWukWindow(state),
      HpBox(state, *this),
      AbilityBox(state, *this),
      EquipBox(state, *this),
      scene_(scene) {}

// Writes the three boxes once; this window's own texts are left to Draw, which reads ActorId
// again. The boxes fill the column right of x = 124, their heights of 64, 80 and 96 adding up to
// 240. Also used by Update to switch actors, so it must be able to run on an open window.
void TWukStatusViewWindow::Open(int32_t actorId) {
  ActorId = actorId;
  const TWukgPlayerItem& actor = State().Actors->Actor(ActorId);
  const TWukVocabulary& t = Terms();

  HpBox.Setup(124, 0, 196, 64);
  HpBox.DrawText(8, 8, t.Hp, 1, true);
  HpBox.DrawText(8, 24, t.Sp, 1, true);
  HpBox.DrawText(8, 40, t.Exp, 1, true);
  HpBox.DrawText(74, 8, Format("%4d", actor.Hp), actor.HpColor(), true);
  HpBox.DrawText(74, 24, Format("%4d", actor.Sp), actor.SpColor(), true);
  HpBox.DrawText(98, 8, Format("/%7d", actor.MaxHp()), 0, true);
  HpBox.DrawText(98, 24, Format("/%7d", actor.MaxSp()), 0, true);
  HpBox.DrawText(56, 40, menu_text::Experience(actor), 0, true);

  AbilityBox.Setup(124, 64, 196, 80);
  const std::string* labels[4] = {&t.Attack, &t.Defence, &t.Spirit, &t.Agility};
  // Must keep the order of the labels above, as both arrays are read with the same index.
  const int32_t values[4] = {actor.Attack(), actor.Defense(), actor.Spirit(), actor.Agility()};
  for (int32_t k = 0; k < 4; ++k) {
    AbilityBox.DrawText(8, 8 + 16 * k, *labels[k], 1, true);
    AbilityBox.DrawText(74, 8 + 16 * k, Format("%4d", values[k]), 0, true);
  }

  EquipBox.Setup(124, 144, 196, 96);
  menu_text::WriteEquipment(EquipBox, actor);

  Setup(0, 0, 124, 208);
  Refresh();
}

void TWukStatusViewWindow::Hide() {
  HpBox.Hide();
  AbilityBox.Hide();
  EquipBox.Hide();
  TWukWindow::Hide();
}

void TWukStatusViewWindow::Update() {
  TWukWindow::Update();
  TGameState& state = State();
  const int32_t n = PartySize(state);
  // With one member there is nobody to switch to; the return also keeps the modulo below from
  // dividing by zero.
  if (n < 2) return;
  const int32_t step = ButtonTriggered(state.Input, TMultiInput::btnRight)  ? 1
                       : ButtonTriggered(state.Input, TMultiInput::btnLeft) ? -1
                                                                            : 0;
  if (step == 0) return;
  state.System->PlaySound(state.System->CursorSound());
  // The actor is exchanged between the two fades, so the boxes are rewritten while the screen is
  // faded out.
  scene_.FadeOut(20);
  // An actor outside the party has a negative slot and is treated as standing in the first.
  const int32_t here = std::max(state.Actors->Actor(ActorId).PartySlot(), 0);
  // The second addition of n is needed because % keeps the sign in C++: left from slot 0 of 4
  // gives -1, then 3, the last member.
  Open(state.PartyInfo->MemberId(((here + step) % n + n) % n));
  scene_.FadeIn(20);
}

void TWukStatusViewWindow::Draw() {
  TWukWindow::Draw();
  HpBox.Draw();
  AbilityBox.Draw();
  EquipBox.Draw();
  if (!IsVisible()) return;
  // Written every frame.
  const TWukgPlayerItem& actor = State().Actors->Actor(ActorId);
  const TWukVocabulary& t = Terms();
  DrawText(92, 8, menu_text::CodePage(actor.Row == 1 ? "后卫" : "先锋"), 0, true);
  DrawText(8, 56, menu_text::CodePage("名字"), 1, true);
  DrawText(44, 72, actor.GetName(), 0, true);
  const int32_t classId = actor.ClassId();
  // Without a class both label and name are left out; a class id missing from the table shows the
  // label alone.
  if (classId > 0) {
    DrawText(8, 88, menu_text::CodePage("职业"), 1, true);
    const TWukJobItem* job = DbJob ? DbJob->Find(classId) : nullptr;
    if (job) DrawText(44, 104, job->Name, 0, true);
  }
  DrawText(8, 120, menu_text::CodePage("头衔"), 1, true);
  DrawText(44, 136, actor.GetTitle(), 0, true);
  DrawText(8, 152, menu_text::CodePage("状态"), 1, true);
  DrawText(44, 168, actor.TopStateName(), actor.TopStateColor(), true);
  DrawText(8, 184, t.Level, 1, true);
  DrawText(74, 184, Format("%2d", actor.Level()), 0, true);
  const int32_t slot = actor.PartySlot();
  // The face goes to the screen position and not into the window's contents, hence X and Y, and
  // after the window so that it lies on top. An actor outside the party has no slot to draw from.
  if (slot >= 0 && State().PartyInfo) State().PartyInfo->DrawFace(slot, X + 8, Y + 8);
}
