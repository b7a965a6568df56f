/*
 * Gives monsters and their actions their defaults, binds chunk ids to fields, and keeps two byte
 * tables of ranks, one by state id and one by attribute id. An id past the stored bytes has a
 * default rank: 1 for states, 2 for attributes. Saving trims both tables first, so it can change
 * the item it writes.
 */
#include "data/WD_Monster.h"

#include "data/DataBaseObj.h"
#include "data/IdByteSet.h"
#include "data/WD_Attrib.h"
#include "data/WD_Status.h"

// ---- TWukMonsterActItem ----

void TWukMonsterActItem::Clear() {
  TCatalogItem::Clear();
  Kind = 0;
  BasicAction = 0;
  SkillId = 1;
  TransformId = 1;
  ConditionKind = 0;
  ConditionA = 0;
  ConditionB = 0;
  ConditionSwitchId = 1;
  SwitchOnAfter = 0;
  SwitchOnId = 1;
  SwitchOffAfter = 0;
  SwitchOffId = 1;
  Rating = 50;
}

// The integer and boolean defaults repeat the values set in Clear and must change with them. The
// fixed fields pass no default, so for them Clear alone sets the starting value.
void TWukMonsterActItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineFixed(Desc, Kind);
      break;
    case 2:
      DefineFixed(Desc, BasicAction);
      break;
    case 3:
      DefineInteger(Desc, SkillId, 1);
      break;
    case 4:
      DefineInteger(Desc, TransformId, 1);
      break;
    case 5:
      DefineFixed(Desc, ConditionKind);
      break;
    case 6:
      DefineInteger(Desc, ConditionA, 0);
      break;
    case 7:
      DefineInteger(Desc, ConditionB, 0);
      break;
    case 8:
      DefineInteger(Desc, ConditionSwitchId, 1);
      break;
    case 9:
      DefineBoolean(Desc, SwitchOnAfter, 0);
      break;
    case 10:
      DefineInteger(Desc, SwitchOnId, 1);
      break;
    case 11:
      DefineBoolean(Desc, SwitchOffAfter, 0);
      break;
    case 12:
      DefineInteger(Desc, SwitchOffId, 1);
      break;
    case 13:
      DefineInteger(Desc, Rating, 50);
      break;
  }
}

// ---- TWukMonsterItem ----

void TWukMonsterItem::Clear() {
  TCatalogItem::Clear();
  GraphicName.clear();
  Hue = 0;
  MaxHp = 10;
  MaxSp = 10;
  Attack = 10;
  Defence = 10;
  Spirit = 10;
  Agility = 10;
  Translucent = 0;
  Exp = 0;
  Gold = 0;
  DropItemId = 0;
  DropChance = 100;
  CriticalHits = 0;
  CriticalChance = 30;
  OftenMisses = 0;
  Flying = 0;
  // Each count is reset with its vector. With both at 0, every state answers rank 1 and every
  // attribute rank 2.
  StateRankCount = 0;
  StateRanks.clear();
  AttributeRankCount = 0;
  AttributeRanks.clear();
  Actions.Clear();
  // A cleared monster still has one action; without this line its list would be empty.
  Actions.Append();
}

// The ids have gaps, such as 14 to 21 and 34 to 42. They are the numbers used in the file, so
// closing a gap would break existing data.
void TWukMonsterItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineString(Desc, GraphicName, true);
      break;
    case 3:
      DefineInteger(Desc, Hue, 0);
      break;
    case 4:
      DefineInteger(Desc, MaxHp, 10);
      break;
    case 5:
      DefineInteger(Desc, MaxSp, 10);
      break;
    case 6:
      DefineInteger(Desc, Attack, 10);
      break;
    case 7:
      DefineInteger(Desc, Defence, 10);
      break;
    case 8:
      DefineInteger(Desc, Spirit, 10);
      break;
    case 9:
      DefineInteger(Desc, Agility, 10);
      break;
    case 10:
      DefineBoolean(Desc, Translucent, 0);
      break;
    case 11:
      DefineInteger(Desc, Exp, 0);
      break;
    case 12:
      DefineInteger(Desc, Gold, 0);
      break;
    case 13:
      DefineInteger(Desc, DropItemId, 0);
      break;
    case 14:
      DefineInteger(Desc, DropChance, 100);
      break;
    case 21:
      DefineBoolean(Desc, CriticalHits, 0);
      break;
    case 22:
      DefineInteger(Desc, CriticalChance, 30);
      break;
    case 26:
      DefineBoolean(Desc, OftenMisses, 0);
      break;
    case 28:
      DefineBoolean(Desc, Flying, 0);
      break;
    case 31:
      // Gives the length of the block in chunk 32, as chunk 33 does for chunk 34, so a count must
      // never differ from the size of its vector.
      DefineInteger(Desc, StateRankCount, 0);
      break;
    case 32:
      DefineBlock(Desc, StateRanks, StateRankCount);
      break;
    case 33:
      DefineInteger(Desc, AttributeRankCount, 0);
      break;
    case 34:
      DefineBlock(Desc, AttributeRanks, AttributeRankCount);
      break;
    case 42:
      DefineList(Desc, Actions);
      break;
  }
}

void TWukMonsterItem::TrimRanks() {
  // The database table may not exist yet, so its pointer is tested and -1 is passed in place of a
  // count. The 1 here and the 2 below must match the defaults in StateRank and AttributeRank.
  idbyteset::Trim(StateRanks, StateRankCount, 1, DbStatus ? DbStatus->Count() : -1);
  idbyteset::Trim(AttributeRanks, AttributeRankCount, 2, DbAttrib ? DbAttrib->Count() : -1);
}

void TWukMonsterItem::SaveToStream(TStream& Stream) {
  // Has to come before the inherited save, which would otherwise write the untrimmed counts and
  // blocks.
  TrimRanks();
  TCatalogItem::SaveToStream(Stream);
}

// With stored bytes 0, 3, state 2 gives 3, while state 5 lies past the count and gives 1.
uint8_t TWukMonsterItem::StateRank(int32_t StateId) const {
  return idbyteset::At(StateRanks, StateRankCount, StateId, 1);
}

uint8_t TWukMonsterItem::AttributeRank(int32_t AttributeId) const {
  return idbyteset::At(AttributeRanks, AttributeRankCount, AttributeId, 2);
}

void TWukMonsterItem::SetStateRankCount(int32_t N) { idbyteset::Resize(StateRanks, StateRankCount, N, 1); }

// Growing from 2 to 4 entries gives attributes 3 and 4 the byte 2, the rank they already answered.
// Shrinking back drops whatever was stored for them since, and they answer 2 again.
void TWukMonsterItem::SetAttributeRankCount(int32_t N) {
  idbyteset::Resize(AttributeRanks, AttributeRankCount, N, 2);
}
