// What an action does when it comes up at the head of the action queue:
// the action's start, the states' turns, the basic actions and the normal
// attack with its hit, evasion, critical and damage rules, and the HP
// damage and healing that skills and items share (BattleSkills.cpp).
//
// StartAction waits until no other battler acts and no battle animation
// plays, drops actions that are no longer possible, advances every
// battler's states and dispatches by the action's kind. An enemy's action
// is resolved here at once, with its nested waits. An actor is given its
// pose and its way of moving, and its action sequence calls back at each
// hit (HandAttackTarget, RetargetIfDead, the skill steps); its action is
// over when its sequence ends.
#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_Screen.h"
#include "game/WGD_System.h"
#include "media/GameRandom.h"
#include "scenes/battle/WS_Battle.h"

namespace {

// The system object must exist by the time a battle runs, as the reference is taken without a
// test.
TWukgSystem& System(TGameState& state) { return *state.System; }

}  // namespace

// False means "not now": the action is kept for a later call. True means the turn is used up,
// whether the action was carried out or dropped. ActionPhase 2 marks a battler that is acting, and
// one such battler holds back the others.
bool TWukBattleScene::StartAction(TWukgUnitItem& unit) {
  TGameState& state = State();
  TWukgMonster& troop = *state.Troop;
  if (AnyAnimationPlaying()) return false;
  for (int32_t i = 0; i < troop.Count(); ++i)
    if (troop.MonsterAt(i)->ActionPhase == 2) return false;
  const bool isActor = unit.IsActor();
  if (isActor) {
    if (!state.PartyInfo->HasMember(unit.ID) || unit.IsIncapacitated()) {
      // The queued action is lost; the gauge fills again once the actor can
      // act.
      unit.ActionPhase = 0;
      return true;
    }
    for (int32_t i = 0; i < PartyCount(); ++i) {
      TWukgPlayerItem* other = PartyMember(state, i);
      if (!other || other == &unit || other->ActionPhase != 2) continue;
      // An actor who fell while acting would block the queue for ever, so its phase is released
      // here. This call still returns false; the waiting unit gets its chance on a later one.
      if (other->IsIncapacitated()) {
        other->ActionPhase = 0;
        CheckEvents = true;
      }
      return false;
    }
  } else {
    for (int32_t i = 0; i < PartyCount(); ++i)
      if (const TWukgPlayerItem* m = PartyMember(state, i); m && m->ActionPhase == 2) return false;
    // During the party's first strike enemy actions are dropped.
    if (FirstStrike) return true;
  }

  TWukgUnitActItem& a = unit.Action;
  // These checks come when the action starts because things may have changed since it was chosen:
  // the skill blocked, the last item used, the party smaller. With three members, target index 3
  // is dropped.
  const bool noSkill = a.Kind == actSkill && !unit.CanUseSkill(a.SkillId);
  const bool noItem = a.Kind == actItem && !state.PartyInfo->HasItem(a.ItemId);
  const bool noMember = a.TargetKind == targetActor && a.TargetIndex >= PartyCount();
  if (noSkill || noItem || noMember) {
    unit.ActionPhase = 0;
    CheckEvents = true;
    return true;
  }
  // An enemy's skill on a comrade it would not affect is dropped here, before TickStates, so the
  // turn passes without moving anyone's states on.
  if (!isActor && a.Kind == actSkill && a.TargetKind == targetEnemy) {
    const TWukgMonsterItem* target = a.TargetIndex >= 0 ? troop.MonsterAt(a.TargetIndex) : nullptr;
    if (target && !target->SkillAffects(a.SkillId)) return true;
  }
  // Since a refers to unit.Action, a choice written there now is what the tests and the switch
  // below see.
  if (a.Kind == actAuto || unit.AttacksFoesAtRandom() || unit.AttacksAlliesAtRandom()) unit.ChooseAction();
  if (!isActor) unit.StartFlash(31, 31, 31, 10, 10);

  // States advance once for each action that gets this far, not once per round, so a battler's
  // states also move on while others act. The acting unit comes last, just before its own action.
  for (int32_t i = 0; i < PartyCount(); ++i)
    if (TWukgPlayerItem* m = PartyMember(state, i); m && m != &unit) TickStates(*m);
  for (int32_t i = 0; i < troop.Count(); ++i)
    if (TWukgMonsterItem* e = troop.MonsterAt(i); e && e != &unit) TickStates(*e);
  TickStates(unit);

  if (isActor) {
    if (a.Kind == actNone && unit.ActionPhase == 0) return true;
    unit.ActionPhase = 2;
  } else if (a.Kind == actNone) {
    unit.FlashLevel = 0;
    return true;
  }
  // Cleared before the dispatch because later steps read them: PrepareActorAttackPose takes the
  // skill's battle data only if ActingBy is 1, and HandOverActorAction asks sequenceStarted_
  // whether a sequence took over.
  unit.ActingBy = 0;
  unit.ItemSkill = false;
  sequenceStarted_ = false;
  switch (a.Kind) {
    case actBasic:
      BasicAction(unit);
      break;
    case actSkill:
      StartSkillWithMessage(unit);
      break;
    case actTransform:
      Transform(unit);
      break;
    case actItem:
      UseItem(unit);
      break;
    default:
      unit.ActionPhase = 0;
      break;
  }
  // Enemy actions return early while this is set, so it is an actor's action that ends the first
  // strike. Dropped actions do not end it.
  FirstStrike = false;
  if (a.SwitchOnId > 0) System(state).SetSwitch(a.SwitchOnId, 1);
  if (a.SwitchOffId > 0) System(state).SetSwitch(a.SwitchOffId, 0);
  if (isActor) HandOverActorAction(unit);
  return true;
}

