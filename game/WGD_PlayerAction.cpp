// The actor's action sequence, run frame by frame from its battle sprite:
// stepping or jumping out, the strikes of one hand or both with their
// projectiles, the skill's repetitions, walking back, and the calls into the
// battle scene at the moments a hit or a skill takes effect.
//
// Every call into the battle scene may run battle events, which run battle
// frames (and this actor's update) of their own: the pose is set before the
// call, and the party and the troop are looked up again after it.
#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Player.h"
#include "media/DelphiMath.h"
#include "media/NimbalBoard.h"

namespace {

// home + (to - home) * t div 25, and the jump's lift.
int32_t Between(int32_t From, int32_t To, int32_t T) {
  // The product is taken in 64 bits and divided last, so the offset is cut toward zero: from 100
  // to 40 at T 10 it is -600 / 25 = -24, which gives 76.
  return static_cast<int32_t>(From + (int64_t{To} - From) * T / 25);
}

int32_t JumpLift(int32_t T) {
  // T from 0 to 25 becomes an angle from 0 to 128, which fits the byte; T 10 gives 1280 / 25 = 51.
  return static_cast<int32_t>(delphi::Trunc(SinOf(static_cast<uint8_t>(T * 128 / 25)) * 16));
}

// The party is only read here, although PartyMember needs a state without const. A missing troop
// counts as nobody alive.
bool AnyoneAlive(const TGameState& State, bool Party) {
  if (Party) {
    for (int32_t k = 0; k < PartySize(State); ++k)
      if (const TWukgPlayerItem* a = PartyMember(const_cast<TGameState&>(State), k); a && a->IsAlive())
        return true;
    return false;
  }
  return State.Troop && State.Troop->AliveCount() > 0;
}

}  // namespace

// Pose is the state: 12 steps out, 1 and 2 strike with a hand, 5 performs a skill, 4 and 13 step
// back, and 15 ends the sequence. A call does one frame's work, and a helper that returns true
// moves the state on.
void TWukgPlayerItem::RunPoseMachine() {
  const int32_t kind = MovementKind;
  switch (Pose) {
    case 12:
      // Kind 0 skips StepOut altogether, so the actor strikes from its place in the same frame.
      if (kind == 0 || StepOut()) StartStrike();
      break;
    case 1:
      if (!StrikeLoop()) break;
      if (SecondAttackAnimation() > 0) FollowWithSecondHand();
      else EndSequence(kind == 0 ? 15 : 13);
      break;
    case 2:
      if (StrikeLoop()) EndSequence(kind == 0 ? 15 : 13);
      break;
    case 5:
      // Kind 0 has no way back to walk and goes straight to 15; kind 3 returns in pose 13, the
      // others in pose 4.
      if (StrikeLoop()) EndSequence(kind == 0 ? 15 : kind == 3 ? 13 : 4);
      break;
    case 4:
    case 13:
      if (kind != 0 && StepBack()) Pose = 15;
      break;
    default:
      break;
  }
}

void TWukgPlayerItem::StartStrike() {
  PoseTimer = 0;
  PoseAnimationCounter = 0;
  StrikesApplied = StrikesDone = 0;
  if (ActingBy == 1) {
    Pose = 5;
    return;
  }
  // This fails when hand 0 has no weapon while slot 1 holds an item. The attack then runs in pose
  // 2 with hand 1, after which no further hand follows.
  if (SelectHand(0)) {
    Pose = 1;
  } else {
    SelectHand(1);
    Pose = 2;
  }
  // SelectHand must come first, as it sets Ranged. A ranged hand's animation waits for the
  // projectile in StrikeLoop.
  if (!Ranged) StartActionAnimation(AttackAnimation());
}

