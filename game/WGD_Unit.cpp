// Battler base: HP and SP changes with their popups, battle modifiers,
// attribute shifts, states and their rules, turns, flash and shake.
#include "game/WGD_Unit.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_System.h"
#include "media/DelphiMath.h"
#include "media/NimbalBoard.h"

namespace {

// Clamp of a sum that may leave 32 bits: the same order of tests as Clamp,
// so inverted bounds give the same answer.
int32_t ClampWide(int64_t V, int32_t Lo, int32_t Hi) {
  // With inverted bounds the lower one is tested first: for Lo 1 and Hi 0, a value of 0 gives 1
  // and a value of 5 gives 0.
  if (V < Lo) return Lo;
  if (V > Hi) return Hi;
  return static_cast<int32_t>(V);
}

// A table that is not loaded counts as empty, so the range checks refuse each id and the loops
// never reach the null pointer.
int32_t StateTableCount() { return DbStatus ? DbStatus->Count() : 0; }
int32_t AttributeTableCount() { return DbAttrib ? DbAttrib->Count() : 0; }

}  // namespace

void TWukgUnitActItem::Reset() {
  // Zero would mean a basic action, and BasicKind 0 an attack, so an empty record needs its own
  // kind.
  Kind = actNone;
  BasicKind = 0;
  SkillId = 0;
  TransformId = 0;
  ItemId = 0;
  SkillListTop = 0;
  SwitchOnId = 0;
  SwitchOffId = 0;
  TargetKind = targetNone;
  TargetIndex = 0;
}

TWukgUnitItem::TWukgUnitItem(TGameState& State, int32_t ID) : TCatalogItem(ID), state_(State) {
  PopupSheet.SetSize(64, 16);
  PopupSheet.Transparent = true;
  // While the base is being constructed no override in a derived class can run, so a derived class
  // has to reset its own fields itself.
  TWukgUnitItem::Clear();
}

TWukgUnitItem::~TWukgUnitItem() = default;

void TWukgUnitItem::Clear() {
  TCatalogItem::Clear();
  Visible = true;
  Action.Reset();
  Hp = 0;
  Sp = 0;
  AttackModifier = DefenseModifier = SpiritModifier = AgilityModifier = 0;
  attributeShifts_.clear();
  states_.clear();
  Charged = false;
  Gauge = 0;
  Facing = 0;
  PoseTimer = 0;
  Pose = 0;
  X = Y = 0;
  HomeX = HomeY = 0;
  ApproachX = ApproachY = 0;
  PendingRow = 0;
  Row = 0;
  PopupTimer = 0;
  PopupSheet.Clear();
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashLevel = 0.0;
  FlashFrames = 0;
  ShakePower = ShakeSpeed = ShakeOffset = ShakeFrames = 0;
  TurnCount = 0;
  ActingBy = 0;
  ActionPhase = 0;
  ClassOverride = -1;
  RememberedPose = 0;
  ItemSkill = false;
  DisplayStates.fill(0);
}

void TWukgUnitItem::DescribeField(int32_t, TCatalogVarData&, bool) {}

int32_t TWukgUnitItem::ClassId() const {
  if (ClassOverride != -1) return ClassOverride;
  return DbPlayer->ItemById(ID).ClassId;
}

bool TWukgUnitItem::InBattle() const { return state_.SceneIndex() == sceneBattle; }

int32_t TWukgUnitItem::BattleCondition() const {
  return state_.Links.Battle ? state_.Links.Battle->BattleCondition : 0;
}

// HP and SP.

int32_t TWukgUnitItem::Heal(int32_t N) {
  // Healing does not revive: RemoveState with the death state must first bring HP back to 1.
  if (Hp == 0) return 0;
  const int32_t before = Hp;
  // The lower bound of 1 keeps a negative amount from felling the battler. With HP 30 of 50,
  // healing 40 gives HP 50, a popup of 40 and a result of 20.
  Hp = ClampWide(int64_t{Hp} + N, 1, MaxHp());
  PreparePopupNumber(N, 9);
  // DrawPopup shows the timer values 1 to 127, so 131 holds the figure back for four counts.
  PopupTimer = 131;
  return Hp - before;
}

