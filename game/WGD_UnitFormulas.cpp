// Battle formulas every battler answers: effective parameters with the
// halving and doubling states, attribute rates by rank, the base damage of a
// normal attack, skill effects with their variance, whether a skill affects
// a target and whether a battler may use a skill now.
//
// Divisions truncate toward zero. Products are taken in 64 bits, so a value
// that would leave 32 bits comes out whole (held to the 32-bit range)
// instead of wrapping; every other value is what 32-bit arithmetic gives.
#include <algorithm>
#include <climits>

#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "game/WGD_Unit.h"
#include "media/DelphiMath.h"
#include "media/GameRandom.h"

namespace {

// Holds an out-of-range value at the nearer 32-bit limit, so a large product keeps its sign:
// 3000000000 becomes 2147483647.
int32_t To32(int64_t V) {
  if (V > INT32_MAX) return INT32_MAX;
  if (V < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(V);
}

// A table that is not loaded counts as empty, so the loops from 1 to the count make no pass and
// its pointer is not followed.
int32_t StateTableCount() { return DbStatus ? DbStatus->Count() : 0; }
int32_t AttributeTableCount() { return DbAttrib ? DbAttrib->Count() : 0; }

}  // namespace

// Effective parameters.

int32_t TWukgUnitItem::VoteByStates(int32_t Value, uint8_t TWukStatusItem::*Changes) const {
  // Votes are gathered over all held states before deciding. One halving and one doubling state
  // cancel out, and several of a kind count once: two halving states take 100 to 50, not 25.
  bool halve = false, twice = false;
  const int32_t count = StateTableCount();
  for (int32_t id = 1; id <= count; ++id) {
    if (!HasState(id)) continue;
    const TWukStatusItem& s = DbStatus->ItemById(id);
    if (s.*Changes == 0) continue;
    if (s.ParameterMode == 0) halve = true;
    if (s.ParameterMode == 1) twice = true;
  }
  // The floor of 1 matters for a value of 1, which would truncate to 0.
  if (halve && !twice) return std::max(1, Value / 2);
  if (twice && !halve) return Value * 2;
  return Value;
}

namespace {

// Spirit and agility: the lowest-numbered state that changes the parameter
// alone decides.
int32_t FirstStateDecides(const TWukgUnitItem& Unit, int32_t Value, uint8_t TWukStatusItem::*Changes) {
  // Unlike VoteByStates, nothing cancels here: with state 3 halving and state 5 doubling, 100
  // becomes 50, while the vote would leave 100.
  const int32_t count = StateTableCount();
  for (int32_t id = 1; id <= count; ++id) {
    if (!Unit.HasState(id)) continue;
    const TWukStatusItem& s = DbStatus->ItemById(id);
    if (s.*Changes == 0) continue;
    if (s.ParameterMode == 0) return std::max(1, Value / 2);
    if (s.ParameterMode == 1) return Value * 2;
    // A mode other than 0 or 1 still ends the search, so later states are not looked at.
    return Value;
  }
  return Value;
}

int32_t Bounded(int32_t Base, int32_t Modifier) {
  // The limits apply before the states do, so a doubled parameter can reach 19998. The sum is
  // taken in 64 bits so a large modifier cannot overflow before the clamp.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{Base} + Modifier, 1, 9999));
}

}  // namespace

int32_t TWukgUnitItem::Attack() const {
  return VoteByStates(Bounded(BaseAttack(), AttackModifier), &TWukStatusItem::ChangesAttack);
}

int32_t TWukgUnitItem::Defense() const {
  return VoteByStates(Bounded(BaseDefense(), DefenseModifier), &TWukStatusItem::ChangesDefence);
}

int32_t TWukgUnitItem::Spirit() const {
  return FirstStateDecides(*this, Bounded(BaseSpirit(), SpiritModifier), &TWukStatusItem::ChangesSpirit);
}

int32_t TWukgUnitItem::Agility() const {
  return FirstStateDecides(*this, Bounded(BaseAgility(), AgilityModifier), &TWukStatusItem::ChangesAgility);
}

int32_t TWukgUnitItem::EffectiveAttributeRank(int32_t AttributeId) const {
  return AttributeRank(AttributeId) + AttributeShift(AttributeId);
}

// Attribute scaling.

int32_t TWukgUnitItem::ScaleByAttributes(int32_t D, const TWukgUnitItem& Target,
                                         const std::function<bool(int32_t)>& Carries) const {
  // The flags, not the starting values, tell whether a kind was met, so -9999 is not used as the
  // rate of a kind that nothing carries.
  int32_t physical = -9999, magical = -9999;
  bool anyPhysical = false, anyMagical = false;
  const int32_t count = AttributeTableCount();
  for (int32_t id = 1; id <= count; ++id) {
    if (!Carries(id)) continue;
    const TWukAttribItem& a = DbAttrib->ItemById(id);
    // The caller's test picks the attributes, but the rate comes from the target's rank for them.
    // Only the best rate of each kind survives: 50 and 150 of one kind leave 150.
    const int32_t rate = a.RateOfRank(Target.EffectiveAttributeRank(id));
    if (a.Kind == 0) {
      anyPhysical = true;
      physical = std::max(physical, rate);
    } else {
      anyMagical = true;
      magical = std::max(magical, rate);
    }
  }
  const int64_t d = D;
  if (anyPhysical && anyMagical) {
    // Two rates of zero or more multiply in turn, truncating after each: 55 at 150 and 50 gives
    // 82, then 41. If either is negative only the lower one applies, so two negative rates cannot
    // turn the result positive; 100 at 150 and -50 gives -50.
    if (physical >= 0 && magical >= 0) return To32(To32(d * physical / 100) * int64_t{magical} / 100);
    return To32(d * std::min(physical, magical) / 100);
  }
  if (anyPhysical) return To32(d * physical / 100);
  if (anyMagical) return To32(d * magical / 100);
  return D;
}

// Attack damage.

bool TWukgUnitItem::RowRaisesDamage(int32_t Condition, int32_t AttackerRow) {
  // Conditions 0 and 1 favour row 0 and condition 2 reverses the rows. Condition 3 ignores the
  // row, and an unknown condition raises nothing.
  switch (Condition) {
    case 0:
    case 1:
      return AttackerRow == 0;
    case 2:
      return AttackerRow == 1;
    case 3:
      return true;
    default:
      return false;
  }
}

// Mirrors RowRaisesDamage with the rows swapped, so under conditions 0 to 2 the row that raises an
// actor's damage is not the one that protects an actor.
bool TWukgUnitItem::RowLowersDamage(int32_t Condition, int32_t TargetRow) {
  switch (Condition) {
    case 0:
    case 1:
      return TargetRow == 1;
    case 2:
      return TargetRow == 0;
    case 3:
      return true;
    default:
      return false;
  }
}

int32_t TWukgUnitItem::AttackDamage(const TWukgUnitItem& Target) const {
  const int32_t condition = BattleCondition();
  // Each step truncates, so the order counts. Attack 100 against defence 40 gives 50 - 10 = 40; a
  // raising row makes 50, a rate of 150 makes 75, and a lowering row leaves 56. The row steps
  // apply to actors only.
  int32_t d = std::max(0, Attack() / 2 - Target.Defense() / 4);
  if (IsActor() && RowRaisesDamage(condition, Row)) d = d * 125 / 100;
  d = ScaleByAttributes(d, Target, [this](int32_t id) { return WeaponHasAttribute(id); });
  if (Target.IsActor() && RowLowersDamage(condition, Target.Row)) d = To32(int64_t{d} * 75 / 100);
  return d;
}

// Skills.

int32_t TWukgUnitItem::SkillSpCost(const TWukSkillItem& Skill) const {
  // The two kinds of cost halve differently: a percentage cost rounds down, a flat one up. 5
  // percent of 110 SP is 5 and halves to 2, while a flat 5 halves to 3.
  if (Skill.CostIsPercent != 0) {
    const int32_t cost = To32(int64_t{MaxSp()} * Skill.CostPercent / 100);
    return HalfSpCost() ? cost / 2 : cost;
  }
  return HalfSpCost() ? To32((int64_t{Skill.Cost} + 1) / 2) : Skill.Cost;
}

int32_t TWukgUnitItem::SkillEffect(int32_t SkillId, const TWukgUnitItem& Target) const {
  const TWukSkillItem& skill = DbSkill->ItemById(SkillId);
  // Each term truncates by itself. Base 20, attack 100 and spirit 80 with both influences 10 give
  // 20 + 50 + 20 = 90; a target with defence 40 and spirit 80 then takes off 10 + 10, leaving 70.
  int64_t p = int64_t{skill.BasePower} + int64_t{Attack()} * skill.AttackInfluence / 20 +
              int64_t{Spirit()} * skill.SpiritInfluence / 40;
  if (skill.Scope <= 1 && skill.IgnoreDefence == 0)
    p -= int64_t{Target.Defense()} * skill.AttackInfluence / 40 +
         int64_t{Target.Spirit()} * skill.SpiritInfluence / 80;
  // Held at zero before the attributes, so a strong defence cannot go negative and be turned round
  // by a negative rate.
  int32_t effect = To32(std::max<int64_t>(p, 0));
  effect = ScaleByAttributes(effect, Target, [&skill](int32_t id) { return skill.AttributeFlag(id) != 0; });
  // An effect that scaling left at zero or below gets no variance. For effect 70 and variance 4, h
  // is 28, so Random(29) is added and 14 taken off. The upper limit on h keeps h + 1 within 32
  // bits.
  if (effect > 0 && skill.Variance > 0) {
    const int32_t h = To32(std::clamp<int64_t>(int64_t{skill.Variance} * effect / 10, 1, INT32_MAX - 1));
    effect = To32(int64_t{effect} + Random(h + 1) - h / 2);
  }
  return effect;
}

bool TWukgUnitItem::SkillAffects(int32_t SkillId) const {
  const TWukSkillItem& skill = DbSkill->ItemById(SkillId);
  // The kind settles the answer first, even for a dead target.
  if (skill.Kind == 3) return true;
  if (skill.Kind == 1 || skill.Kind == 2) return false;
  if (skill.Scope <= 1) return IsAlive();
  // With a scope above 1, a dead target is affected only by a skill that flags the death state,
  // whatever else the skill changes.
  if (!IsAlive()) return skill.StateFlag(kDeathState) != 0;
  // The flag alone is enough; current HP or SP is not compared with the maximum.
  if (skill.AffectsHp || skill.AffectsSp || skill.AffectsAttack || skill.AffectsDefence ||
      skill.AffectsSpirit || skill.AffectsAgility)
    return true;
  const int32_t states = StateTableCount();
  for (int32_t id = 1; id <= states; ++id)
    if (skill.StateFlag(id) != 0 && HasState(id)) return true;
  if (skill.ShiftsAttributeResistance != 0) {
    const int32_t attributes = AttributeTableCount();
    for (int32_t id = 1; id <= attributes; ++id)
      if (skill.AttributeFlag(id) != 0) return true;
  }
  return false;
}

bool TWukgUnitItem::CanUseSkill(int32_t SkillId) const {
  // Id 0 is refused before the table lookup.
  if (SkillId == 0) return false;
  const TWukSkillItem& skill = DbSkill->ItemById(SkillId);
  if (SkillSpCost(skill) > Sp) return false;

  // Sealing: the lowest threshold of the sealing states, from 11.
  int32_t physicalSeal = 11, magicalSeal = 11;
  const int32_t states = StateTableCount();
  for (int32_t id = 1; id <= states; ++id) {
    if (!HasState(id)) continue;
    const TWukStatusItem& s = DbStatus->ItemById(id);
    // The strictest limit wins: limits of 5 and 8 leave 5, which refuses influence 5 and above.
    // Without a sealing state an influence of 10 still passes.
    if (s.LimitsAttackSkills) physicalSeal = std::min(physicalSeal, s.AttackSkillLimit);
    if (s.LimitsSpiritSkills) magicalSeal = std::min(magicalSeal, s.SpiritSkillLimit);
  }
  if (skill.AttackInfluence >= physicalSeal || skill.SpiritInfluence >= magicalSeal) return false;

  // An actor's weapons must carry every physical attribute of the skill.
  if (IsActor() && skill.ShiftsAttributeResistance == 0) {
    // Attributes of other kinds need no weapon, and a skill that shifts resistance skips this
    // test.
    const int32_t attributes = AttributeTableCount();
    for (int32_t id = 1; id <= attributes; ++id)
      if (skill.AttributeFlag(id) != 0 && DbAttrib->ItemById(id).Kind == 0 && !WeaponHasAttribute(id))
        return false;
  }

  switch (state_.SceneIndex()) {
    case sceneMenu: {
      const TWukgSystem* system = state_.System.get();
      const TWukgPartyInfo* party = state_.PartyInfo.get();
      switch (skill.Kind) {
        case 1:
          // Needs at least two teleport points, while the escape case below needs just one map
          // set.
          return system && party && system->TeleportAllowed && party->TeleportPointCount() > 1 &&
                 !party->PartyAboard();
        case 2:
          return system && party && system->EscapeAllowed && party->EscapePointMapId() > 0 &&
                 !party->PartyAboard();
        case 3:
          return skill.UsableOnField != 0;
        default:
          break;
      }
      // Kinds not settled above come here: in the menu they need a scope of 2 or more and
      // something to restore or a flagged state whose Persistence is 1.
      if (skill.Scope < 2) return false;
      if (skill.AffectsHp || skill.AffectsSp) return true;
      for (int32_t id = 1; id <= states; ++id)
        if (skill.StateFlag(id) != 0 && DbStatus->ItemById(id).Persistence == 1) return true;
      return false;
    }
    case sceneBattle:
      // Kind 3 needs its own battle flag, separate from the field flag the menu reads.
      return skill.IsNormalKind() || (skill.Kind == 3 && skill.UsableInBattle != 0);
    default:
      return false;
  }
}