void TWukBattleScene::TickStates(TWukgUnitItem& unit) {
  if (!DbStatus) return;
  for (int32_t id = 1; id <= DbStatus->Count(); ++id) {
    if (!unit.HasState(id)) continue;
    const TWukStatusItem& s = DbStatus->ItemById(id);
    // The count must exceed MinTurns before recovery is rolled: with MinTurns 2, a count of 2 does
    // not roll and 3 does. A state that goes this way has no HP or SP effect on that turn.
    if (unit.StateTurns(id) > s.MinTurns && Random(100) < s.RecoveryChance) {
      // Asked before the removal, because afterwards the state can no longer be the top one and
      // the pose would not be restored.
      const bool top = unit.TopState() == id;
      unit.RemoveState(id);
      if (top && unit.IsActor()) static_cast<TWukgPlayerItem&>(unit).RestorePose();
      continue;
    }
    unit.SetStateTurns(id, unit.StateTurns(id) + 1);
    // A percentage of the maximum plus fixed points, worked out in 64 bits: MaxHp 500 with 10
    // percent and 5 points gives 55. Mode 0 takes the amount, mode 1 gives it, and other modes
    // leave HP alone.
    const int64_t hp = static_cast<int64_t>(unit.MaxHp()) * s.HpTurnPercent / 100 + s.HpTurnPoints;
    const auto hpAmount = static_cast<int32_t>(std::clamp<int64_t>(hp, INT32_MIN, INT32_MAX));
    if (s.HpEffectMode == 0) unit.DamageNonLethal(hpAmount);
    else if (s.HpEffectMode == 1) unit.Heal(hpAmount);
    const int64_t sp = static_cast<int64_t>(unit.MaxSp()) * s.SpTurnPercent / 100 + s.SpTurnPoints;
    const auto spAmount = static_cast<int32_t>(std::clamp<int64_t>(sp, INT32_MIN, INT32_MAX));
    if (s.SpEffectMode == 0) unit.LoseSp(spAmount);
    else if (s.SpEffectMode == 1) unit.GainSp(spAmount);
  }
}

// Makes sure a single-target action has someone living to act on. A replacement is written into
// the action itself, so later steps aim at it too. Actions on a whole side return true unchecked,
// and false means nobody on the targeted side is alive.
bool TWukBattleScene::RetargetIfDead(TWukgUnitItem& unit) {
  TGameState& state = State();
  TWukgUnitActItem& a = unit.Action;
  if (a.TargetKind == targetActor) {
    const TWukgPlayerItem* target = a.TargetIndex >= 0 ? PartyMember(state, a.TargetIndex) : nullptr;
    if (target && target->IsAlive()) return true;
    for (int32_t i = 0; i < PartyCount(); ++i)
      if (const TWukgPlayerItem* m = PartyMember(state, i); m && m->IsAlive()) {
        a.TargetIndex = i;
        return true;
      }
    return false;
  }
  if (a.TargetKind == targetEnemy) {
    const TWukgMonsterItem* target = a.TargetIndex >= 0 ? state.Troop->MonsterAt(a.TargetIndex) : nullptr;
    if (target && target->IsAlive()) return true;
    const int32_t first = state.Troop->FirstAlive();
    if (first < 0) return false;
    a.TargetIndex = first;
    return true;
  }
  return true;
}

