// What the menu's items and skills do: medicine, books, seeds, special
// items and the skills items perform; normal, teleport, escape and switch
// skills; their costs and the boxes of the target screen.
//
// A use that would change nothing (full HP, no state to cure, a skill aimed
// at enemies) is refused with the buzzer and costs nothing.
#include <algorithm>
#include <cstdint>

#include "data/DataBaseObj.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/WGD_Teleport.h"
#include "game/interpreter/ScripterWorld.h"
#include "scenes/WS_Menu.h"

namespace {

// A percent of a maximum plus points, as the item's recovery reads.
int32_t Recovery(int32_t maximum, int32_t percent, int32_t points) {
  // The product is taken in 64 bits, the division drops the fraction, and the result is limited to
  // 32 bits. A maximum of 999 with 50 percent and 10 points gives 499 + 10 = 509.
  const int64_t v = int64_t{maximum} * percent / 100 + points;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Both lookups go by a window's cursor, and their callers test for null before using the result.
TWukgPlayerItem* TWukMenuScene::ChosenActor() { return PartyMember(State(), StatusWindow.Cursor); }
TWukgPlayerItem* TWukMenuScene::TargetActor() { return PartyMember(State(), TargetWindow.Cursor); }

bool TWukMenuScene::ItemAllowed(const TWukItemItem& item, const TWukgPlayerItem& member) const {
  // The class flags are read one above ClassId(), so class id 0 uses flag 1. Without the system
  // data the test falls back to the actor's own flag.
  if (DbSystem && DbSystem->ClassBasedEquipment != 0) return item.UsableByClass(member.ClassId() + 1) != 0;
  return item.UsableByActor(member.ID) != 0;
}

// ---- items ---------------------------------------------------------------------

void TWukMenuScene::UseItem() {
  TGameState& state = State();
  TWukgPartyInfo& party = *state.PartyInfo;
  // The target screen stays up after a use, so the last item may already have been spent.
  if (party.ItemCount(ItemInUse) == 0) return PlayBuzzer();
  const TWukItemItem& item = DbItem->ItemById(ItemInUse);
  // UseSkill does its own checks and takes the item itself, so nothing may be spent here. It works
  // on SkillInUse, which must already be set.
  if (item.Kind == kItemSpecial || item.UsableWhenEquipped) return UseSkill();
  bool ok = false;
  TWukgPlayerItem* target = TargetActor();
  switch (item.Kind) {
    case kItemMedicine:
      if (item.MedicineScope == 0) {
        ok = target && ApplyItem(*target);
      } else if (item.MedicineScope == 1) {
        // ApplyItem stands left of the ||, so it runs for each member even after one success. One
        // member helped is enough to spend the item.
        for (int32_t i = 0; i < PartySize(state); ++i)
          if (TWukgPlayerItem* m = PartyMember(state, i)) ok = ApplyItem(*m) || ok;
      }
      break;
    case kItemSkillBook:
      // Everything is checked before learning: a fallen member or one who knows the skill leaves
      // ok false and keeps the book.
      if (target && ItemAllowed(item, *target) && target->Hp > 0 && !target->HasSkill(item.SkillId)) {
        target->LearnSkill(item.SkillId);
        ok = true;
      }
      break;
    case kItemSeed:
      if (target && ItemAllowed(item, *target) && target->Hp > 0) {
        // The position is the parameter number passed to AddParamBonus, so the order of this list
        // must not change.
        const int32_t gains[6] = {item.MaxHpGain,   item.MaxSpGain,  item.AttackGain,
                                  item.DefenceGain, item.SpiritGain, item.AgilityGain};
        for (int32_t k = 0; k < 6; ++k) target->AddParamBonus(k, gains[k]);
        ok = true;
      }
      break;
    default:
      break;
  }
  if (!ok) return PlayBuzzer();
  state.System->PlaySound(state.System->ItemUseSound());
  // Spent only after an effect, and before the redraw, so that the count box shows the new number.
  party.UseItemOnce(ItemInUse);
  DrawItemTargetBoxes();
}

// Returns whether anything changed; the caller spends the item. The permission and DeadOnly tests
// come before the first change, so a refusal leaves the member untouched.
bool TWukMenuScene::ApplyItem(TWukgPlayerItem& member) {
  const TWukItemItem& item = DbItem->ItemById(ItemInUse);
  if (!ItemAllowed(item, member)) return false;
  // Taken now because curing the death state changes Hp. With an amount of 50, the cure leaves 1
  // HP and the last Heal adds the other 49.
  const bool wasDown = member.Hp == 0;
  if (item.DeadOnly && !wasDown) return false;
  bool worked = false;
  const int32_t hp = Recovery(member.MaxHp(), item.HpRecoveryPercent, item.HpRecovery);
  // Heal is called whatever worked holds, and only a positive result counts as an effect.
  if (item.HpRecoveryPercent > 0 || item.HpRecovery > 0) worked = member.Heal(hp) > 0 || worked;
  if (item.SpRecoveryPercent > 0 || item.SpRecovery > 0)
    worked = member.GainSp(Recovery(member.MaxSp(), item.SpRecoveryPercent, item.SpRecovery)) > 0 || worked;
  // State ids start at 1; without a status table no state is examined.
  const int32_t states = DbStatus ? DbStatus->Count() : 0;
  for (int32_t id = 1; id <= states; ++id) {
    if (!item.StateFlag(id) || !member.HasState(id)) continue;
    member.RemoveState(id);
    // Armour that inflicts the state keeps it: nothing was cured.
    if (!member.HasState(id)) worked = true;
  }
  // Raised by the cure of the death state (to 1 HP): the rest of the amount.
  if (wasDown && member.Hp > 0) member.Heal(std::max(0, hp - 1));
  return worked;
}

// ---- skills --------------------------------------------------------------------

void TWukMenuScene::StartSkill() {
  TGameState& state = State();
  const TWukSkillItem& skill = DbSkill->ItemById(SkillInUse);
  switch (skill.Kind) {
    case kSkillTeleport:
      // Nothing is paid at this point, unlike in the escape and switch cases below.
      EnterTeleport();
      break;
    case kSkillEscape:
      state.System->PlaySound(skill.Sound);
      // Payment comes before the menu closes and the party moves, while ItemInUse and the cursor
      // still name who or what pays.
      Pay();
      CloseSlow();
      state.Teleport->EscapePoint().Teleport(state);
      ShowFieldAfterTeleport();
      break;
    case kSkillSwitch:
      state.System->PlaySound(skill.Sound);
      Pay();
      state.System->SetSwitch(skill.SwitchId, 1);
      // Must follow SetSwitch, so that the pages are refreshed against the new switch value.
      scripter_world::RefreshAllPages(state);
      Close();
      break;
    default:
      // Other kinds first need a target; UseSkill charges for them once they have worked.
      EnterSkillTarget();
      break;
  }
}

void TWukMenuScene::ShowFieldAfterTeleport() {
  TGameState& state = State();
  // Events are refreshed before the fade, so the field is up to date when it becomes visible.
  // Either link may be null and is then passed over.
  if (state.Links.Field) state.Links.Field->RefreshEvents();
  if (TSceneBaseLink* field = state.Links.Scene(sceneField)) field->FadeIn(2);
}

void TWukMenuScene::Pay() {
  // A non-zero ItemInUse means an item performs the skill: the item is the whole price and no SP
  // is taken.
  if (ItemInUse != 0) {
    State().PartyInfo->UseItemOnce(ItemInUse);
    return;
  }
  if (TWukgPlayerItem* user = ChosenActor()) user->LoseSp(user->SkillSpCost(DbSkill->ItemById(SkillInUse)));
}

void TWukMenuScene::UseSkill() {
  TGameState& state = State();
  const TWukSkillItem& skill = DbSkill->ItemById(SkillInUse);
  TWukgPlayerItem* user = nullptr;
  if (ItemInUse == 0) {
    user = ChosenActor();
    // Refused before any effect or payment if no actor is chosen or the actor cannot use the skill
    // now.
    if (!user || !user->CanUseSkill(SkillInUse)) return PlayBuzzer();
  } else {
    // The item is used by the member of the highest level that may use it
    // and can act; the first of equal levels.
    const TWukItemItem& item = DbItem->ItemById(ItemInUse);
    // With levels 12, 15 and 15 the second member is picked: 15 beats 12, and the third does not
    // exceed it.
    int32_t best = 0;
    for (int32_t i = 0; i < PartySize(state); ++i) {
      TWukgPlayerItem* m = PartyMember(state, i);
      if (m && m->Level() > best && ItemAllowed(item, *m) && m->CanAct()) {
        best = m->Level();
        user = m;
      }
    }
    if (!user) return PlayBuzzer();
  }
  bool ok = false;
  // Scope 2 is the user, 3 the member under the target cursor and 4 the whole party. Other scopes
  // leave ok false and end in the buzzer.
  switch (skill.Scope) {
    case 2:
      ok = ApplySkill(*user, *user);
      break;
    case 3:
      if (TWukgPlayerItem* target = TargetActor()) ok = ApplySkill(*user, *target);
      break;
    case 4:
      // As with medicine for the party, ApplySkill stands left of the || and so reaches each
      // member.
      for (int32_t i = 0; i < PartySize(state); ++i)
        if (TWukgPlayerItem* m = PartyMember(state, i)) ok = ApplySkill(*user, *m) || ok;
      break;
    default:
      break;
  }
  if (!ok) return PlayBuzzer();
  PlaySkillAnimationSound(skill);
  if (ItemInUse != 0) {
    state.PartyInfo->UseItemOnce(ItemInUse);
    DrawItemTargetBoxes();
  } else {
    // Only a skill used directly costs SP; the member who performs an item's skill pays nothing.
    user->LoseSp(user->SkillSpCost(skill));
    DrawSkillTargetBoxes();
  }
}

bool TWukMenuScene::ApplySkill(TWukgPlayerItem& user, TWukgPlayerItem& target) {
  const TWukSkillItem& skill = DbSkill->ItemById(SkillInUse);
  // Worked out once, before the target changes, and then used for HP, SP and revival alike.
  const int32_t a = user.SkillEffect(SkillInUse, target);
  const bool wasDown = target.Hp == 0;
  bool worked = false;
  if (skill.AffectsHp && target.Heal(a) > 0) worked = true;
  if (skill.AffectsSp && target.GainSp(a) > 0) worked = true;
  const int32_t states = DbStatus ? DbStatus->Count() : 0;
  for (int32_t id = 1; id <= states; ++id) {
    if (!skill.StateFlag(id)) continue;
    // ReverseStateEffect 0 cures flagged states the target has, and 1 inflicts those it lacks. A
    // state already as wanted does not count as an effect.
    if (skill.ReverseStateEffect == 0 && target.HasState(id)) {
      target.RemoveState(id);
      if (wasDown && target.Hp > 0) {
        // The 1 taken off is the HP the cure already gave. With AffectsHp, an effect of 80 adds
        // 79; without it the effect is a percentage, so 50 on a maximum of 300 adds 149. A
        // negative rest becomes 0.
        const int64_t rest = skill.AffectsHp ? int64_t{a} - 1 : int64_t{target.MaxHp()} * a / 100 - 1;
        target.Heal(static_cast<int32_t>(std::clamp<int64_t>(rest, 0, INT32_MAX)));
      }
      // Armour that inflicts the state keeps it: nothing was cured.
      if (!target.HasState(id)) worked = true;
    } else if (skill.ReverseStateEffect == 1 && !target.HasState(id)) {
      target.AddState(id);
      worked = true;
    }
  }
  return worked;
}

void TWukMenuScene::PlaySkillAnimationSound(const TWukSkillItem& skill) {
  const TWukAnimationItem* animation = DbAnimation ? DbAnimation->Find(skill.AnimationId) : nullptr;
  if (!animation) return;
  // Only the first timing with a sound is played, not the whole sequence; an unknown animation
  // stays silent.
  for (const TWukAnimationTimingItem* timing : animation->Timings) {
    if (timing->Sound.Name == "(OFF)") continue;
    State().System->PlaySound(timing->Sound);
    return;
  }
}

// ---- the target screen's boxes -------------------------------------------------

void TWukMenuScene::DrawItemTargetBoxes() {
  // Find may give null, in which case the name box stays empty but the count is still drawn.
  const TWukItemItem* item = DbItem->Find(ItemInUse);
  TargetWindow.Refresh();
  TargetWindow.NameBox.Refresh();
  if (item) TargetWindow.NameBox.DrawText(8, 8, item->Name, 0, true);
  TargetWindow.CountBox.Refresh();
  TargetWindow.CountBox.DrawText(8, 8, Terms().Possessed, 1, true);
  // Read from the party at each redraw, so the callers spend the item first.
  TargetWindow.CountBox.DrawText(116, 8, menu_text::Format("%2d", State().PartyInfo->ItemCount(ItemInUse)), 0,
                                 true);
  TargetWindow.SetActive(true);
}

void TWukMenuScene::DrawSkillTargetBoxes() {
  const TWukSkillItem& skill = DbSkill->ItemById(SkillInUse);
  const TWukgPlayerItem* user = ChosenActor();
  TargetWindow.Refresh();
  TargetWindow.NameBox.Refresh();
  TargetWindow.NameBox.DrawText(8, 8, skill.Name, 0, true);
  TargetWindow.CountBox.Refresh();
  TargetWindow.CountBox.DrawText(8, 8, Terms().SpCost, 1, true);
  // Without a chosen actor the full price is shown.
  const bool half = user && user->HalfSpCost();
  if (skill.CostIsPercent == 0) {
    // Half of a fixed cost rounds up: 7 becomes 4. The sum is done in 64 bits so that adding 1
    // cannot overflow.
    const int32_t cost = half ? static_cast<int32_t>((int64_t{skill.Cost} + 1) / 2) : skill.Cost;
    TargetWindow.CountBox.DrawText(110, 8, menu_text::Format("%3d", cost), 0, true);
  } else {
    // Dividing by 200 halves the percentage cost in one step and rounds down: 30 percent of 250 SP
    // is 75, and half price gives 7500 / 200 = 37.
    const int64_t points = int64_t{user ? user->MaxSp() : 0} * skill.CostPercent / (half ? 200 : 100);
    const auto cost = static_cast<int32_t>(std::clamp<int64_t>(points, INT32_MIN, INT32_MAX));
    // The layout follows the percentage, not the result: from 100 percent up, three places are
    // used and the text starts 6 units further left.
    if (skill.CostPercent < 100)
      TargetWindow.CountBox.DrawText(110, 8, menu_text::Format("%2d", cost), 0, true);
    else TargetWindow.CountBox.DrawText(104, 8, menu_text::Format("%3d", cost), 0, true);
  }
  TargetWindow.SetActive(true);
}
