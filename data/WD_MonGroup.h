// The troop table of the database (global DbMonGroup): the enemy groups met
// in battle, where each enemy stands, the terrain they may be met on, and
// the troop's battle-event pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_EventScript.h"

// One member of a troop; ID = position.
// | 1 | Integer | MonsterId | 1 |
// | 2 | Integer | X         | 0 | screen position of the sprite's centre
// | 3 | Integer | Y         | 0 |
// | 4 | Boolean | Hidden    | 0 | absent at the start of the battle
class TWukMonGroupMonsterItem : public TCatalogItem {
 public:
  explicit TWukMonGroupMonsterItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  int32_t MonsterId;
  int32_t X;
  int32_t Y;
  uint8_t Hidden;

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

// Read through ItemAt (null past the end).
class TWukMonGroupMonster : public TCatalogOf<TWukMonGroupMonsterItem> {};

// Bits of TWukBattleEventTrigger::Flags.
enum : uint16_t {
  kTriggerSwitchA = 0x001,
  kTriggerSwitchB = 0x002,
  kTriggerVariable = 0x004,
  kTriggerTurn = 0x008,
  kTriggerFatigue = 0x010,
  kTriggerEnemyHp = 0x020,
  kTriggerActorHp = 0x040,
  kTriggerEnemyTurn = 0x080,
  kTriggerActorTurn = 0x100,
  kTriggerCommand = 0x200,
};

// When a battle-event page runs: at least one flag set and every flagged
// condition holding. Turn conditions: interval a = 0 means exactly turn b,
// else turn b and every a turns after it.
class TWukBattleEventTrigger : public TCatalogBaseItem {
 public:
  TWukBattleEventTrigger() { Clear(); }

  uint16_t Flags;             // 1  Fixed, 2 bytes (16-bit little-endian), 0
  int32_t SwitchAId;          // 2  Integer, 1
  int32_t SwitchBId;          // 3  Integer, 1
  int32_t VariableId;         // 4  Integer, 1
  int32_t VariableValue;      // 5  Integer, 0: the variable must be at least this
  int32_t TurnInterval;       // 6  Integer, 0
  int32_t Turn;               // 7  Integer, 0
  int32_t FatigueMin;         // 8  Integer, 0 (percent)
  int32_t FatigueMax;         // 9  Integer, 100
  int32_t EnemyIndex;         // 10 Integer, 0: troop member of the enemy HP condition
  int32_t EnemyHpMin;         // 11 Integer, 0 (percent)
  int32_t EnemyHpMax;         // 12 Integer, 100
  int32_t ActorId;            // 13 Integer, 1
  int32_t ActorHpMin;         // 14 Integer, 0 (percent)
  int32_t ActorHpMax;         // 15 Integer, 100
  int32_t TurnEnemyIndex;     // 16 Integer, 0
  int32_t EnemyTurnInterval;  // 17 Integer, 0
  int32_t EnemyTurn;          // 18 Integer, 0
  int32_t TurnActorId;        // 19 Integer, 1
  int32_t ActorTurnInterval;  // 20 Integer, 0
  int32_t ActorTurn;          // 21 Integer, 0
  int32_t CommandActorId;     // 22 Integer, 1
  int32_t CommandId;          // 23 Integer, 1

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;

  bool Has(uint16_t Bit) const { return (Flags & Bit) != 0; }
};

// One battle-event page; ID = page number.
// | 2  | Record  | Trigger    | its defaults |
// | 11 | Integer | ScriptSize | 4            |
// | 12 | Block   | ScriptData | 00 00 00 00 (one end line) |
class TWukBattleEventPageItem : public TWukBaseEventPageItem {
 public:
  explicit TWukBattleEventPageItem(int32_t ID = 0) : TWukBaseEventPageItem(ID) { Clear(); }
  TWukBattleEventTrigger Trigger;

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

// Read through Find (null when absent).
class TWukBattleEventPage : public TCatalogOf<TWukBattleEventPageItem> {};

// One troop.
class TWukMonGroupItem : public TCatalogItem {
 public:
  explicit TWukMonGroupItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  // Name: chunk 1, omitted when empty.
  TWukMonGroupMonster Members;       // 2  List, empty
  int32_t AutoArrange;               // 3  Integer, 0: non-zero, placed automatically
  int32_t TerrainSetCount;           // 4  Integer, 0
  std::vector<uint8_t> TerrainSet;   // 5  Block of TerrainSetCount bytes: per terrain id, 1 allowed
  uint8_t RandomAppearance;          // 6  Boolean, 0
  TWukBattleEventPage BattleEvents;  // 11 List, one page with ID 1

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;

  // The stored byte for ids 1..count, 1 (allowed) for any other id.
  uint8_t TerrainFlag(int32_t TerrainId) const;
  // Resize to N entries, new entries 1.
  void SetTerrainFlagCount(int32_t N);
};

class TWukMonGroup : public TCatalogOf<TWukMonGroupItem> {
 public:
  TWukMonGroup() : TCatalogOf("指定了无效的敌方群体。") {}
};
