// Actors: the automatic battle. Every learnt skill and the normal attack are
// scored by the share of a target's HP they would take or restore, with
// small random tie-breakers, and the best is chosen with its target.
//
// The target of the winner is chosen by scores computed afresh, so their
// random parts are drawn again and may pick another target than the one
// that gave the winning score.
#include <algorithm>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Player.h"
#include "media/GameRandom.h"

namespace {

// What a skill costs as a share of the user's maximum SP (HalfSpCost is not
// considered here).
double SpShare(const TWukSkillItem& Skill, int32_t MaxSp) {
  if (MaxSp <= 0) return 0.0;
  if (Skill.CostIsPercent != 0) return static_cast<double>(int64_t{MaxSp} * Skill.CostPercent / 100) / MaxSp;
  return static_cast<double>(Skill.Cost) / MaxSp;
}

bool IsFirstLivingEnemy(const TGameState& State, const TWukgUnitItem& Target) {
  if (!Target.IsEnemy() || !State.Troop) return false;
  const int32_t first = State.Troop->FirstAlive();
  return first >= 0 && State.Troop->MonsterAt(first) == &Target;
}

}  // namespace

double TWukgPlayerItem::SkillTargetScore(int32_t SkillId, const TWukgUnitItem& Target) const {
  const TWukSkillItem& skill = DbSkill->ItemById(SkillId);
  const int32_t maxSp = MaxSp();
  const double share = SpShare(skill, maxSp);
  if (skill.Scope <= 1) {
    if (!Target.IsAlive() || skill.AffectsHp == 0) return 0.0;
    const int32_t d = std::min(SkillEffect(SkillId, Target), Target.Hp);
    // A skill that would finish the target.
    double r = d == Target.Hp ? 1.5 : static_cast<double>(d) / Target.Hp;
    if (maxSp > 0) r = std::max(r - share * 0.25, 0.0);
    if (IsFirstLivingEnemy(state_, Target)) r = r * 1.5 + 0.5;
    return r;
  }
  if (Target.Hp > 0) {
    const int32_t maxHp = Target.MaxHp();
    // A target without maximum HP has nothing to restore.
    if (skill.AffectsHp == 0 || maxHp <= 0) return 0.0;
    const int32_t d = std::min(SkillEffect(SkillId, Target), maxHp - Target.Hp);
    double r = static_cast<double>(d) / maxHp;
    if (maxSp > 0) r = std::max(r - share * 0.125, 0.0);
    return r;
  }
  // A skill that revives.
  if (skill.StateFlag(kDeathState) != 0) return skill.BasePower / 1000.0 + 1.0;
  return 0.0;
}

double TWukgPlayerItem::SkillScore(int32_t SkillId) const {
  if (!CanUseSkill(SkillId)) return 0.0;
  const TWukSkillItem& skill = DbSkill->ItemById(SkillId);
  if (!skill.IsNormalKind()) return 0.0;
  double score = 0.0;
  const int32_t troop = state_.Troop ? state_.Troop->Size() : 0;
  const int32_t party = PartySize(state_);
  switch (skill.Scope) {
    case 0:
      for (int32_t i = 0; i < troop; ++i)
        score = std::max(score, SkillTargetScore(SkillId, *state_.Troop->MonsterAt(i)));
      break;
    case 1:
      for (int32_t i = 0; i < troop; ++i) score += SkillTargetScore(SkillId, *state_.Troop->MonsterAt(i));
      break;
    case 2:
      score = SkillTargetScore(SkillId, *this);
      break;
    case 3:
      for (int32_t i = 0; i < party; ++i)
        if (const TWukgPlayerItem* a = PartyMember(state_, i))
          score = std::max(score, SkillTargetScore(SkillId, *a));
      break;
    case 4:
      for (int32_t i = 0; i < party; ++i)
        if (const TWukgPlayerItem* a = PartyMember(state_, i)) score += SkillTargetScore(SkillId, *a);
      break;
    default:
      break;
  }
  if (score > 0.0) score += Random(100) / 100.0;
  return score;
}