int32_t TWukgUnitItem::Damage(int32_t N, bool Lethal) {
  if (Hp == 0) return 0;
  const int32_t before = Hp;
  // HP may touch 0 here even when the damage is not lethal; the branch below then lifts it to 1.
  // With HP 10 and damage 25 the popup shows 25, and the result is 10 when lethal, 9 when not.
  Hp = ClampWide(int64_t{Hp} - N, 0, MaxHp());
  PreparePopupNumber(N, 0);
  if (Hp == 0) {
    PopupTimer = 127;
    // Felling goes through AddState, so that the priority rules and the battle reset run as well.
    if (Lethal) AddState(kDeathState);
    else Hp = 1;
  } else {
    PopupTimer = 131;
  }
  return before - Hp;
}

void TWukgUnitItem::EventDamage(int32_t N, bool Lethal) {
  if (Hp == 0) return;
  const int32_t before = Hp;
  Hp = ClampWide(int64_t{Hp} - N, 0, MaxHp());
  if (Hp == 0) {
    if (Lethal) AddState(kDeathState);
    else Hp = 1;
  }
  const int32_t lost = before - Hp;
  if (lost > 0) {
    // Lethal damage shows the amount asked, other damage the HP really lost. With HP 10 and 25
    // points, that is 25 or 9; at HP 1 non-lethal damage loses nothing and shows no popup.
    PreparePopupNumber(Lethal ? N : lost, 0);
    PopupTimer = 127;
  }
}

int32_t TWukgUnitItem::DamageNonLethal(int32_t N) {
  if (Hp == 0) return 0;
  const int32_t before = Hp;
  // The floor of 1 is applied after the clamp, so the death state is never involved here.
  Hp = std::max(1, ClampWide(int64_t{Hp} - N, 0, MaxHp()));
  const int32_t lost = before - Hp;
  if (lost > 0) {
    PreparePopupNumber(lost, 0);
    PopupTimer = 127;
  }
  return lost;
}

int32_t TWukgUnitItem::GainSp(int32_t N) {
  const int32_t before = Sp;
  // SP left above the maximum by a transformation is pulled down here too: SP 80 with a maximum of
  // 50 and a gain of 10 ends at 50, and the result is -30.
  Sp = ClampWide(int64_t{Sp} + N, 0, MaxSp());
  return Sp - before;
}

int32_t TWukgUnitItem::LoseSp(int32_t N) {
  const int32_t before = Sp;
  Sp = ClampWide(int64_t{Sp} - N, 0, MaxSp());
  return before - Sp;
}

void TWukgUnitItem::RecoverAll() {
  // The counters are cleared directly, not through RemoveState, so equipment is not asked and
  // neither action nor pose changes here.
  std::fill(states_.begin(), states_.end(), uint16_t{0});
  Hp = MaxHp();
  Sp = MaxSp();
}

int32_t TWukgUnitItem::HpColor() const {
  if (Hp == 0) return 5;
  // The quarter is rounded down: with a maximum of 50 the limit is 12, so HP 12 gives colour 4 and
  // HP 13 gives 0.
  if (Hp <= MaxHp() / 4) return 4;
  return 0;
}

int32_t TWukgUnitItem::SpColor() const {
  const int32_t max = MaxSp();
  // Without the test of the maximum, a battler that has no SP at all would count as low.
  return max > 0 && Sp <= max / 4 ? 4 : 0;
}

// Battle modifiers.

int32_t TWukgUnitItem::ChangeBattleParam(int32_t Kind, int32_t N) {
  int32_t* modifier;
  int32_t base;
  switch (Kind) {
    case 2:
      modifier = &AttackModifier;
      base = BaseAttack();
      break;
    case 3:
      modifier = &DefenseModifier;
      base = BaseDefense();
      break;
    case 4:
      modifier = &SpiritModifier;
      base = BaseSpirit();
      break;
    case 5:
      modifier = &AgilityModifier;
      base = BaseAgility();
      break;
    default:
      return 0;
  }
  const int32_t before = *modifier;
  // A parameter is at most doubled and at least halved by modifiers.
  *modifier = ClampWide(int64_t{before} + N, delphi::DivT(delphi::Wrap32(-int64_t{base}), 2), base);
  return *modifier - before;
}