// Dead battlers are not filtered out, so callers must test for that; for the whole troop only
// hidden enemies are skipped. An index that finds nobody gives an empty list.
std::vector<TWukgUnitItem*> TWukBattleScene::TargetsOf(const TWukgUnitItem& unit) const {
  TGameState& state = const_cast<TGameState&>(State());
  std::vector<TWukgUnitItem*> targets;
  const TWukgUnitActItem& a = unit.Action;
  switch (a.TargetKind) {
    case targetActor:
      if (TWukgPlayerItem* m = a.TargetIndex >= 0 ? PartyMember(state, a.TargetIndex) : nullptr)
        targets.push_back(m);
      break;
    case targetParty:
      for (int32_t i = 0; i < PartyCount(); ++i)
        if (TWukgPlayerItem* m = PartyMember(state, i)) targets.push_back(m);
      break;
    case targetEnemy:
      if (TWukgMonsterItem* e = a.TargetIndex >= 0 ? state.Troop->MonsterAt(a.TargetIndex) : nullptr)
        targets.push_back(e);
      break;
    case targetTroop:
      for (int32_t i = 0; i < state.Troop->Count(); ++i)
        if (TWukgMonsterItem* e = state.Troop->MonsterAt(i); e && e->Visible) targets.push_back(e);
      break;
    default:
      break;
  }
  return targets;
}

// ---------------------------------------------------------------------------
// Basic actions

void TWukBattleScene::ShowEnemyMessage(const TWukgUnitItem& unit, const std::string& text) {
  if (unit.IsActor()) return;
  ShowMessageFor(text, 10, 40);
}

void TWukBattleScene::BasicAction(TWukgUnitItem& unit) {
  switch (unit.Action.BasicKind) {
    case basicAttack:
      NormalAttack(unit);
      break;
    case basicDoubleAttack:
      ShowEnemyMessage(unit, "连续攻击");
      NormalAttack(unit);
      break;
    case basicDefend:
      // Defending lasts while the action stays basic/defend (ApplyHpDamage).
      if (unit.IsActor()) unit.Pose = 10;
      ShowEnemyMessage(unit, "防御");
      break;
    case basicObserve:
      ShowEnemyMessage(unit, "看见");
      break;
    case basicCharge:
      ShowEnemyMessage(unit, "蓄积能量");
      // Spent by this unit's next attack that connects, in ResolveHit.
      unit.Charged = true;
      break;
    case basicSelfDestruct:
      ShowEnemyMessage(unit, "自爆");
      SelfDestruct(unit);
      break;
    case basicEscape:
      if (!unit.IsActor()) {
        ShowEnemyMessage(unit, "逃跑");
        // Nowhere to run in a surround attack.
        if (BattleCondition == 3) {
          unit.Action.BasicKind = basicNothing;
          break;
        }
      }
      UnitEscape(unit);
      break;
    case basicNothing:
      unit.Pose = 17;
      break;
    case basicChangeRow:
      if (unit.IsActor()) {
        unit.Pose = 11;
        // Only the pending row is switched here. Row, which the hit rules read, is not touched by
        // this step.
        unit.PendingRow = unit.PendingRow == 0 ? 1 : 0;
      }
      break;
    default:
      break;
  }
}