double TWukgPlayerItem::AttackTargetScore(const TWukgUnitItem& Enemy) const {
  if (!Enemy.IsAlive()) return 0.0;
  const int32_t d = std::min(AttackDamage(Enemy), Enemy.Hp);
  double r = d == Enemy.Hp ? 1.5 : static_cast<double>(d) / Enemy.Hp;
  if (IsFirstLivingEnemy(state_, Enemy)) r = r * 1.5 + 0.5;
  if (r > 0.0) r = Random(100) / 100.0 + r * 1.5;
  return r;
}

double TWukgPlayerItem::AttackScore() const {
  double best = 0.0;
  const int32_t troop = state_.Troop ? state_.Troop->Size() : 0;
  for (int32_t i = 0; i < troop; ++i) best = std::max(best, AttackTargetScore(*state_.Troop->MonsterAt(i)));
  return best;
}

void TWukgPlayerItem::ChooseAction() {
  Action.Reset();
  if (!CanAct()) return;
  const int32_t troop = state_.Troop ? state_.Troop->Size() : 0;
  const int32_t party = PartySize(state_);

  if (AttacksFoesAtRandom()) {
    // A fallen or hidden enemy can be drawn; the action's start retargets.
    Action.Kind = actBasic;
    Action.BasicKind = basicAttack;
    Action.TargetKind = targetEnemy;
    Action.TargetIndex = Random(troop);
    return;
  }
  if (AttacksAlliesAtRandom()) {
    Action.Kind = actBasic;
    Action.BasicKind = basicAttack;
    Action.TargetKind = targetActor;
    Action.TargetIndex = Random(party);
    return;
  }

  std::vector<double> scores;
  scores.reserve(skills_.size());
  double best = 0.0;
  for (int32_t skill : skills_) {
    scores.push_back(SkillScore(skill));
    best = std::max(best, scores.back());
  }
  // The strictly best target, from a score of 0 (index 0 when none scores).
  auto bestTarget = [](int32_t count, auto&& score) {
    int32_t index = 0;
    double top = 0.0;
    for (int32_t i = 0; i < count; ++i) {
      const double s = score(i);
      if (s > top) {
        top = s;
        index = i;
      }
    }
    return index;
  };

  // A tie goes to the attack.
  if (best > AttackScore()) {
    const size_t pick = static_cast<size_t>(std::find(scores.begin(), scores.end(), best) - scores.begin());
    const int32_t skillId = skills_[pick];
    Action.Kind = actSkill;
    Action.SkillId = skillId;
    switch (DbSkill->ItemById(skillId).Scope) {
      case 0:
        Action.TargetKind = targetEnemy;
        Action.TargetIndex = bestTarget(
            troop, [&](int32_t i) { return SkillTargetScore(skillId, *state_.Troop->MonsterAt(i)); });
        break;
      case 1:
        Action.TargetKind = targetTroop;
        break;
      case 2:
        Action.TargetKind = targetActor;
        Action.TargetIndex = std::max(0, PartySlot());
        break;
      case 3:
        Action.TargetKind = targetActor;
        Action.TargetIndex = bestTarget(party, [&](int32_t i) {
          const TWukgPlayerItem* a = PartyMember(state_, i);
          return a ? SkillTargetScore(skillId, *a) : 0.0;
        });
        break;
      case 4:
        Action.TargetKind = targetParty;
        break;
      default:
        break;
    }
    return;
  }
  Action.Kind = actBasic;
  Action.BasicKind = basicAttack;
  if (AttackAll()) {
    Action.TargetKind = targetTroop;
    return;
  }
  Action.TargetKind = targetEnemy;
  Action.TargetIndex =
      bestTarget(troop, [&](int32_t i) { return AttackTargetScore(*state_.Troop->MonsterAt(i)); });
}