// Attribute shifts (stored as shift + 1).

int32_t TWukgUnitItem::AttributeShift(int32_t AttributeId) const {
  if (AttributeId < 1 || AttributeId > AttributeTableCount()) return 0;
  const size_t i = static_cast<size_t>(AttributeId - 1);
  // The list grows at the first write, so an id beyond its end reads as no shift.
  return i < attributeShifts_.size() ? attributeShifts_[i] - 1 : 0;
}

void TWukgUnitItem::SetAttributeShift(int32_t AttributeId, int32_t Shift) {
  const int32_t count = AttributeTableCount();
  if (AttributeId < 1 || AttributeId > count) return;
  if (attributeShifts_.size() < static_cast<size_t>(count))
    attributeShifts_.resize(static_cast<size_t>(count), 1);
  // The entries are unsigned, so -1, 0 and +1 are stored as 0, 1 and 2. That is why new entries
  // are filled with 1.
  attributeShifts_[static_cast<size_t>(AttributeId - 1)] =
      static_cast<uint16_t>(std::clamp(Shift, -1, 1) + 1);
}

void TWukgUnitItem::SetAttributeShiftCount(int32_t N) {
  attributeShifts_.resize(static_cast<size_t>(std::clamp(N, 0, AttributeTableCount())), 1);
}

bool TWukgUnitItem::LowerAttributeRank(int32_t AttributeId) {
  const int32_t shift = AttributeShift(AttributeId);
  // Only the current shift limits the steps, not the number of calls: from +1 an attribute can be
  // lowered to 0, then to -1, and is then refused.
  if (AttributeRank(AttributeId) < 1 || shift < 0) return false;
  SetAttributeShift(AttributeId, shift - 1);
  return true;
}

bool TWukgUnitItem::RaiseAttributeRank(int32_t AttributeId) {
  const int32_t shift = AttributeShift(AttributeId);
  if (AttributeRank(AttributeId) > 3 || shift > 0) return false;
  SetAttributeShift(AttributeId, shift + 1);
  return true;
}

// States.

int32_t TWukgUnitItem::StateTurns(int32_t StateId) const {
  if (StateId < 1 || StateId > StateTableCount()) return 0;
  const size_t i = static_cast<size_t>(StateId - 1);
  return i < states_.size() ? states_[i] : 0;
}

void TWukgUnitItem::SetStateTurns(int32_t StateId, int32_t N) {
  const int32_t count = StateTableCount();
  if (StateId < 1 || StateId > count) return;
  if (states_.size() < static_cast<size_t>(count)) states_.resize(static_cast<size_t>(count), 0);
  // Counters have 16 bits. Unclamped, 65536 would wrap to 0 and silently end the state.
  states_[static_cast<size_t>(StateId - 1)] = static_cast<uint16_t>(std::clamp(N, 0, 65535));
}

void TWukgUnitItem::SetStateCount(int32_t N) {
  states_.resize(static_cast<size_t>(std::clamp(N, 0, StateTableCount())), 0);
}

bool TWukgUnitItem::HasAnyState() const {
  // Entries beyond the end of the database's table do not count as states.
  const size_t n = std::min(states_.size(), static_cast<size_t>(StateTableCount()));
  for (size_t i = 0; i < n; ++i)
    if (states_[i] > 0) return true;
  return false;
}

int32_t TWukgUnitItem::PriorityOf(int32_t StateId) const { return DbStatus->ItemById(StateId).Priority; }