// Prepares an actor's strike without dealing it: the pose, the way of moving and the point to move
// to. The equipment or skill picks the movement first, the target may then rule it out, and the
// approach point is worked out from what is left.
void TWukBattleScene::PrepareActorAttackPose(TWukgUnitItem& unit) {
  if (!unit.IsActor()) return;
  TGameState& state = State();
  auto& actor = static_cast<TWukgPlayerItem&>(unit);
  actor.Pose = 12;
  actor.PoseTimer = 0;
  // Acting again: an item's pose may have ended the action during the
  // item's message, before its skill steps out.
  actor.ActionPhase = 2;
  // Tells HandOverActorAction to leave the pose alone, since the sequence will end the action.
  sequenceStarted_ = true;
  // The trail starts with all its points at home, so no after-image appears at places from an
  // earlier move.
  actor.Trail.fill({actor.HomeX, actor.HomeY});
  const TWukgUnitActItem& a = actor.Action;
  const TWukSkillItem* skill = actor.ActingBy == 1 && DbSkill ? DbSkill->Find(a.SkillId) : nullptr;

  const TWukCBADataItem* entry = nullptr;
  if (actor.ActingBy == 1) {
    entry = actor.BattleDataOfSkill(a.SkillId);
  } else {
    // The item in slot 0 decides if there is one; slot 1 counts only when it holds a weapon, so a
    // shield does not set the movement. With neither, the actor fights bare-handed and stays in
    // place.
    const TWukItemItem* first = DbItem ? DbItem->Find(actor.Equipment(0)) : nullptr;
    const TWukItemItem* second = DbItem ? DbItem->Find(actor.Equipment(1)) : nullptr;
    if (first) entry = actor.BattleDataOf(first);
    else if (second && second->IsWeapon()) entry = actor.BattleDataOf(second);
    if (!first && !(second && second->IsWeapon())) {
      actor.ExtraStrikes = 1;
      actor.MovementKind = 0;
      actor.AfterImage = false;
    }
  }
  if (entry) {
    actor.MovementKind = entry->Movement;
    actor.AfterImage = entry->AfterImage != 0;
  }
  // Running up to the target is for one enemy only.
  if (actor.MovementKind > 2 && ((skill && skill->Scope != 0) || a.TargetKind != targetEnemy))
    actor.MovementKind = 0;

  const TWukgMonsterItem* enemy =
      a.TargetKind == targetEnemy && a.TargetIndex >= 0 ? state.Troop->MonsterAt(a.TargetIndex) : nullptr;
  if (enemy) {
    // The actor stops at the enemy's near edge, not its centre. With the enemy at x 100 and 48
    // wide, an actor whose home is 240 gets Facing 0 and ApproachX 124. Equal x keeps the old
    // facing.
    const int32_t half = enemy->Sprite.Width() / 2;
    if (actor.HomeX < enemy->X) actor.Facing = 1;
    else if (actor.HomeX > enemy->X) actor.Facing = 0;
    actor.ApproachX = actor.Facing == 1 ? enemy->X - half : enemy->X + half;
  }
  // Kinds 1 and 2 replace the point found above with a short step of 24 pixels from home: from 240
  // with Facing 0, to 216.
  if (actor.MovementKind == 1 || actor.MovementKind == 2) {
    actor.ApproachX = actor.Facing == 1 ? actor.HomeX + 24 : actor.HomeX - 24;
    actor.ApproachY = actor.HomeY;
  } else if (actor.MovementKind == 3 && enemy) {
    actor.ApproachY = enemy->Y;
  }
}

void TWukBattleScene::NormalAttack(TWukgUnitItem& unit) {
  if (!RetargetIfDead(unit)) return;
  if (unit.IsActor()) {
    // The actor's action sequence deals the hits (HandAttackTarget).
    PrepareActorAttackPose(unit);
    return;
  }
  const TWukgUnitActItem& a = unit.Action;
  // The animation's target: an index for one member, -1 for the whole party, -2 when the attack is
  // not aimed at the party.
  const int32_t aim = a.TargetKind == targetActor ? a.TargetIndex : a.TargetKind == targetParty ? -1 : -2;
  StartSideAnimation(true, 1, unit.AnimationMirror(false), aim);
  // References instead of pointers, because AttackTarget may wait and run battle frames in which a
  // battler can go. Each one is looked up again before its hit, and missing ones are skipped.
  const TBattlerRef self = RefOf(unit);
  std::vector<TBattlerRef> targets;
  for (TWukgUnitItem* t : TargetsOf(unit)) targets.push_back(RefOf(*t));
  for (const TBattlerRef& ref : targets) {
    TWukgUnitItem* u = Resolve(self);
    TWukgUnitItem* t = Resolve(ref);
    if (u && t) AttackTarget(*u, *t);
  }
}

