// Skills and items in battle: a skill's start, its animation and its
// reflection back to the caster, its effect on each target (hit chance, HP
// and SP, parameters, attribute ranks, absorption, states, revival), and
// the items used in battle with the effect of medicine.
//
// An enemy's skill is resolved at once inside its action (PerformSkill); an
// actor's is carried out by its action sequence, which calls
// StartSkillAnimation, StartSkillReflection and FinishSkill at its frames.
// Every effect operation answers whether it had an effect; a skill that had
// none on a target shows the miss popup there.
#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/interpreter/BattleScripter.h"
#include "media/GameRandom.h"
#include "scenes/battle/WS_Battle.h"

namespace {

// Also finds the skill an item performs, because UseItem writes that skill's ID into the action
// first. The result is null for an unknown ID, and the callers check for it.
const TWukSkillItem* SkillOf(const TWukgUnitItem& unit) {
  return DbSkill ? DbSkill->Find(unit.Action.SkillId) : nullptr;
}

bool Offensive(const TWukSkillItem& skill) { return skill.Scope == 0 || skill.Scope == 1; }

// A skill that carries the death state among its flags. Paired with a non-offensive scope, this is
// what lets a dead battler be a target.
bool Revives(const TWukSkillItem& skill) { return skill.StateFlag(kDeathState) != 0; }

// Returns a reference, so the fallback text is static and outlives the call.
const std::string& MissTerm() {
  static const std::string none;
  return DbVocabulary ? DbVocabulary->Miss : none;
}

// Damage as a defending target takes it: halved, and halved again with
// strong defense, each towards zero.
int32_t Defended(const TWukgUnitItem& target, int32_t amount) {
  // A damage of 75 becomes 37, and 18 with strong defense.
  if (target.Action.Kind == actBasic && target.Action.BasicKind == basicDefend) {
    amount /= 2;
    if (target.StrongDefense()) amount /= 2;
  }
  return amount;
}

// Products of HP and percentages are worked out in 64 bits and brought back into range here
// instead of wrapping round.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// ---------------------------------------------------------------------------
// The start of a skill

void TWukBattleScene::StartSkill(TWukgUnitItem& unit) { BeginSkill(unit, false); }

void TWukBattleScene::StartSkillWithMessage(TWukgUnitItem& unit) { BeginSkill(unit, true); }

// The common start of both kinds of unit. For an actor it only prepares the fields and shows the
// name, then returns, so that the action sequence can go on; for an enemy the whole skill has been
// carried out when this returns.
void TWukBattleScene::BeginSkill(TWukgUnitItem& unit, bool showName) {
  // Replaces the 2 that UseItem sets when the skill comes from an item.
  unit.ActingBy = 1;
  // A skill performed by an item, with its name shown or not: no SP is paid
  // for it and the actor shows its default pose.
  if (!showName || unit.Action.Kind == actItem) unit.ItemSkill = true;
  const TWukSkillItem* skill = SkillOf(unit);
  if (unit.IsActor()) {
    auto& actor = static_cast<TWukgPlayerItem&>(unit);
    // Plain values first, as PrepareActorAttackPose may then put the skill's own in their place.
    // In the other order they would be lost.
    actor.MovementKind = 0;
    actor.AfterImage = false;
    actor.ExtraStrikes = 1;
    actor.Ranged = false;
    // The skill's own entry for the actor, when it has one, is taken by
    // PrepareActorAttackPose.
    PrepareActorAttackPose(actor);
  }
  if (showName && skill) ShowMessageFor(skill->Name, 20, 30);
  if (unit.IsActor()) return;
  // The actor pays in its action sequence; an item's skill costs nothing.
  if (skill && unit.Action.Kind != actItem) unit.LoseSp(unit.SkillSpCost(*skill));
  PerformSkill(unit);
}

// Blocks while the message is up, so whatever the caller does next happens after the window is
// gone.
void TWukBattleScene::ShowMessageFor(const std::string& text, int32_t Min, int32_t Max) {
  BattleMessageWindow.Open();
  BattleMessageWindow.SetLine(0, text);
  WaitFrames(Min, Max);
  BattleMessageWindow.Hide();
}

// A skill that revives accepts a dead target as it is; any other leaves the matter to
// RetargetIfDead. It is asked again at each step of a skill, because a target can die between the
// animation and the effect.
bool TWukBattleScene::SkillTargetHolds(TWukgUnitItem& unit) {
  const TWukSkillItem* skill = SkillOf(unit);
  if (!skill) return false;
  if (Offensive(*skill) || !Revives(*skill)) return RetargetIfDead(unit);
  return true;
}

// The first argument of StartSideAnimation picks the side, true for the party. The last is a
// position on that side, -1 for all of it, or -2 for no target, a value at which the drawing of
// single targets stops.
void TWukBattleScene::StartSkillTargetAnimation(TWukgUnitItem& unit, int32_t mirror) {
  const TWukSkillItem* skill = SkillOf(unit);
  if (!skill) return;
  const int32_t id = skill->AnimationId;
  const TWukgUnitActItem& a = unit.Action;
  switch (a.TargetKind) {
    case targetActor:
      StartSideAnimation(true, id, mirror, a.TargetIndex);
      break;
    case targetParty:
      StartSideAnimation(true, id, mirror, -1);
      break;
    case targetEnemy:
      StartSideAnimation(false, id, mirror, a.TargetIndex);
      break;
    case targetTroop:
      StartSideAnimation(false, id, mirror, -1);
      break;
    default:
      StartSideAnimation(unit.IsActor(), id, mirror, -2);
      break;
  }
}

// ---------------------------------------------------------------------------
// An enemy's skill, at once

void TWukBattleScene::PerformSkill(TWukgUnitItem& unit) {
  TGameState& state = State();
  const TWukSkillItem* skill = SkillOf(unit);
  if (!skill) return;
  // A switch skill has neither target nor animation, so it is finished before any target is
  // checked.
  if (skill->Kind == kSkillSwitch) {
    state.System->PlaySound(skill->Sound);
    FinishSwitchSkill(unit, skill->SwitchId);
    return;
  }
  if (!skill->IsNormalKind()) return;
  int32_t mirror = unit.AnimationMirror(unit.IsActor());
  // Comes before the animation, so that nothing is played for a skill whose target is gone.
  if (!SkillTargetHolds(unit)) return;
  StartSkillTargetAnimation(unit, mirror);
  WaitForAnimation(true);

  // An empty reference means no reflection. It is cleared first, or the caster of an earlier
  // reflected skill could still be found below.
  ReflectedCaster = TBattlerRef();
  const TWukgUnitActItem& a = unit.Action;
  if (!unit.IsActor() && (a.TargetKind == targetActor || a.TargetKind == targetParty)) {
    // A skill on one member looks at that member only. For a skill on the party, a single
    // reflecting member is enough to turn the whole skill back, and the last one found gives the
    // mirror value.
    for (int32_t i = 0; i < PartyCount(); ++i) {
      if (a.TargetKind == targetActor && i != a.TargetIndex) continue;
      const TWukgPlayerItem* m = PartyMember(state, i);
      if (!m || !m->ReflectsSkills()) continue;
      ReflectedCaster = RefOf(unit);
      mirror = m->AnimationMirror(true);
    }
  }
  if (Resolve(ReflectedCaster)) {
    // A skill on one actor comes back to the caster alone, and a skill on the party comes back to
    // the whole troop.
    ReflectedTargetKind = a.TargetKind == targetActor ? targetEnemy : targetTroop;
    StartSideAnimation(false, skill->AnimationId, mirror,
                       ReflectedTargetKind == targetEnemy ? RefOf(unit).Id : -1);
    // The second animation also plays to its end before the effects, so the results appear on the
    // side that really takes them.
    WaitForAnimation(false);
    ApplyReflected(unit);
    return;
  }
  ApplySkillToTargets(unit);
}

void TWukBattleScene::ApplySkillToTargets(TWukgUnitItem& unit) {
  const TBattlerRef caster = RefOf(unit);
  // Targets by reference: an effect may end the battle's members' lives,
  // and every call out may change the party.
  std::vector<TBattlerRef> targets;
  for (TWukgUnitItem* t : TargetsOf(unit)) targets.push_back(RefOf(*t));
  for (const TBattlerRef& ref : targets) {
    TWukgUnitItem* c = Resolve(caster);
    TWukgUnitItem* t = Resolve(ref);
    if (c && t) ApplySkillEffect(*c, *t);
  }
}

// Applies the skill to the caster's own side, with the caster still as its source. A single
// reflected target is the caster itself, whichever side it is on. Hidden battlers may be in the
// list, but ApplySkillEffect passes over them.
void TWukBattleScene::ApplyReflected(TWukgUnitItem& caster) {
  TGameState& state = State();
  const TBattlerRef ref = RefOf(caster);
  std::vector<TBattlerRef> targets;
  switch (ReflectedTargetKind) {
    case targetParty:
      for (int32_t i = 0; i < PartyCount(); ++i)
        if (TWukgPlayerItem* m = PartyMember(state, i)) targets.push_back(RefOf(*m));
      break;
    case targetTroop:
      for (int32_t i = 0; i < state.Troop->Count(); ++i)
        if (TWukgMonsterItem* e = state.Troop->MonsterAt(i)) targets.push_back(RefOf(*e));
      break;
    default:
      targets.push_back(ref);
      break;
  }
  for (const TBattlerRef& t : targets) {
    TWukgUnitItem* c = Resolve(ref);
    TWukgUnitItem* x = Resolve(t);
    if (c && x) ApplySkillEffect(*c, *x);
  }
}

void TWukBattleScene::FinishSwitchSkill(TWukgUnitItem& unit, int32_t switchId) {
  // The switch is set before the events run, so that their conditions already see it.
  State().System->SetSwitch(switchId, 1);
  BattleMessageWindow.Hide();
  RunBattleEvents(&unit, timingAfterAction);
}

// ---------------------------------------------------------------------------
// An actor's skill, in the three steps of its action sequence

void TWukBattleScene::StartSkillAnimation(TWukgUnitItem& unit) {
  const TWukSkillItem* skill = SkillOf(unit);
  if (!skill) return;
  if (skill->Kind == kSkillSwitch) {
    State().System->PlaySound(skill->Sound);
    return;
  }
  if (!skill->IsNormalKind() || !SkillTargetHolds(unit)) return;
  StartSkillTargetAnimation(unit, unit.AnimationMirror(unit.IsActor()));
  ReflectedCaster = TBattlerRef();
  // Allows StartSkillReflection to play one reflected animation for this skill, with the caster
  // reference emptied just before.
  ReflectionPending = true;
}

bool TWukBattleScene::StartSkillReflection(TWukgUnitItem& unit) {
  TGameState& state = State();
  const TWukSkillItem* skill = SkillOf(unit);
  // The pending flag keeps the reflection from starting twice. It is cleared only when a
  // reflection starts, so asking about a skill that is not reflected changes nothing.
  if (!ReflectionPending || !skill || !skill->IsNormalKind()) return false;
  const TWukgUnitActItem& a = unit.Action;
  int32_t mirror = 0;
  bool reflected = false;
  if (unit.IsActor()) {
    if (a.TargetKind == targetEnemy) {
      const TWukgMonsterItem* e = a.TargetIndex >= 0 ? state.Troop->MonsterAt(a.TargetIndex) : nullptr;
      if (e && e->ReflectsSkills()) {
        reflected = true;
        mirror = e->AnimationMirror(false);
      }
    } else if (a.TargetKind == targetTroop) {
      // Any reflecting enemy turns the skill back from the whole troop, but the mirror value is
      // taken from the first member, whether or not that one reflects.
      for (int32_t i = 0; i < state.Troop->Count(); ++i)
        if (const TWukgMonsterItem* e = state.Troop->MonsterAt(i); e && e->ReflectsSkills()) reflected = true;
      if (const TWukgMonsterItem* first = state.Troop->MonsterAt(0); reflected && first)
        mirror = first->AnimationMirror(false);
    }
  } else if (a.TargetKind == targetActor || a.TargetKind == targetParty) {
    const TWukgPlayerItem* m = a.TargetIndex >= 0 ? PartyMember(state, a.TargetIndex) : nullptr;
    if (m && m->ReflectsSkills()) {
      reflected = true;
      mirror = m->AnimationMirror(true);
    }
  }
  if (!reflected) return false;
  ReflectedCaster = RefOf(unit);
  // The target changes sides and keeps its width: one enemy becomes the acting actor, and the
  // troop becomes the whole party.
  switch (a.TargetKind) {
    case targetEnemy:
      ReflectedTargetKind = targetActor;
      break;
    case targetTroop:
      ReflectedTargetKind = targetParty;
      break;
    case targetActor:
      ReflectedTargetKind = targetEnemy;
      break;
    default:
      ReflectedTargetKind = targetTroop;
      break;
  }
  switch (ReflectedTargetKind) {
    case targetActor:
      // The cast holds because this kind comes only from an actor's skill on one enemy. The
      // animation wants the place in the party, so the actor's ID would not do.
      StartSideAnimation(true, skill->AnimationId, mirror, static_cast<TWukgPlayerItem&>(unit).PartySlot());
      break;
    case targetParty:
      StartSideAnimation(true, skill->AnimationId, mirror, -1);
      break;
    case targetEnemy:
      StartSideAnimation(false, skill->AnimationId, mirror, RefOf(unit).Id);
      break;
    default:
      StartSideAnimation(false, skill->AnimationId, mirror, -1);
      break;
  }
  ReflectionPending = false;
  return true;
}

void TWukBattleScene::FinishSkill(TWukgUnitItem& unit) {
  const TWukSkillItem* skill = SkillOf(unit);
  if (!skill) return;
  if (skill->Kind == kSkillSwitch) {
    FinishSwitchSkill(unit, skill->SwitchId);
    return;
  }
  if (!skill->IsNormalKind() || !SkillTargetHolds(unit)) return;
  // The reference set by StartSkillReflection decides here whether the caster's side or the chosen
  // targets take the effect.
  if (TWukgUnitItem* caster = Resolve(ReflectedCaster)) ApplyReflected(*caster);
  else ApplySkillToTargets(unit);
}

// ---------------------------------------------------------------------------
// The effect on one target

void TWukBattleScene::ApplySkillEffect(TWukgUnitItem& caster, TWukgUnitItem& target) {
  const TWukSkillItem* found = SkillOf(caster);
  if (!found || !target.Visible) return;
  const TWukSkillItem& skill = *found;
  // Worked out once per target, so HP, SP and the parameters all use the same amount, while each
  // of them rolls its own hit chance.
  const int32_t effect = caster.SkillEffect(skill.ID, target);
  // Noted before anything changes, since the revival step below has to know how the target
  // started.
  const bool wasDead = target.Hp == 0;
  int32_t chance = skill.HitRate;
  const bool offensive = Offensive(skill);

  if (offensive && skill.FailureKind == 3) {
    // With a hit rate of 90 and a state hit rate of 100 the miss chance is 10. A target of agility
    // 80 against a caster of 40 makes it 10 * 1.5 = 15, raised evasion adds 25, and the final
    // chance is 100 - 40 = 60.
    double miss = 100.0 - chance * caster.StateHitRate() / 100;
    if (!caster.IgnoreEvasion()) {
      // At least 1, because it is divided by on the next line.
      const double agility = std::max(caster.Agility(), 1);
      miss *= (target.Agility() / agility - 1) * 0.5 + 1;
      if (target.RaiseEvasion()) miss += 25;
    }
    // A target that cannot act does not evade, whatever its agility or equipment.
    if (!target.CanAct()) miss = 0;
    chance = Clamp32(100 - static_cast<int64_t>(std::trunc(miss)));
  }

  bool affected = false;
  if (offensive) {
    // A dead target is left without a miss popup.
    if (!target.IsAlive()) return;
    ClearMessageLines();
    if (skill.AffectsHp && skill.Absorb) {
      affected |= AbsorbHp(caster, target, effect, chance);
      // Once the target has died, the rest of the skill, its states included, is not applied to
      // it.
      if (!target.IsAlive()) return;
    }
    if (skill.AffectsSp && skill.Absorb) affected |= AbsorbSp(caster, target, effect, chance);
    if (skill.AffectsHp && !skill.Absorb) {
      affected |= ApplyHpDamage(target, effect, chance, skill.AttackInfluence, 128);
      if (!target.IsAlive()) return;
    }
    if (skill.AffectsSp && !skill.Absorb) affected |= LowerParam(target, 1, effect, chance);
    // When a skill affects HP or SP, one of those must have worked before the parameters and
    // attribute ranks are tried. A skill that affects neither goes straight to them.
    if (affected || (!skill.AffectsHp && !skill.AffectsSp)) {
      if (skill.AffectsAttack) affected |= LowerParam(target, 2, effect, chance);
      if (skill.AffectsDefence) affected |= LowerParam(target, 3, effect, chance);
      if (skill.AffectsSpirit) affected |= LowerParam(target, 4, effect, chance);
      if (skill.AffectsAgility) affected |= LowerParam(target, 5, effect, chance);
      if (!target.IsAlive()) return;
      if (skill.ShiftsAttributeResistance)
        for (int32_t id = 1; id <= skill.AttributeCount; ++id)
          if (skill.AttributeFlag(id)) affected |= LowerAttributeRank(target, id, chance);
    }
  } else {
    // Only a reviving skill goes on with a dead target.
    if (!target.IsAlive() && !Revives(skill)) return;
    ClearMessageLines();
    if (skill.AffectsHp) affected |= HealHp(target, effect, chance);
    if (skill.AffectsSp) affected |= RaiseParam(target, 1, effect, chance);
    if (skill.AffectsAttack) affected |= RaiseParam(target, 2, effect, chance);
    if (skill.AffectsDefence) affected |= RaiseParam(target, 3, effect, chance);
    if (skill.AffectsSpirit) affected |= RaiseParam(target, 4, effect, chance);
    if (skill.AffectsAgility) affected |= RaiseParam(target, 5, effect, chance);
    if (skill.ShiftsAttributeResistance)
      for (int32_t id = 1; id <= skill.AttributeCount; ++id)
        if (skill.AttributeFlag(id)) affected |= RaiseAttributeRank(target, id, chance);
  }

  // Offensive skills inflict their states and the others cure them; the reverse flag swaps the
  // two.
  const bool inflicts = offensive != (skill.ReverseStateEffect != 0);
  // States are tried even when the HP part missed, each with a roll of its own.
  for (int32_t id = 1; id <= skill.StateCount; ++id) {
    if (!skill.StateFlag(id)) continue;
    if (inflicts) affected |= AddState(target, id, chance);
    else affected |= RemoveState(target, id, chance);
  }
  // Runs after the states, because removing the death state is what can bring the HP above 0. An
  // effect of 60 on HP heals 59 here. Without an HP effect the number is a percentage: 40 with 300
  // maximum HP heals 120 - 1 = 119.
  if (!inflicts && wasDead && target.Hp > 0) {
    // A revived target: never a negative heal, which would only pop up.
    const int64_t heal = skill.AffectsHp ? int64_t{effect} - 1 : int64_t{target.MaxHp()} * effect / 100 - 1;
    target.Heal(Clamp32(std::max<int64_t>(0, heal)));
  }

  if (!affected) {
    ClearMessageLines();
    target.ShowPopupText(MissTerm());
    if (skill.FailureKind == 3) State().System->PlaySound(State().System->EvasionSound());
  }
}

// ---------------------------------------------------------------------------
// The effect primitives

bool TWukBattleScene::LowerParam(TWukgUnitItem& target, int32_t kind, int32_t amount, int32_t chance) {
  // With a chance of 85, a roll of 85 or more fails.
  if (Random(100) >= chance) return false;
  amount = std::min(999, amount);
  // What was really lost decides, not what was asked for: a target with nothing left to lose
  // counts as not affected.
  const int32_t lost = kind == 1 ? target.LoseSp(amount) : target.LowerBattleParam(kind, amount);
  if (lost == 0) return false;
  ClearMessageLines();
  return true;
}

bool TWukBattleScene::RaiseParam(TWukgUnitItem& target, int32_t kind, int32_t amount, int32_t chance) {
  if (Random(100) >= chance) return false;
  amount = std::min(999, amount);
  if (kind == 1) {
    // SP counts as an effect even when it was full already.
    target.GainSp(amount);
    ClearMessageLines();
    return true;
  }
  // Unlike SP, a parameter that could not change counts as no effect and can lead to the miss
  // popup.
  if (target.ChangeBattleParam(kind, amount) == 0) return false;
  ClearMessageLines();
  return true;
}

bool TWukBattleScene::AbsorbHp(TWukgUnitItem& caster, TWukgUnitItem& target, int32_t amount, int32_t chance) {
  if (Random(100) >= chance) return false;
  // Defense comes first, then the cap, then the HP the target has left. An amount of 500 on a
  // defending target with 180 HP goes to 250 and then 180, and the caster gains just those 180.
  amount = std::min(9999, Defended(target, amount));
  amount = std::min(target.Hp, amount);
  if (amount == 0) return false;
  ClearMessageLines();
  target.Damage(amount, true);
  if (amount > 0) caster.Heal(amount);
  // Comes last, so the caster has already been healed when the death is dealt with.
  if (target.Hp == 0) UnitDied(target);
  return true;
}

bool TWukBattleScene::AbsorbSp(TWukgUnitItem& caster, TWukgUnitItem& target, int32_t amount, int32_t chance) {
  if (Random(100) >= chance) return false;
  // Limited by the SP the target still has, so the caster never gains more than is taken.
  // Defending does not lessen it, as it does for HP.
  amount = std::min(std::min(999, amount), target.Sp);
  if (amount == 0) return false;
  target.LoseSp(amount);
  caster.GainSp(amount);
  ClearMessageLines();
  return true;
}

bool TWukBattleScene::AddState(TWukgUnitItem& target, int32_t stateId, int32_t chance) {
  const TWukStatusItem* s = DbStatus ? DbStatus->Find(stateId) : nullptr;
  if (!s) return false;
  if (target.HasState(stateId)) {
    if (!s->Message3.empty()) ClearMessageLines();
    // A state the target already has counts as an effect without any roll, so the skill shows no
    // miss.
    return true;
  }
  const int32_t rates[5] = {s->ChanceA, s->ChanceB, s->ChanceC, s->ChanceD, s->ChanceE};
  const int32_t rank = target.StateRank(stateId);
  int64_t c = chance;
  // A chance of 80 with a rank rate of 50 gives 40, and an armor resistance of 25 then leaves 30.
  // A rank outside 0 to 4 leaves the chance unscaled.
  if (rank >= 0 && rank <= 4) c = c * rates[rank] / 100;
  c = c * (100 - target.ArmorStateResistance(stateId)) / 100;
  if (Random(100) >= c) return false;
  target.AddState(stateId);
  // The target may not have taken the state, so the result is checked and not assumed.
  if (!target.HasState(stateId)) return false;
  ClearMessageLines();
  // A state can bring the HP to 0, and the death then has to be handled as it is after damage.
  if (target.Hp == 0) UnitDied(target);
  return true;
}

// Only the plain chance counts here; the ranks and armor that hinder a state play no part in its
// removal.
bool TWukBattleScene::RemoveState(TWukgUnitItem& target, int32_t stateId, int32_t chance) {
  if (Random(100) >= chance || !target.HasState(stateId)) return false;
  target.RemoveState(stateId);
  ClearMessageLines();
  return true;
}

bool TWukBattleScene::LowerAttributeRank(TWukgUnitItem& target, int32_t attributeId, int32_t chance) {
  // The rank is touched only when the roll succeeds, and a rank that does not move counts as no
  // effect.
  if (Random(100) >= chance || !target.LowerAttributeRank(attributeId)) return false;
  ClearMessageLines();
  return true;
}

bool TWukBattleScene::RaiseAttributeRank(TWukgUnitItem& target, int32_t attributeId, int32_t chance) {
  if (Random(100) >= chance || !target.RaiseAttributeRank(attributeId)) return false;
  ClearMessageLines();
  return true;
}

// ---------------------------------------------------------------------------
// Items

void TWukBattleScene::UseItem(TWukgUnitItem& unit) {
  TGameState& state = State();
  unit.ActingBy = 2;
  if (unit.IsActor()) {
    unit.Pose = 6;
    unit.PoseTimer = 0;
  }
  const TWukItemItem* item = DbItem ? DbItem->Find(unit.Action.ItemId) : nullptr;
  // An unknown item ends the action before anything is used up.
  if (!item) return;
  // Counted when the action starts, before any effect.
  state.PartyInfo->UseItemOnce(item->ID);
  if (!(item->Kind == kItemSpecial && item->UseSkillMessage)) ShowMessageFor(item->Name, 10, 40);
  if ((item->Kind >= kItemWeapon && item->Kind <= kItemAccessory) || item->Kind == kItemSpecial) {
    // SkillOf reads this field, so it must be set before the skill starts. The action's kind stays
    // actItem, which is how BeginSkill knows that no SP is due.
    unit.Action.SkillId = item->SkillId;
    if (item->UseSkillMessage) StartSkillWithMessage(unit);
    else StartSkill(unit);
    return;
  }
  if (item->Kind == kItemMedicine) {
    state.System->PlaySound(state.System->ItemUseSound());
    const TBattlerRef user = RefOf(unit);
    // Kept as references and looked up again for each target, as in ApplySkillToTargets. Only
    // actors are taken, so medicine has no effect on enemies.
    std::vector<TBattlerRef> targets;
    for (TWukgUnitItem* t : TargetsOf(unit))
      if (t->IsActor()) targets.push_back(RefOf(*t));
    for (const TBattlerRef& ref : targets) {
      TWukgUnitItem* u = Resolve(user);
      TWukgUnitItem* t = Resolve(ref);
      if (u && t) ApplyItemEffect(*u, *t);
    }
    return;
  }
  if (item->Kind == kItemSwitch) {
    state.System->PlaySound(state.System->ItemUseSound());
    // A switch item ends just like a switch skill, with the switch set and the battle events run.
    FinishSwitchSkill(unit, item->SwitchId);
  }
}

void TWukBattleScene::ApplyItemEffect(TWukgUnitItem& user, TWukgUnitItem& target) {
  const TWukItemItem* item = DbItem ? DbItem->Find(user.Action.ItemId) : nullptr;
  ClearMessageLines();
  // An item for the dead does nothing to a living target, although it has been counted as used by
  // then.
  if (!item || (item->DeadOnly && target.Hp > 0)) return;
  // The database decides whether the class or the actor limits the item. Class entries are asked
  // for one higher than ClassId, so a ClassId of 0 looks at entry 1.
  const bool allowed = DbSystem && DbSystem->ClassBasedEquipment != 0
                           ? item->UsableByClass(target.ClassId() + 1) != 0
                           : item->UsableByActor(target.ID) != 0;
  if (!allowed) return;
  const bool wasDead = target.Hp == 0;
  // With 250 maximum HP, 30 percent and a fixed 20 give 75 + 20 = 95.
  const int64_t hp = int64_t{target.MaxHp()} * item->HpRecoveryPercent / 100 + item->HpRecovery;
  if (item->HpRecoveryPercent > 0 || item->HpRecovery > 0) HealHp(target, Clamp32(hp), 100);
  if (item->SpRecoveryPercent > 0 || item->SpRecovery > 0)
    RaiseParam(target, 1, Clamp32(int64_t{target.MaxSp()} * item->SpRecoveryPercent / 100 + item->SpRecovery),
               100);
  // A chance of 100 leaves the removal to whether the target has the state.
  for (int32_t id = 1; id <= item->StateCount; ++id)
    if (item->StateFlag(id)) RemoveState(target, id, 100);
  // Only a target that was dead and has been revived by the states removed above gets this, so it
  // must follow them. The 95 of the example heals 94, and an item without HP recovery gives 0 and
  // not -1.
  if (wasDead && target.Hp > 0) target.Heal(Clamp32(std::max<int64_t>(0, hp - 1)));
}