// Outside a battle only the counter, HP and the pruning are handled. In a battle the pose and the
// planned action are then fitted to the states that remain, which need not include the new one.
void TWukgUnitItem::AddState(int32_t StateId) {
  if (StateId < 1 || StateId > StateTableCount()) return;
  // Adding a state the battler already has starts its count again at 1.
  SetStateTurns(StateId, 1);
  // HP must be 0 before the pruning: if the death state itself is outranked, RemoveState lifts HP
  // back to 1.
  if (StateId == kDeathState) Hp = 0;

  // Priority pruning: every state outranked by 10 or more goes, the new one
  // too.
  int32_t top = 0;
  const int32_t count = StateTableCount();
  for (int32_t id = 1; id <= count; ++id)
    if (HasState(id)) top = std::max(top, PriorityOf(id));
  // With a top priority of 50, a state of 40 goes and one of 41 stays. RemoveState refuses states
  // held by equipment, so those stay even when outranked.
  for (int32_t id = 1; id <= count && id <= StateTableCount(); ++id)
    if (HasState(id) && PriorityOf(id) <= top - 10) RemoveState(id);

  if (!InBattle()) return;
  // Set after the pruning, because RemoveState may restore another pose.
  Pose = 9;
  // An action of kind actAuto is left alone, as it is chosen only when queued. An enemy picks a
  // new action at once.
  if ((AttacksFoesAtRandom() || AttacksAlliesAtRandom()) && Action.Kind != actAuto) {
    Charged = false;
    if (IsEnemy()) ChooseAction();
  }
  // Tested after the choice above, so an action just chosen is dropped too when some state forbids
  // acting.
  if (!CanAct()) {
    Charged = false;
    Action.Kind = actNone;
  }
  if (Action.Kind == actSkill && !CanUseSkill(Action.SkillId)) {
    Charged = false;
    Action.Kind = actNone;
  }
  // HP is tested, not the new state's id: a death state that was pruned resets nothing, while any
  // state added to a fallen battler passes through here again.
  if (Hp == 0) {
    Pose = 7;
    AttackModifier = DefenseModifier = SpiritModifier = AgilityModifier = 0;
    attributeShifts_.clear();
    Charged = false;
    Gauge = 0;
  }
}

void TWukgUnitItem::RemoveState(int32_t StateId) {
  if (EquipmentKeepsState(StateId)) return;
  // Must be read before the counter is cleared, to tell whether this removal ended the random
  // attacks.
  const bool wasRandom = AttacksFoesAtRandom() || AttacksAlliesAtRandom();
  SetStateTurns(StateId, 0);
  // Ending the death state revives with 1 HP; HP above that is kept.
  if (StateId == kDeathState) Hp = std::max(Hp, 1);
  if (!InBattle()) return;
  // The action planned under the random-attack state is dropped only when no other such state
  // remains.
  if (wasRandom && !AttacksFoesAtRandom() && !AttacksAlliesAtRandom()) Action.Kind = actNone;
  RestorePose();
}

int32_t TWukgUnitItem::TopState() const {
  int32_t best = 0, top = 0;
  const int32_t count = StateTableCount();
  for (int32_t id = 1; id <= count; ++id) {
    if (!HasState(id)) continue;
    const int32_t p = PriorityOf(id);
    // Ids are scanned upwards and an equal priority replaces the earlier choice, so the higher id
    // wins a tie. As the search starts at 0, a state of negative priority is not chosen.
    if (p >= best) {
      best = p;
      top = id;
    }
  }
  return top;
}

std::string TWukgUnitItem::TopStateName() const {
  const int32_t top = TopState();
  return top == 0 ? DbVocabulary->NormalState : DbStatus->ItemById(top).Name;
}

int32_t TWukgUnitItem::TopStateColor() const {
  const int32_t top = TopState();
  return top == 0 ? 0 : DbStatus->ItemById(top).Color;
}

