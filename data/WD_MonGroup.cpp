/*
 * Sets the defaults of a troop and its parts and binds their chunk ids to fields. A troop holds
 * its members and battle-event pages as lists, and a page holds its trigger as a record, so
 * describing a troop leads down through all of them. The trigger is plain data here: its operands
 * are described whether or not their flag is set.
 */
#include "data/WD_MonGroup.h"

#include "data/IdByteSet.h"

// ---- TWukMonGroupMonsterItem ----

void TWukMonGroupMonsterItem::Clear() {
  TCatalogItem::Clear();
  MonsterId = 1;
  X = 0;
  Y = 0;
  Hidden = 0;
}

void TWukMonGroupMonsterItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineInteger(Desc, MonsterId, 1);
      break;
    case 2:
      DefineInteger(Desc, X, 0);
      break;
    case 3:
      DefineInteger(Desc, Y, 0);
      break;
    case 4:
      DefineBoolean(Desc, Hidden, 0);
      break;
  }
}

// ---- TWukBattleEventTrigger ----

void TWukBattleEventTrigger::Clear() {
  // With no flag set the page does not run, so the values below matter only once their bit is set.
  Flags = 0;
  SwitchAId = 1;
  SwitchBId = 1;
  VariableId = 1;
  VariableValue = 0;
  // An interval of 3 with turn 2 means turns 2, 5, 8 and so on; the two zeros set here mean turn 0
  // alone.
  TurnInterval = 0;
  Turn = 0;
  FatigueMin = 0;
  // 0 to 100 spans the whole percent scale, as do the two HP ranges below.
  FatigueMax = 100;
  // Enemies are picked by a troop index that starts at 0, while the actor, switch and variable ids
  // start at 1.
  EnemyIndex = 0;
  EnemyHpMin = 0;
  EnemyHpMax = 100;
  ActorId = 1;
  ActorHpMin = 0;
  ActorHpMax = 100;
  TurnEnemyIndex = 0;
  EnemyTurnInterval = 0;
  EnemyTurn = 0;
  TurnActorId = 1;
  ActorTurnInterval = 0;
  ActorTurn = 0;
  CommandActorId = 1;
  CommandId = 1;
}

// The defaults passed here repeat the values set in Clear, so a change to one has to be made in
// both.
void TWukBattleEventTrigger::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      // kTriggerCommand is 0x200 and needs the second byte; another width for Flags would change
      // the stored size.
      DefineFixed(Desc, Flags);
      break;  // 2 bytes
    case 2:
      DefineInteger(Desc, SwitchAId, 1);
      break;
    case 3:
      DefineInteger(Desc, SwitchBId, 1);
      break;
    case 4:
      DefineInteger(Desc, VariableId, 1);
      break;
    case 5:
      DefineInteger(Desc, VariableValue, 0);
      break;
    case 6:
      DefineInteger(Desc, TurnInterval, 0);
      break;
    case 7:
      DefineInteger(Desc, Turn, 0);
      break;
    case 8:
      DefineInteger(Desc, FatigueMin, 0);
      break;
    case 9:
      DefineInteger(Desc, FatigueMax, 100);
      break;
    case 10:
      DefineInteger(Desc, EnemyIndex, 0);
      break;
    case 11:
      DefineInteger(Desc, EnemyHpMin, 0);
      break;
    case 12:
      DefineInteger(Desc, EnemyHpMax, 100);
      break;
    case 13:
      DefineInteger(Desc, ActorId, 1);
      break;
    case 14:
      DefineInteger(Desc, ActorHpMin, 0);
      break;
    case 15:
      DefineInteger(Desc, ActorHpMax, 100);
      break;
    case 16:
      DefineInteger(Desc, TurnEnemyIndex, 0);
      break;
    case 17:
      DefineInteger(Desc, EnemyTurnInterval, 0);
      break;
    case 18:
      DefineInteger(Desc, EnemyTurn, 0);
      break;
    case 19:
      DefineInteger(Desc, TurnActorId, 1);
      break;
    case 20:
      DefineInteger(Desc, ActorTurnInterval, 0);
      break;
    case 21:
      DefineInteger(Desc, ActorTurn, 0);
      break;
    case 22:
      DefineInteger(Desc, CommandActorId, 1);
      break;
    case 23:
      DefineInteger(Desc, CommandId, 1);
      break;
  }
}

// ---- TWukBattleEventPageItem ----

void TWukBattleEventPageItem::Clear() {
  TWukBaseEventPageItem::Clear();
  Trigger.Clear();
}

void TWukBattleEventPageItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 2:
      DefineRecord(Desc, Trigger);
      break;
    case 11:
      // The default 4 is the length of a script that holds just its end line. This value also
      // gives the length of the block in chunk 12.
      DefineInteger(Desc, ScriptSize, 4);
      break;
    case 12:
      DefineBlock(Desc, ScriptData, ScriptSize);
      break;
  }
}

// ---- TWukMonGroupItem ----

void TWukMonGroupItem::Clear() {
  TCatalogItem::Clear();
  Members.Clear();
  AutoArrange = 0;
  // The count and the bytes are reset together, because chunk 5 is described as TerrainSetCount
  // bytes long.
  TerrainSetCount = 0;
  TerrainSet.clear();
  RandomAppearance = 0;
  BattleEvents.SetCount(1);
}

void TWukMonGroupItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineList(Desc, Members);
      break;
    case 3:
      DefineInteger(Desc, AutoArrange, 0);
      break;
    case 4:
      DefineInteger(Desc, TerrainSetCount, 0);
      break;
    case 5:
      DefineBlock(Desc, TerrainSet, TerrainSetCount);
      break;
    case 6:
      DefineBoolean(Desc, RandomAppearance, 0);
      break;
    case 11:
      DefineList(Desc, BattleEvents);
      break;
  }
}

// With stored bytes 1, 0, 1, terrain 2 gives 0. Terrain 4 lies past the count and gives 1, so a
// terrain the troop has no byte for counts as allowed.
uint8_t TWukMonGroupItem::TerrainFlag(int32_t TerrainId) const {
  return idbyteset::At(TerrainSet, TerrainSetCount, TerrainId, 1);
}

// The fill value 1 is also what TerrainFlag answers past the count, so growing the set changes no
// answer.
void TWukMonGroupItem::SetTerrainFlagCount(int32_t N) {
  idbyteset::Resize(TerrainSet, TerrainSetCount, N, 1);
}