void TWukBattleScene::AttackTarget(TWukgUnitItem& unit, TWukgUnitItem& target) {
  if (target.IsAlive()) AttackHit(unit, target);
  // The trait and the double attack do not add up: either gives one second strike, both together
  // still one. A target felled by the first strike ends it here.
  if (!(unit.AttackTwice() || unit.Action.BasicKind == basicDoubleAttack) || !target.IsAlive() ||
      unit.Action.Kind == actNone)
    return;
  const TBattlerRef self = RefOf(unit);
  const TBattlerRef other = RefOf(target);
  // Lets the first strike's animation finish before the second starts. Frames run meanwhile, so
  // both battlers and the action are fetched anew.
  WaitForAnimation(true);
  TWukgUnitItem* u = Resolve(self);
  TWukgUnitItem* t = Resolve(other);
  if (!u || !t) return;
  const TWukgUnitActItem& a = u->Action;
  const int32_t aim = a.TargetKind == targetActor ? a.TargetIndex : a.TargetKind == targetParty ? -1 : -2;
  StartSideAnimation(true, 1, u->AnimationMirror(false), aim);
  AttackHit(*u, *t);
}

// Retargeting changes only the action's index. The hit still goes to the target passed in, so if
// that one is dead, this call strikes nobody.
void TWukBattleScene::HandAttackTarget(TWukgUnitItem& unit, TWukgUnitItem& target) {
  if (RetargetIfDead(unit) && target.IsAlive()) HandAttackHit(unit, target);
}

void TWukBattleScene::AttackHit(TWukgUnitItem& unit, TWukgUnitItem& target) {
  ResolveHit(unit, target, false);
}

void TWukBattleScene::HandAttackHit(TWukgUnitItem& unit, TWukgUnitItem& target) {
  ResolveHit(unit, target, true);
}

// Settles one strike in order: certain evasion, the miss roll, critical, damage with its spread,
// then the weapon's states. Either kind of miss returns before anything is spent or dealt.
void TWukBattleScene::ResolveHit(TWukgUnitItem& unit, TWukgUnitItem& target, bool hand) {
  if (!hand) {
    MessageLine = 1;
    ClearMessageLines();
  }
  if (target.EvadesPhysical()) {
    Miss(target);
    return;
  }
  // With a hit rate of 90 and a state rate of 100 the miss chance is 10. A target with agility 150
  // against 100 scales it by 1.25 to 12.5, which the roll below compares as 1250 in 10000.
  double missChance = 100.0 - unit.HitRate() * unit.StateHitRate() / 100;
  if (!unit.IgnoreEvasion()) {
    const double attacker = std::max(unit.Agility(), 1);
    missChance *= (target.Agility() / attacker - 1) * 0.5 + 1;
    if (target.RaiseEvasion()) missChance += 25;
    // A weapon's strike takes the row bonus on any target; an enemy stands
    // in the front row.
    if (target.IsActor() || hand) {
      const bool back = target.IsActor() && target.Row == 1;
      // Conditions 0 and 1 favour the back row, condition 2 the front row, and condition 3 both.
      // An enemy counts as front, so a weapon's strike on it meets the extra 25 only under
      // conditions 2 and 3.
      const bool exposed = ((BattleCondition == 0 || BattleCondition == 1) && back) ||
                           (BattleCondition == 2 && !back) || BattleCondition == 3;
      if (exposed) missChance += 25;
    }
  }
  // Comes after all the bonuses so that it overrides them: a target unable to act cannot be missed
  // by this roll. EvadesPhysical was tested earlier and still wins.
  if (!target.CanAct()) missChance = 0;
  if (Random(10000) < missChance * 100) {
    Miss(target);
    return;
  }
  double critical = unit.CriticalRate();
  if (target.PreventCritical() || target.IsSameSide(unit)) critical = 0;
  const bool isCritical = Random(10000) < critical * 100;
  if (isCritical && State().Screen) State().Screen->StartFlash(28, 28, 28, 20, 8, 0);
  int64_t damage = hand && unit.IsActor() ? static_cast<TWukgPlayerItem&>(unit).HandAttackDamage(target)
                                          : unit.AttackDamage(target);
  // A critical takes the place of the charge instead of multiplying with it: 50 becomes 150, not
  // 300. The charge is used up either way, but a miss returns earlier and keeps it.
  if (isCritical) damage *= 3;
  else if (unit.Charged) damage *= 2;
  unit.Charged = false;
  if (damage >= 1) {
    // Spreads the damage by about a fifth each way: 100 gives l = 40, so 0 to 40 is added and 20
    // taken off, for 80 to 120. Damage of 1 gives 1 or 2.
    const int64_t l = std::max<int64_t>(1, damage * 4 / 10);
    damage += Random(static_cast<int32_t>(std::min<int64_t>(l + 1, INT32_MAX))) - l / 2;
  }
  ApplyHpDamage(target, static_cast<int32_t>(std::clamp<int64_t>(damage, INT32_MIN, INT32_MAX)), 100, 10,
                128);

  // The states of the weapon in the striking hand.
  if (!unit.IsActor() || target.Hp <= 0 || !DbStatus || !DbItem) return;
  auto& actor = static_cast<TWukgPlayerItem&>(unit);
  const TWukItemItem* weapon = DbItem->Find(actor.Equipment(actor.CurrentHand));
  if (!weapon || !weapon->IsWeapon()) return;
  const TBattlerRef other = RefOf(target);
  for (int32_t id = 1; id <= DbStatus->Count(); ++id) {
    TWukgUnitItem* t = Resolve(other);
    if (!t) return;
    // A chance of zero or less rules the state out in both modes. When inflicting, c is also the
    // chance used; when curing, the weapon's own StateChance is.
    const int32_t c = hand ? actor.HandWeaponStateChance(id) : actor.WeaponStateChance(id);
    if (c <= 0) continue;
    // A state is inflicted only on a target without it and cured only on one that has it.
    if (weapon->StateMode == 0 && !t->HasState(id)) AddState(*t, id, c);
    else if (weapon->StateMode != 0 && t->HasState(id)) RemoveState(*t, id, weapon->StateChance);
  }
}