void TWukgPlayerItem::FollowWithSecondHand() {
  Pose = 2;
  PoseTimer = 0;
  PoseAnimationCounter = 0;
  // StrikeLoop compares these counters with a plan made for the current hand, so counts left from
  // the first hand would cut the second one short.
  StrikesApplied = StrikesDone = 0;
  SelectHand(1);
  if (!Ranged) StartActionAnimation(SecondAttackAnimation());
}

void TWukgPlayerItem::EndSequence(uint8_t NextPose) {
  Pose = NextPose;
  // StepBack moves the actor once the timer is above 25, so the way back starts from here.
  if (NextPose != 15) PoseTimer = 25;
  if (TBattleSceneLink* battle = state_.Links.Battle) battle->RunBattleEvents(this, 2);
}

bool TWukgPlayerItem::StepOut() {
  const int32_t t = PoseTimer;
  if (t < 25) {
    X = Between(HomeX, ApproachX, t);
    Y = Between(HomeY, ApproachY, t);
    if (MovementKind == 2) Y -= JumpLift(t);
    return false;
  }
  // Frame 25 holds the last position and frame 26 sets the exact one: from 0 to 100, X is 96 at
  // frame 24 and 100 at frame 26, with the jump's lift gone.
  if (t < 26) return false;
  X = ApproachX;
  Y = ApproachY;
  PoseTimer = 0;
  PoseAnimationCounter = 0;
  return true;
}

bool TWukgPlayerItem::StepBack() {
  const int32_t t = PoseTimer;
  // The timer runs from 25: 26 gives s = 24, 50 gives s = 0, and from 51 the actor stands at home.
  if (t > 50) {
    X = HomeX;
    Y = HomeY;
    return true;
  }
  if (t > 25) {
    // The way out run backwards, the jump's arc with it.
    const int32_t s = 50 - t;
    X = Between(HomeX, ApproachX, s);
    Y = Between(HomeY, ApproachY, s);
    if (MovementKind == 2) Y -= JumpLift(s);
  }
  return false;
}

bool TWukgPlayerItem::SelectHand(int32_t Hand) {
  // Everything the weapon may set is cleared first, so a bare hand does not inherit the range or
  // extra strikes of the hand before it. HandWeapon and the costs and bonuses built on it follow
  // CurrentHand.
  CurrentHand = Hand;
  ExtraStrikes = 0;
  Arc = false;
  ProjectileTargetMode = 0;
  Ranged = false;
  ProjectileSpeed = 0;
  ProjectileFrames = 40;
  const TWukItemItem* weapon = WeaponInSlot(Hand);
  // A bare hand 0 is still accepted when slot 1 is empty too, which is the unarmed attack; hand 1
  // is accepted even without a weapon.
  if (!weapon) return Hand != 0 || SlotItem(1) == nullptr;
  // The weapon decides between one enemy and the whole troop. An attack aimed at the party's side
  // keeps its target.
  if (Action.TargetKind == targetEnemy || Action.TargetKind == targetTroop)
    Action.TargetKind = weapon->AttackAll != 0 ? targetTroop : targetEnemy;
  if (const TWukCBADataItem* data = BattleDataOf(weapon)) {
    Ranged = data->Ranged != 0;
    ProjectileSpeed = data->ProjectileSpeed;
    ExtraStrikes = data->ExtraStrikes;
    ProjectileFrames = data->ProjectileFlightFrames();
  }
  Arc = weapon->ProjectileArc != 0;
  ProjectileTargetMode = weapon->ProjectileTargetMode;
  // Modes 1 and 2 fly at the whole troop, so a weapon that strikes one enemy falls back to the
  // single projectile of mode 0.
  if ((ProjectileTargetMode == 1 || ProjectileTargetMode == 2) && weapon->AttackAll == 0)
    ProjectileTargetMode = 0;
  return true;
}

int32_t TWukgPlayerItem::AttackAnimation() const {
  if (const TWukItemItem* item = SlotItem(0)) return item->AnimationId;
  if (TwoWeapons != 0)
    if (const TWukItemItem* item = SlotItem(1)) return item->AnimationId;
  return Db().UnarmedAnimation;
}