void TWukgUnitItem::CollectDisplayStates() {
  DisplayStates.fill(0);
  const int32_t count = StateTableCount();
  // Each slot takes the best state not yet shown; slots left over stay 0. States 2, 4 and 6 with
  // priorities 50, 80 and 50 give 4, 6, 2, 0, 0. Starting from INT_MIN lets negative priorities
  // in, unlike TopState.
  for (size_t slot = 0; slot < DisplayStates.size(); ++slot) {
    int32_t best = INT_MIN, chosen = 0;
    for (int32_t id = 1; id <= count; ++id) {
      if (!HasState(id)) continue;
      if (std::find(DisplayStates.begin(), DisplayStates.begin() + static_cast<std::ptrdiff_t>(slot), id) !=
          DisplayStates.begin() + static_cast<std::ptrdiff_t>(slot))
        continue;
      const int32_t p = PriorityOf(id);
      if (p >= best) {
        best = p;
        chosen = id;
      }
    }
    DisplayStates[slot] = chosen;
  }
}

namespace {

// Whether any state the battler has answers true.
template <class Test>
bool AnyState(const TWukgUnitItem& Unit, Test&& Holds) {
  const int32_t count = StateTableCount();
  for (int32_t id = 1; id <= count; ++id)
    if (Unit.HasState(id) && Holds(DbStatus->ItemById(id))) return true;
  return false;
}

}  // namespace

int32_t TWukgUnitItem::StateHitRate() const {
  int32_t rate = 100;
  const int32_t count = StateTableCount();
  for (int32_t id = 1; id <= count; ++id)
    if (HasState(id)) rate = std::min(rate, DbStatus->ItemById(id).HitRate);
  return rate;
}

bool TWukgUnitItem::EvadesPhysical() const {
  return AnyState(*this, [](const TWukStatusItem& s) { return s.EvadesAttacks != 0; });
}

bool TWukgUnitItem::ReflectsSkills() const {
  return AnyState(*this, [](const TWukStatusItem& s) { return s.ReflectsSkills != 0; });
}

bool TWukgUnitItem::EquipmentLocked() const {
  return AnyState(*this, [](const TWukStatusItem& s) { return s.LocksEquipment != 0; });
}

bool TWukgUnitItem::CanAct() const {
  return !AnyState(*this, [](const TWukStatusItem& s) { return s.Restriction == restrictCannotAct; });
}

bool TWukgUnitItem::AttacksFoesAtRandom() const {
  return AnyState(*this, [](const TWukStatusItem& s) { return s.Restriction == restrictAttackFoes; });
}

bool TWukgUnitItem::AttacksAlliesAtRandom() const {
  return AnyState(*this, [](const TWukStatusItem& s) { return s.Restriction == restrictAttackAllies; });
}

bool TWukgUnitItem::IsIncapacitated() const {
  return AnyState(*this, [](const TWukStatusItem& s) {
    // Both conditions must hold for the same state; one that can wear off does not count.
    return s.Restriction == restrictCannotAct && s.RecoveryChance == 0;
  });
}

void TWukgUnitItem::EndBattle() {
  Action.Reset();
  AttackModifier = DefenseModifier = SpiritModifier = AgilityModifier = 0;
  for (int32_t id = 1; id <= StateTableCount(); ++id) {
    if (!HasState(id)) continue;
    const TWukStatusItem& s = DbStatus->ItemById(id);
    // A state that persists after battle still goes if it has a chance to wear off by turns.
    // RemoveState keeps those held by equipment.
    if (s.Persistence == 0 || s.RecoveryChance > 0) RemoveState(id);
  }
  attributeShifts_.clear();
  Charged = false;
  ActionPhase = 0;
}

// Turns.

bool TWukgUnitItem::TurnMatches(int32_t A, int32_t B) const {
  // A of 0 is handled apart because it cannot be a divisor.
  if (A == 0) return TurnCount == B;
  // With A 3 and B 2 the turns are 2, 5, 8 and so on. With A 2 and B 5, the first test keeps out
  // turns 1 and 3.
  return TurnCount >= B && delphi::ModT(TurnCount, A) == delphi::ModT(B, A);
}

// Sprite.

