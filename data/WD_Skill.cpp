/*
 * Keeps a skill's database record: its defaults, the chunk number of each field, and two flag
 * tables with one byte per state or attribute id. A missing flag reads as 0, so trailing zeros
 * need not be stored. SaveToStream drops them before the chunk writer runs, and the lookups give
 * the same answers afterwards for ids the state and attribute tables still contain.
 */
#include "data/WD_Skill.h"

#include "data/DataBaseObj.h"
#include "data/IdByteSet.h"
#include "data/WD_Attrib.h"
#include "data/WD_Status.h"

void TWukSkillItem::Clear() {
  TCatalogItem::Clear();
  Description.clear();
  UseMessage1.clear();
  UseMessage2.clear();
  FailureKind = 0;
  Kind = 0;
  CostIsPercent = 0;
  CostPercent = 0;
  Cost = 0;
  Scope = 0;
  SwitchId = 1;
  AnimationId = 1;
  Sound.Clear();
  UsableOnField = 1;
  UsableInBattle = 0;
  ReverseStateEffect = 0;
  AttackInfluence = 0;
  SpiritInfluence = 3;
  Variance = 4;
  BasePower = 0;
  HitRate = 100;
  AffectsHp = 0;
  AffectsSp = 0;
  AffectsAttack = 0;
  AffectsDefence = 0;
  AffectsSpirit = 0;
  AffectsAgility = 0;
  Absorb = 0;
  IgnoreDefence = 0;
  Stored39 = 0;
  StateCount = 0;
  States.clear();
  AttributeCount = 0;
  Attributes.clear();
  ShiftsAttributeResistance = 0;
  Stored49 = -1;
  // A cleared skill has a list of one entry, not an empty one.
  BattleAnimationData.SetCount(1);
}

void TWukSkillItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineString(Desc, Description, true);
      break;
    case 3:
      DefineString(Desc, UseMessage1, true);
      break;
    case 4:
      DefineString(Desc, UseMessage2, true);
      break;
    case 7:
      DefineInteger(Desc, FailureKind, 0);
      break;
    case 8:
      // No default is handed over for a fixed field, so the 0 set in Clear is the only one; Scope
      // works the same way.
      DefineFixed(Desc, Kind);
      break;
    case 9:
      // Described as an integer, while UsableOnField and the Affects fields are booleans; the kind
      // of description has to fit the type of the field.
      DefineInteger(Desc, CostIsPercent, 0);
      break;
    case 10:
      DefineInteger(Desc, CostPercent, 0);
      break;
    case 11:
      DefineInteger(Desc, Cost, 0);
      break;
    case 12:
      DefineFixed(Desc, Scope);
      break;
    case 13:
      DefineInteger(Desc, SwitchId, 1);
      break;
    case 14:
      DefineInteger(Desc, AnimationId, 1);
      break;
    case 16:
      DefineRecord(Desc, Sound);
      break;
    case 18:
      DefineBoolean(Desc, UsableOnField, 1);
      break;
    case 19:
      DefineBoolean(Desc, UsableInBattle, 0);
      break;
    case 20:
      DefineInteger(Desc, ReverseStateEffect, 0);
      break;
    case 21:
      DefineInteger(Desc, AttackInfluence, 0);
      break;
    case 22:
      DefineInteger(Desc, SpiritInfluence, 3);
      break;
    case 23:
      DefineInteger(Desc, Variance, 4);
      break;
    case 24:
      DefineInteger(Desc, BasePower, 0);
      break;
    case 25:
      DefineInteger(Desc, HitRate, 100);
      break;
    case 31:
      DefineBoolean(Desc, AffectsHp, 0);
      break;
    case 32:
      DefineBoolean(Desc, AffectsSp, 0);
      break;
    case 33:
      DefineBoolean(Desc, AffectsAttack, 0);
      break;
    case 34:
      DefineBoolean(Desc, AffectsDefence, 0);
      break;
    case 35:
      DefineBoolean(Desc, AffectsSpirit, 0);
      break;
    case 36:
      DefineBoolean(Desc, AffectsAgility, 0);
      break;
    case 37:
      DefineBoolean(Desc, Absorb, 0);
      break;
    case 38:
      DefineBoolean(Desc, IgnoreDefence, 0);
      break;
    case 39:
      DefineBoolean(Desc, Stored39, 0);
      break;
    case 41:
      DefineInteger(Desc, StateCount, 0);
      break;
    case 42:
      DefineBlock(Desc, States, StateCount);
      break;
    case 43:
      DefineInteger(Desc, AttributeCount, 0);
      break;
    case 44:
      DefineBlock(Desc, Attributes, AttributeCount);
      break;
    case 45:
      DefineBoolean(Desc, ShiftsAttributeResistance, 0);
      break;
    case 49:
      DefineInteger(Desc, Stored49, -1);
      break;
    case 50:
      DefineList(Desc, BattleAnimationData);
      break;
  }
}

void TWukSkillItem::TrimFlags() {
  // Flags 0, 1, 0, 0 are cut to 0, 1. While the state table does not exist, -1 lifts the upper
  // bound, so flags are then cut only for being trailing zeros.
  idbyteset::Trim(States, StateCount, 0, DbStatus ? DbStatus->Count() : -1);
  idbyteset::Trim(Attributes, AttributeCount, 0, DbAttrib ? DbAttrib->Count() : -1);
}

void TWukSkillItem::SaveToStream(TStream& Stream) {
  // Must run before the writer, which takes the counts and tables as they stand. The skill in
  // memory is shortened too.
  TrimFlags();
  TCatalogItem::SaveToStream(Stream);
}

bool TWukSkillItem::IsNormalKind() const {
  // Tested by exclusion: a Kind value other than these three counts as normal, even one that has
  // no constant of its own.
  return Kind != kSkillTeleport && Kind != kSkillEscape && Kind != kSkillSwitch;
}

uint8_t TWukSkillItem::StateFlag(int32_t StateId) const {
  return idbyteset::At(States, StateCount, StateId, 0);
}

uint8_t TWukSkillItem::AttributeFlag(int32_t AttributeId) const {
  return idbyteset::At(Attributes, AttributeCount, AttributeId, 0);
}

void TWukSkillItem::SetStateFlagCount(int32_t N) { idbyteset::Resize(States, StateCount, N, 0); }

// New entries are 0, the same value the lookup gives for a missing one, so growing the table alone
// changes no answer.
void TWukSkillItem::SetAttributeFlagCount(int32_t N) { idbyteset::Resize(Attributes, AttributeCount, N, 0); }