int32_t TWukgPlayerItem::SecondAttackAnimation() const {
  // A result of 0 tells RunPoseMachine that no second hand follows; both slots must be filled.
  if (TwoWeapons == 0 || !SlotItem(0)) return 0;
  const TWukItemItem* item = SlotItem(1);
  return item ? item->AnimationId : 0;
}

int32_t TWukgPlayerItem::HandAttackAnimation() const {
  // With a weapon in slot 1 alone, the second animation is 0 and AttackAnimation finds that weapon
  // through its own fallback.
  if (CurrentHand == 1 && SecondAttackAnimation() > 0) return SecondAttackAnimation();
  return AttackAnimation();
}

void TWukgPlayerItem::StartActionAnimation(int32_t AnimationId) {
  if (AnimationId <= 0) return;
  const int32_t mirror = AnimationMirror(true);
  TWukgPlayer* party = state_.Actors.get();
  TWukgMonster* troop = state_.Troop.get();
  switch (Action.TargetKind) {
    case targetActor:
      if (party) party->StartAnimation(AnimationId, mirror, Action.TargetIndex);
      break;
    case targetParty:
      if (party) party->StartAnimation(AnimationId, mirror, -1);
      break;
    case targetEnemy:
      if (troop) troop->StartAnimation(AnimationId, mirror, Action.TargetIndex);
      break;
    case targetTroop:
      if (troop) troop->StartAnimation(AnimationId, mirror, -1);
      break;
    default:
      if (party) party->StartAnimation(AnimationId, mirror, -2);
      break;
  }
}

void TWukgPlayerItem::ProjectilePosition(int32_t Index, int32_t TargetX, int32_t TargetY) {
  if (Index < 0) return;
  // Positions are indexed like the troop in mode 2, so the list grows on demand and does not
  // shrink here.
  if (static_cast<size_t>(Index) >= ProjectilePositions.size())
    ProjectilePositions.resize(static_cast<size_t>(Index) + 1, TPoint{0, 0});
  // A flight of 0 frames or fewer counts as 1, which avoids dividing by zero.
  const int64_t t = PoseTimer, f = std::max(1, ProjectileFrames);
  const int32_t x0 = X, y0 = Y;
  TPoint& at = ProjectilePositions[static_cast<size_t>(Index)];
  // A straight flight from X 10 to 130 at frame 10 of 40 is at 10 + 120 * 10 / 40 = 40.
  if (!Arc) {
    at.X = static_cast<int32_t>(x0 + (int64_t{TargetX} - x0) * t / f);
    at.Y = static_cast<int32_t>(y0 + (int64_t{TargetY} - y0) * t / f);
    return;
  }
  const double dx = static_cast<double>(TargetX) - x0, dy = static_cast<double>(TargetY) - y0;
  const double r = std::sqrt(dx * dx + dy * dy) / 2;
  // The angle is wrapped into 0 to 255, also for a negative timer; frame 20 of 40 gives 5100 / 40
  // = 127.
  const auto a = static_cast<uint8_t>(((t * 255 / f) % 256 + 256) % 256);
  const int32_t cx = static_cast<int32_t>((int64_t{x0} + TargetX) / 2);
  const int32_t cy = static_cast<int32_t>((int64_t{y0} + TargetY) / 2);
  const auto across = static_cast<int32_t>(delphi::Trunc(CosOf(a) * r));
  // The sign puts the start of the arc on the actor's side, whether the target lies to the left or
  // the right.
  at.X = TargetX < x0 ? cx + across : cx - across;
  at.Y = cy - static_cast<int32_t>(delphi::Trunc(r * SinOf(a) * 0.5));
}