void TWukgUnitItem::StartFlash(int32_t Red, int32_t Green, int32_t Blue, double Level, int32_t Frames) {
  FlashRed = Red;
  FlashGreen = Green;
  FlashBlue = Blue;
  FlashLevel = Level;
  FlashFrames = Frames;
}

void TWukgUnitItem::StartShake(int32_t Power, int32_t Speed, int32_t Frames) {
  // ShakeOffset is not reset, so a new shake goes on from where the sprite is.
  ShakePower = Power;
  ShakeSpeed = Speed;
  ShakeFrames = Frames;
}

void TWukgUnitItem::UpdateFlashAndShake() {
  // The flash fades linearly to 0 over its frames; a flash of no frames
  // lasts one frame.
  if (FlashFrames > 0) --FlashFrames;
  // A level of 30 over 3 frames goes 20, 10, 0: each frame takes off an equal share of what is
  // left. The added 1 keeps the divisor above 0 on the last frame.
  FlashLevel -= FlashLevel / (FlashFrames + 1);

  if (ShakeFrames > 0) {
    // The wave is taken at the frames left before this frame counts.
    const int64_t angle = int64_t{ShakeFrames} * (int64_t{ShakeSpeed} + 2) * 4;
    // The mask keeps the angle within a circle of 256 steps. The swing reaches 2 x power + 1, so 9
    // for a power of 4.
    const int32_t target = static_cast<int32_t>(
        delphi::Trunc(SinOf(static_cast<uint8_t>(angle & 255)) * (2.0 * ShakePower + 1.0)));
    const int32_t step = delphi::Wrap32(int64_t{ShakePower} * ShakeSpeed / 4 + 1);
    // The offset follows the wave by at most one step per frame. With power 4 and speed 4 the step
    // is 5, so from 0 towards a target of 9 it moves to 5.
    ShakeOffset = std::max(ShakeOffset - step, std::min(ShakeOffset + step, target));
    --ShakeFrames;
  } else {
    ShakeOffset = 0;
  }
}

void TWukgUnitItem::PreparePopupText(const std::string& Text, int32_t Color) {
  // Emptied before the check, so no old figure remains when there is no system record.
  PopupSheet.Clear();
  if (!state_.System) return;
  TWukSystemGraphic& skin = state_.System->Skin;
  const auto& palette = skin.SystemSheet().Palette();
  for (int32_t i = 0; i < 256; ++i)
    PopupSheet.SetPaletteEntry(i, palette[static_cast<size_t>(i)].Red, palette[static_cast<size_t>(i)].Green,
                               palette[static_cast<size_t>(i)].Blue);
  // Called once all the entries are in place, so that the table matches the whole new palette.
  PopupSheet.UpdateColorTable();
  skin.DrawText(PopupSheet, 0, 0, Text, Color);
}

void TWukgUnitItem::PreparePopupNumber(int32_t Value, int32_t Color) {
  // The longest 32-bit number, -2147483648, needs 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", Value);
  PreparePopupText(text, Color);
}

void TWukgUnitItem::ShowPopupText(const std::string& Text) {
  // The text stays hidden for 96 counts, until the timer reaches 127.
  PopupTimer = 223;
  PreparePopupText(Text, 0);
}

void TWukgUnitItem::DrawPopup(TNimbalBoard& Board, int32_t Ox, int32_t Oy) {
  if (PopupTimer < 1 || PopupTimer > 127) return;
  // The figure rises and falls along half a sine wave as the timer runs down.
  const int32_t lift = static_cast<int32_t>(delphi::Trunc(SinOf(static_cast<uint8_t>(PopupTimer)) * 8));
  Board.Draw(Ox + X - 18, Oy + Y - lift, PopupSheet, Rect(0, 0, 48, 16));
}

int32_t TWukgUnitItem::AnimationMirror(bool IsActorSide) const {
  if (!DbSystem || DbSystem->MirrorBattleAnimations == 0) return 0;
  // The two sides answer in opposite ways: a Facing of 0 gives 0 on the actor side and 1 on the
  // enemy side.
  return IsActorSide ? Facing : 1 - Facing;
}
