/*
 * Gives an item record its defaults, ties its chunk numbers to members, and answers questions
 * about the byte sets it stores per state, attribute, actor and class. The constructor and Clear
 * set up a record, and DescribeField names the same members and defaults for the chunk code in the
 * base class. Saving first trims the state and attribute sets against DbStatus and DbAttrib. The
 * lookups all go through idbyteset and differ in the value they give for an id that the set does
 * not cover.
 */
#include "data/WD_Item.h"

#include "data/DataBaseObj.h"
#include "data/IdByteSet.h"
#include "data/WD_Attrib.h"
#include "data/WD_Status.h"

void TWukItemItem::Clear() {
  // The constructor calls Clear as well, and the header gives the plain members no initial values.
  // A new field therefore needs a line here, or it starts with an indeterminate value.
  TCatalogItem::Clear();
  Description.clear();
  Kind = kItemCommon;
  Price = 0;
  Uses = 1;
  Attack = 0;
  Defence = 0;
  Spirit = 0;
  Agility = 0;
  TwoHanded = 0;
  SpCost = 0;
  // The defaults that are not 0, such as this 90, are repeated in DescribeField. Change both
  // places together, so that a cleared record and the default named for its chunk stay equal.
  HitRate = 90;
  CriticalBonus = 0;
  AnimationId = 1;
  FirstStrike = 0;
  AttackTwice = 0;
  AttackAll = 0;
  IgnoreEvasion = 0;
  PreventCritical = 0;
  RaiseEvasion = 0;
  HalfSpCost = 0;
  NoTerrainDamage = 0;
  Cursed = 0;
  MedicineScope = 0;
  HpRecoveryPercent = 0;
  HpRecovery = 0;
  SpRecoveryPercent = 0;
  SpRecovery = 0;
  FieldOnly = 0;
  DeadOnly = 0;
  MaxHpGain = 0;
  MaxSpGain = 0;
  AttackGain = 0;
  DefenceGain = 0;
  SpiritGain = 0;
  AgilityGain = 0;
  UseSkillMessage = 0;
  SkillId = 1;
  SwitchId = 1;
  SwitchOnField = 1;
  SwitchInBattle = 0;
  // Count and bytes are emptied as a pair. An empty actor set allows everyone, because
  // UsableByActor gives 1 for entries beyond the count, while an empty state or attribute set
  // flags nothing.
  ActorSetCount = 0;
  ActorSet.clear();
  StateCount = 0;
  States.clear();
  AttributeCount = 0;
  Attributes.clear();
  StateChance = 0;
  StateMode = 0;
  Stored69 = -1;
  BattleAnimationData.SetCount(1);
  UsableWhenEquipped = 0;
  ClassSetCount = 0;
  ClassSet.clear();
  ProjectileArc = 0;
  ProjectileTargetMode = 0;
}