bool TWukgPlayerItem::ProjectileStep() {
  // With 40 frames the projectile moves at timer 0 to 39 and has arrived from 40 on.
  if (PoseTimer > ProjectileFrames - 1) return true;
  const TWukgMonster* troop = state_.Troop.get();
  if (!troop) return false;
  switch (ProjectileTargetMode) {
    // One projectile heads for the mean position of the visible enemies: X 100, 200 and 240 give
    // 180. With none visible it stays where it was.
    case 1: {
      int64_t sx = 0, sy = 0, n = 0;
      for (int32_t k = 0; k < troop->Count(); ++k)
        if (const TWukgMonsterItem* e = troop->MonsterAt(k); e && e->Visible) sx += e->X, sy += e->Y, ++n;
      if (n > 0) ProjectilePosition(0, static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n));
      break;
    }
    case 2:
      for (int32_t k = 0; k < troop->Count(); ++k)
        if (const TWukgMonsterItem* e = troop->MonsterAt(k)) ProjectilePosition(k, e->X, e->Y);
      break;
    default:
      if (Action.TargetIndex >= 0)
        if (const TWukgMonsterItem* e = troop->MonsterAt(Action.TargetIndex))
          ProjectilePosition(0, e->X, e->Y);
      break;
  }
  return false;
}

