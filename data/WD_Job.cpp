/*
 * Holds the defaults, chunk descriptions and accessors of a class record and of the entries in its
 * learning list. Curves and battle commands are kept as raw byte arrays and are reached only
 * through the parametercurves and battlecommands helpers. The state and attribute ranks are byte
 * sets with a count, handled by idbyteset with 2 as the value for ids they do not cover. Saving
 * trims these rank sets first.
 */
#include "data/WD_Job.h"

#include "data/DataBaseObj.h"
#include "data/IdByteSet.h"
#include "data/WD_Attrib.h"
#include "data/WD_Status.h"

// ---- TWukJobLearningItem ----

void TWukJobLearningItem::Clear() {
  TCatalogItem::Clear();
  Level = 1;
  SkillId = 1;
}

void TWukJobLearningItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineInteger(Desc, Level, 1);
      break;
    case 2:
      DefineInteger(Desc, SkillId, 1);
      break;
  }
}

// ---- TWukJobItem ----

void TWukJobItem::Clear() {
  TCatalogItem::Clear();
  Stored2.clear();
  TwoWeapons = 0;
  EquipmentLocked = 0;
  AutoBattle = 0;
  StrongDefense = 0;
  parametercurves::Reset(ParameterCurves);
  ExpBase = 300;
  ExpIncrease = 300;
  ExpCorrection = 0;
  BattleGraphicSet = 1;
  Learnings.Clear();
  StateRankCount = 0;
  StateRanks.clear();
  AttributeRankCount = 0;
  AttributeRanks.clear();
  // The literal 6 matches the seven slots of four bytes in the 28 bytes of chunk 80. If the number
  // of slots changes, the loop and the line after it must change too, or slots stay unset.
  for (int32_t i = 0; i < 6; ++i) battlecommands::Set(BattleCommandData, i, -1);
  battlecommands::Set(BattleCommandData, 6, 0);
}

void TWukJobItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineString(Desc, Stored2, true);
      break;
    case 21:
      DefineBoolean(Desc, TwoWeapons, 0);
      break;
    case 22:
      DefineBoolean(Desc, EquipmentLocked, 0);
      break;
    case 23:
      DefineBoolean(Desc, AutoBattle, 0);
      break;
    case 24:
      DefineBoolean(Desc, StrongDefense, 0);
      break;
    case 31:
      // DefineFixed takes the whole array and no default, so the starting content comes from Clear
      // alone.
      DefineFixed(Desc, ParameterCurves);
      break;  // 1188 bytes
    case 41:
      DefineInteger(Desc, ExpBase, 300);
      break;
    case 42:
      DefineInteger(Desc, ExpIncrease, 300);
      break;
    case 43:
      DefineInteger(Desc, ExpCorrection, 0);
      break;
    case 62:
      DefineInteger(Desc, BattleGraphicSet, 1);
      break;
    case 63:
      DefineList(Desc, Learnings);
      break;
    case 71:
      DefineInteger(Desc, StateRankCount, 0);
      break;
    case 72:
      DefineBlock(Desc, StateRanks, StateRankCount);
      break;
    case 73:
      DefineInteger(Desc, AttributeRankCount, 0);
      break;
    case 74:
      DefineBlock(Desc, AttributeRanks, AttributeRankCount);
      break;
    case 80:
      DefineFixed(Desc, BattleCommandData);
      break;  // 28 bytes
  }
}

void TWukJobItem::TrimRanks() {
  // The rank 2 appears here, in the lookups and in the resize calls. All must agree, or an id
  // would change its rank when its entry is trimmed or added. A missing table passes -1 as its
  // count.
  idbyteset::Trim(StateRanks, StateRankCount, 2, DbStatus ? DbStatus->Count() : -1);
  idbyteset::Trim(AttributeRanks, AttributeRankCount, 2, DbAttrib ? DbAttrib->Count() : -1);
}

void TWukJobItem::SaveToStream(TStream& Stream) {
  // Trimmed before writing, so that the count chunks 71 and 73 fit the blocks that follow them.
  TrimRanks();
  TCatalogItem::SaveToStream(Stream);
}

int32_t TWukJobItem::Parameter(int32_t Kind, int32_t Level) const {
  // Kind and Level are passed on unchecked; any limit on them is up to the helper.
  return parametercurves::Get(ParameterCurves, Kind, Level);
}

void TWukJobItem::SetParameter(int32_t Kind, int32_t Level, int32_t Value) {
  parametercurves::Set(ParameterCurves, Kind, Level, Value);
}

int32_t TWukJobItem::BattleCommand(int32_t Index) const {
  return battlecommands::Get(BattleCommandData, Index);
}

void TWukJobItem::SetBattleCommand(int32_t Index, int32_t CommandId) {
  battlecommands::Set(BattleCommandData, Index, CommandId);
}

uint8_t TWukJobItem::StateRank(int32_t StateId) const {
  // With StateRankCount 3, state 5 has no stored byte and gets rank 2.
  return idbyteset::At(StateRanks, StateRankCount, StateId, 2);
}

uint8_t TWukJobItem::AttributeRank(int32_t AttributeId) const {
  return idbyteset::At(AttributeRanks, AttributeRankCount, AttributeId, 2);
}

// Growing the table leaves the ranks seen by callers as they were, since new entries hold the same
// 2 that the lookup gave before.
void TWukJobItem::SetStateRankCount(int32_t N) { idbyteset::Resize(StateRanks, StateRankCount, N, 2); }

void TWukJobItem::SetAttributeRankCount(int32_t N) {
  idbyteset::Resize(AttributeRanks, AttributeRankCount, N, 2);
}