void TWukBattleScene::SelfDestruct(TWukgUnitItem& unit) {
  TGameState& state = State();
  // Hidden before the damage is dealt, so that TargetsOf no longer lists it among the troop.
  unit.Visible = false;
  System(state).PlaySound(System(state).EnemyDeathSound());
  if (!unit.IsActor()) static_cast<TWukgMonsterItem&>(unit).StartVanish();
  for (int32_t i = 0; i < PartyCount(); ++i) {
    TWukgPlayerItem* m = PartyMember(state, i);
    if (!m || !m->IsAlive()) continue;
    MessageLine = 1;
    ClearMessageLines();
    // No miss or critical roll here: each living member is hit. Attack 120 against defence 80
    // gives 80, and the spread makes that 64 to 96. The floor of 0 keeps strong defence from
    // turning the blast into healing.
    int64_t damage = std::max(0, unit.Attack() - m->Defense() / 2);
    if (damage >= 1) {
      const int64_t l = std::max<int64_t>(1, damage * 4 / 10);
      damage += Random(static_cast<int32_t>(std::min<int64_t>(l + 1, INT32_MAX))) - l / 2;
    }
    ApplyHpDamage(*m, static_cast<int32_t>(std::min<int64_t>(damage, INT32_MAX)), 100, 10, 128);
  }
}

void TWukBattleScene::UnitEscape(TWukgUnitItem& unit) {
  TGameState& state = State();
  if (!unit.IsActor()) {
    System(state).PlaySound(System(state).EscapeSound());
    unit.Visible = false;
    static_cast<TWukgMonsterItem&>(unit).StartFadeOut();
    return;
  }
  // A failed escape becomes "nothing" with pose 15, one of the poses HandOverActorAction leaves to
  // run.
  if (!TryEscape()) {
    unit.Action.BasicKind = basicNothing;
    unit.Pose = 15;
  }
}

void TWukBattleScene::Transform(TWukgUnitItem& unit) {
  ClearMessageLines();
  // Only an enemy can change form; for an actor the action just clears the message lines.
  if (!unit.IsActor()) static_cast<TWukgMonsterItem&>(unit).Transform(unit.Action.TransformId);
}

// ---------------------------------------------------------------------------
// Battle animations

void TWukBattleScene::StartSideAnimation(bool partySide, int32_t animationId, int32_t mirror,
                                         int32_t target) {
  TGameState& state = State();
  if (!partySide) {
    if (state.Troop) state.Troop->StartAnimation(animationId, mirror, target);
    return;
  }
  // The party's player has no idle animation: it starts only real ones.
  if (animationId > 0 && state.Actors) state.Actors->StartAnimation(animationId, mirror, target);
}

void TWukBattleScene::WaitForAnimation(bool partySide) {
  // Runs whole battle frames until that side's animation ends. Battlers may change meanwhile, so
  // callers should hold a TBattlerRef across this call, not a pointer.
  while (partySide ? PartyAnimationPlaying() : TroopAnimationPlaying()) {
    StepFrame();
    WaitFrame();
  }
}