// Runs one frame of the current strike and returns true when the sequence may move on.
// StrikesApplied rises when the strike takes effect and StrikesDone when it has played out, so a
// lead of one means a strike that is still finishing.
bool TWukgPlayerItem::StrikeLoop() {
  TBattleSceneLink* battle = state_.Links.Battle;
  if (Action.TargetKind == targetActor && !AnyoneAlive(state_, true)) return true;
  if (Action.TargetKind == targetEnemy && !AnyoneAlive(state_, false)) return true;

  const bool skill = ActingBy == 1;
  int32_t m = 1;
  if (ComboCommand > 0 && LastBattleCommand == ComboCommand && DbBattle)
    if (const TWukBattleCMDItem* command = DbBattle->Commands.Find(ComboCommand);
        command && command->Kind < 3)
      m = ComboCount;
  // A combo of 3 with 1 extra strike and a weapon that attacks twice plans 3 * 2 * 2 = 12 strikes.
  // A skill multiplies by ExtraStrikes as it stands, without the added one.
  int64_t plan =
      skill ? int64_t{m} * ExtraStrikes : int64_t{m} * (int64_t{ExtraStrikes} + 1) * (AttackTwice() ? 2 : 1);
  // The timer returns to 0 after a repetition, so passing 2 starts the animation once for each.
  if (skill && StrikesApplied < plan && PoseTimer == 2 && battle) battle->StartSkillAnimation(*this);

  bool arrived = true;
  if (Ranged) {
    const bool allies = AttacksAlliesAtRandom();
    if (ProjectileTargetMode == 3) {
      const int32_t size = allies ? PartySize(state_) : (state_.Troop ? state_.Troop->Count() : 0);
      plan *= size;
    }
    PlannedStrikes = static_cast<int32_t>(std::clamp<int64_t>(plan, INT32_MIN, INT32_MAX));
    // A ranged hand ends here, and so does a mode 3 attack on an empty side, whose plan is 0.
    if (StrikesDone >= plan && PoseTimer < 3) return true;
    if (ProjectileTargetMode == 3 && PoseTimer < 3 && StrikesApplied <= StrikesDone) {
      // Every member of the side in turn; a fallen one is passed over, and
      // counts as a strike.
      const int32_t size = allies ? PartySize(state_) : (state_.Troop ? state_.Troop->Count() : 0);
      // With 3 members and 4 strikes done the index is 1, the second member in the second round.
      const int32_t index = size > 0 ? StrikesDone % size : 0;
      const TWukgUnitItem* target = allies ? static_cast<const TWukgUnitItem*>(PartyMember(state_, index))
                                           : (state_.Troop ? state_.Troop->MonsterAt(index) : nullptr);
      // The projectile, the animation and the hit below all read their target from Action.
      Action.TargetKind = allies ? targetActor : targetEnemy;
      Action.TargetIndex = index;
      if (!target || !target->IsAlive()) {
        ++StrikesApplied;
        ++StrikesDone;
        PoseTimer = 0;
        return false;
      }
    }
    if (!allies) arrived = ProjectileStep();
    // The target's animation starts on arrival, or halfway through an arc: at timer 40 or 20 for
    // 40 frames.
    if (PoseTimer == (Arc ? ProjectileFrames / 2 : ProjectileFrames))
      StartActionAnimation(HandAttackAnimation());
  } else {
    PlannedStrikes = static_cast<int32_t>(std::clamp<int64_t>(plan, INT32_MIN, INT32_MAX));
  }

  if (StrikesApplied <= StrikesDone && PoseTimer > 59 && !AnyBattleAnimationPlaying() && arrived) {
    if (!skill) {
      // Counted before the hits, because events they run can update this actor again and would
      // otherwise apply the same strike twice.
      ++StrikesApplied;
      int32_t cost = WeaponSpCost();
      // Half of an odd cost is rounded up, so 5 becomes 3. The cost is paid once a strike, however
      // many targets it hits.
      if (HalfSpCost()) cost = (cost + 1) / 2;
      if (cost > 0) LoseSp(cost);
      if (battle) {
        const uint8_t kind = Action.TargetKind;
        if (kind == targetActor) {
          if (TWukgPlayerItem* target = PartyMember(state_, Action.TargetIndex))
            battle->HandAttackTarget(*this, *target);
        } else if (kind == targetEnemy) {
          if (TWukgMonsterItem* target = state_.Troop ? state_.Troop->MonsterAt(Action.TargetIndex) : nullptr)
            battle->HandAttackTarget(*this, *target);
        } else if (kind == targetParty) {
          for (int32_t k = 0; k < PartySize(state_); ++k)
            if (TWukgPlayerItem* target = PartyMember(state_, k)) battle->HandAttackTarget(*this, *target);
        } else if (kind == targetTroop) {
          for (int32_t k = 0; state_.Troop && k < state_.Troop->Count(); ++k)
            if (TWukgMonsterItem* target = state_.Troop->MonsterAt(k))
              battle->HandAttackTarget(*this, *target);
        }
      }
      if (IsIncapacitated()) return true;
      if (battle) battle->RetargetIfDead(*this);
    } else if (!(battle && battle->StartSkillReflection(*this))) {
      // While a reflection is being started the count stays put, so a later frame comes back here
      // and applies the skill then.
      ++StrikesApplied;
      RememberedPose = 5;
      // A skill performed by an item costs nothing.
      if (!ItemSkill && Action.Kind != actItem && DbSkill)
        if (const TWukSkillItem* s = DbSkill->Find(Action.SkillId)) LoseSp(SkillSpCost(*s));
      if (battle) battle->FinishSkill(*this);
      if (IsIncapacitated()) return true;
    }
  }

  const bool troopIdle = !(state_.Troop && state_.Troop->AnimationRunning);
  // Of 3 repetitions, the first two do not wait for the pose's animation to reach its last frame;
  // the last one does.
  const bool earlierRepetition = skill && plan > 1 && StrikesDone + 1 < plan;
  const bool poseReady = !PoseIsAnimation() || PoseAnimationAtLastFrame() || earlierRepetition;
  if (StrikesApplied > StrikesDone && PoseTimer > 59 && troopIdle && arrived && poseReady) {
    ++StrikesDone;
    PoseTimer = 0;
    // A skill keeps its counter, so its pose animation runs on across repetitions instead of
    // starting over.
    if (!skill) PoseAnimationCounter = 0;
    if (StrikesDone >= plan) {
      if (skill) RememberedPose = 15;
      // A ranged hand ends at the next frame, once its timer has started
      // again.
      return !Ranged;
    }
    if (!skill && !Ranged) StartActionAnimation(HandAttackAnimation());
  }
  return false;
}