// The last parameter is unused because reading and writing share one description. An ID without a
// case, such as 4 or 19, leaves Desc as it came in. The numbers identify fields in stored data, so
// a member must keep its number.
void TWukItemItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineString(Desc, Description, true);
      break;
    case 3:
      DefineFixed(Desc, Kind);
      break;
    case 5:
      DefineInteger(Desc, Price, 0);
      break;
    case 6:
      DefineInteger(Desc, Uses, 1);
      break;
    case 11:
      DefineInteger(Desc, Attack, 0);
      break;
    case 12:
      DefineInteger(Desc, Defence, 0);
      break;
    case 13:
      DefineInteger(Desc, Spirit, 0);
      break;
    case 14:
      DefineInteger(Desc, Agility, 0);
      break;
    case 15:
      DefineFixed(Desc, TwoHanded);
      break;
    case 16:
      DefineInteger(Desc, SpCost, 0);
      break;
    case 17:
      DefineInteger(Desc, HitRate, 90);
      break;
    case 18:
      DefineInteger(Desc, CriticalBonus, 0);
      break;
    case 20:
      DefineInteger(Desc, AnimationId, 1);
      break;
    case 21:
      DefineBoolean(Desc, FirstStrike, 0);
      break;
    case 22:
      DefineBoolean(Desc, AttackTwice, 0);
      break;
    case 23:
      DefineBoolean(Desc, AttackAll, 0);
      break;
    case 24:
      DefineBoolean(Desc, IgnoreEvasion, 0);
      break;
    case 25:
      DefineBoolean(Desc, PreventCritical, 0);
      break;
    case 26:
      DefineBoolean(Desc, RaiseEvasion, 0);
      break;
    case 27:
      DefineBoolean(Desc, HalfSpCost, 0);
      break;
    case 28:
      DefineBoolean(Desc, NoTerrainDamage, 0);
      break;
    case 29:
      DefineBoolean(Desc, Cursed, 0);
      break;
    case 31:
      DefineFixed(Desc, MedicineScope);
      break;
    case 32:
      DefineInteger(Desc, HpRecoveryPercent, 0);
      break;
    case 33:
      DefineInteger(Desc, HpRecovery, 0);
      break;
    case 34:
      DefineInteger(Desc, SpRecoveryPercent, 0);
      break;
    case 35:
      DefineInteger(Desc, SpRecovery, 0);
      break;
    case 37:
      DefineBoolean(Desc, FieldOnly, 0);
      break;
    case 38:
      DefineBoolean(Desc, DeadOnly, 0);
      break;
    case 41:
      DefineInteger(Desc, MaxHpGain, 0);
      break;
    case 42:
      DefineInteger(Desc, MaxSpGain, 0);
      break;
    case 43:
      DefineInteger(Desc, AttackGain, 0);
      break;
    case 44:
      DefineInteger(Desc, DefenceGain, 0);
      break;
    case 45:
      DefineInteger(Desc, SpiritGain, 0);
      break;
    case 46:
      DefineInteger(Desc, AgilityGain, 0);
      break;
    case 51:
      DefineFixed(Desc, UseSkillMessage);
      break;
    case 53:
      DefineInteger(Desc, SkillId, 1);
      break;
    case 55:
      DefineInteger(Desc, SwitchId, 1);
      break;
    case 57:
      DefineBoolean(Desc, SwitchOnField, 1);
      break;
    case 58:
      DefineBoolean(Desc, SwitchInBattle, 0);
      break;
    case 61:
      DefineInteger(Desc, ActorSetCount, 0);
      break;
    case 62:
      // Each block is described together with its count member, which has a chunk of its own
      // numbered one lower: 61 and 62 here, then 63 and 64, 65 and 66, 72 and 73.
      DefineBlock(Desc, ActorSet, ActorSetCount);
      break;
    case 63:
      DefineInteger(Desc, StateCount, 0);
      break;
    case 64:
      DefineBlock(Desc, States, StateCount);
      break;
    case 65:
      DefineInteger(Desc, AttributeCount, 0);
      break;
    case 66:
      DefineBlock(Desc, Attributes, AttributeCount);
      break;
    case 67:
      DefineInteger(Desc, StateChance, 0);
      break;
    case 68:
      DefineInteger(Desc, StateMode, 0);
      break;
    case 69:
      DefineInteger(Desc, Stored69, -1);
      break;
    case 70:
      DefineList(Desc, BattleAnimationData);
      break;
    case 71:
      DefineBoolean(Desc, UsableWhenEquipped, 0);
      break;
    case 72:
      DefineInteger(Desc, ClassSetCount, 0);
      break;
    case 73:
      DefineBlock(Desc, ClassSet, ClassSetCount);
      break;
    case 75:
      DefineInteger(Desc, ProjectileArc, 0);
      break;
    case 76:
      DefineInteger(Desc, ProjectileTargetMode, 0);
      break;
  }
}

void TWukItemItem::TrimFlags() {
  // The 0 is the value that StateFlag gives for ids beyond the count, so the two must stay the
  // same. Without a loaded table, -1 is passed in place of its entry count. The actor and class
  // sets are not trimmed.
  idbyteset::Trim(States, StateCount, 0, DbStatus ? DbStatus->Count() : -1);
  idbyteset::Trim(Attributes, AttributeCount, 0, DbAttrib ? DbAttrib->Count() : -1);
}

void TWukItemItem::SaveToStream(TStream& Stream) {
  // Must come before the base writer, so that the counts and blocks it writes are the trimmed
  // ones. The trim works on this record itself, not on a copy.
  TrimFlags();
  TCatalogItem::SaveToStream(Stream);
}

uint8_t TWukItemItem::StateFlag(int32_t StateId) const {
  // With StateCount 3, ids 1 to 3 read their bytes and id 4 gives 0, so a state beyond the stored
  // set counts as not flagged.
  return idbyteset::At(States, StateCount, StateId, 0);
}

uint8_t TWukItemItem::AttributeFlag(int32_t AttributeId) const {
  return idbyteset::At(Attributes, AttributeCount, AttributeId, 0);
}

uint8_t TWukItemItem::UsableByActor(int32_t ActorId) const {
  // The fallback is 1 here. With ActorSetCount 2, actor 5 may use the item; to forbid it, the set
  // must reach entry 5 and hold 0 there.
  return idbyteset::At(ActorSet, ActorSetCount, ActorId, 1);
}

uint8_t TWukItemItem::UsableByClass(int32_t Entry) const {
  // Class 3 is asked for as entry 4. Passing the plain class id 3 would answer for class 2.
  return idbyteset::At(ClassSet, ClassSetCount, Entry, 1);
}

int32_t TWukItemItem::EquipSlot() const {
  // Relies on the equipment kinds being consecutive in the enum: a shield gives 2 - 1 = 1 and an
  // accessory 5 - 1 = 4. Callers must test for -1 before using the result as an index.
  if (Kind >= kItemWeapon && Kind <= kItemAccessory) return Kind - kItemWeapon;
  return -1;
}

// Changes the bytes and the count together; setting StateCount by hand would let them drift apart.
// New entries get 0, the value StateFlag already gave for them.
void TWukItemItem::SetStateFlagCount(int32_t N) { idbyteset::Resize(States, StateCount, N, 0); }

void TWukItemItem::SetAttributeFlagCount(int32_t N) { idbyteset::Resize(Attributes, AttributeCount, N, 0); }