// ---------------------------------------------------------------------------
// The actor's part once its action has started

void TWukBattleScene::HandOverActorAction(TWukgUnitItem& unit) {
  // Stepped out (it may be further on by now, after a message): the action
  // sequence carries the action out, runs the after-action events when it
  // ends and ends the action.
  if (sequenceStarted_) return;
  // The listed poses are kept as they are. Defending sets 10, a row change 11, a failed escape 15
  // and doing nothing 17; 8 is the pose of an actor just hurt.
  switch (unit.Pose) {
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 15:
    case 16:
    case 17:
      break;
    default:
      // An action with no pose of its own (observing, charging) is done at
      // once; otherwise the actor would act for ever and hold every other
      // battler back.
      unit.Pose = 15;
      break;
  }
  // No after-action events here: an actor's action runs them only when its
  // sequence ends, or when a switch skill or a switch item turns its switch
  // on. Defending, medicine, a row change, a failed escape or nothing runs
  // none, so a page watching the battle waits for the next action that does.
}

// ---------------------------------------------------------------------------
// HP

bool TWukBattleScene::ApplyHpDamage(TWukgUnitItem& target, int32_t damage, int32_t chance,
                                    int32_t releaseTenths, int32_t popupTime) {
  TGameState& state = State();
  // The return value reports only this roll: true means the damage was applied, even if it came to
  // 0.
  if (Random(100) >= chance) return false;
  ClearMessageLines();
  // Depends on the action the target holds at this moment, so the guard ends once another action
  // replaces it. Halves are rounded toward zero: 101 becomes 50, and 25 with strong defence.
  if (target.Action.Kind == actBasic && target.Action.BasicKind == basicDefend) {
    damage /= 2;
    if (target.StrongDefense()) damage /= 2;
  }
  damage = std::min(9999, damage);
  if (!target.IsActor()) {
    System(state).PlaySound(System(state).EnemyDamageSound());
    static_cast<TWukgMonsterItem&>(target).StartBlink(20);
  } else if (damage > 0) {
    target.PoseTimer = 0;
    // Saved before pose 8 overwrites it. A hit that does no damage leaves an actor's pose alone.
    target.RememberedPose = target.Pose;
    target.Pose = 8;
    System(state).PlaySound(System(state).ActorDamageSound());
  } else {
    System(state).PlaySound(System(state).ActorDamageSound());
  }
  target.Damage(damage, true);
  target.PopupTimer = popupTime;
  if (damage < 0) HealHp(target, -damage, chance);
  if (target.Hp == 0) UnitDied(target);
  // Tenths: 10 always lets the states be tested, 0 never does, and 3 does so in three hits of ten.
  // A target that has just died is left out.
  if (target.Hp > 0 && Random(10) < releaseTenths) ReleaseStatesByDamage(target);
  return true;
}

bool TWukBattleScene::HealHp(TWukgUnitItem& target, int32_t amount, int32_t chance) {
  if (Random(100) >= chance) return false;
  ClearMessageLines();
  amount = std::min(9999, amount);
  // Healing does not raise the dead, and a zero amount counts as no effect, so the caller gets
  // false for both, as for a failed roll.
  if (target.Hp == 0 || amount == 0) return false;
  target.Heal(amount);
  return true;
}

void TWukBattleScene::UnitDied(TWukgUnitItem& target) {
  // Fallen actors need nothing here; the death sound and the fade are for enemies.
  if (target.IsActor()) return;
  TGameState& state = State();
  System(state).PlaySound(System(state).EnemyDeathSound());
  static_cast<TWukgMonsterItem&>(target).StartFadeOut();
}

void TWukBattleScene::ReleaseStatesByDamage(TWukgUnitItem& target) {
  if (!DbStatus) return;
  for (int32_t id = 1; id <= DbStatus->Count(); ++id)
    if (target.HasState(id) && Random(100) < DbStatus->ItemById(id).DamageRecoveryChance)
      target.RemoveState(id);
}

void TWukBattleScene::Miss(TWukgUnitItem& target) {
  ClearMessageLines();
  TGameState& state = State();
  System(state).PlaySound(System(state).EvasionSound());
  // The text appears over the target that evaded, not the attacker; without a vocabulary it is
  // empty.
  target.ShowPopupText(DbVocabulary ? DbVocabulary->Miss : std::string());
}
