// The enemy table of the database (global DbMonster): parameters, rewards,
// resistances and the actions an enemy chooses from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

// One action of an enemy; ID = position in the list.
class TWukMonsterActItem : public TCatalogItem {
 public:
  explicit TWukMonsterActItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  uint8_t Kind;               // 1  Fixed, 1 byte, 0: 0 basic, 1 skill, 2 transformation
  uint8_t BasicAction;        // 2  Fixed, 1 byte, 0: 0 attack, 1 double attack, 2 defend, 3 observe,
                              //    4 charge, 5 self-destruct, 6 escape, 7 no action
  int32_t SkillId;            // 3  Integer, 1
  int32_t TransformId;        // 4  Integer, 1 (enemy id)
  uint8_t ConditionKind;      // 5  Fixed, 1 byte, 0: 0 always, 1 switch, 2 turn, 3 enemies, 4 own HP %,
                              //    5 own SP %, 6 party's average level, 7 party's fatigue
  int32_t ConditionA;         // 6  Integer, 0: turn interval (kind 2) or lower bound
  int32_t ConditionB;         // 7  Integer, 0: turn (kind 2) or upper bound
  int32_t ConditionSwitchId;  // 8  Integer, 1
  uint8_t SwitchOnAfter;      // 9  Boolean, 0
  int32_t SwitchOnId;         // 10 Integer, 1
  uint8_t SwitchOffAfter;     // 11 Boolean, 0
  int32_t SwitchOffId;        // 12 Integer, 1
  int32_t Rating;             // 13 Integer, 50: weight in the choice

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

// Read through ItemAt (null past the end).
class TWukMonsterAct : public TCatalogOf<TWukMonsterActItem> {};

// One enemy. Unlike actors, a missing state rank reads as 1; a missing
// attribute rank reads as 2.
class TWukMonsterItem : public TCatalogItem {
 public:
  explicit TWukMonsterItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  // Name: chunk 1, omitted when empty.
  std::string GraphicName;              // 2  String, omitted when empty (folder Monster)
  int32_t Hue;                          // 3  Integer, 0
  int32_t MaxHp;                        // 4  Integer, 10
  int32_t MaxSp;                        // 5  Integer, 10
  int32_t Attack;                       // 6  Integer, 10
  int32_t Defence;                      // 7  Integer, 10
  int32_t Spirit;                       // 8  Integer, 10
  int32_t Agility;                      // 9  Integer, 10
  uint8_t Translucent;                  // 10 Boolean, 0: drawn at 160/255
  int32_t Exp;                          // 11 Integer, 0
  int32_t Gold;                         // 12 Integer, 0
  int32_t DropItemId;                   // 13 Integer, 0 (none)
  int32_t DropChance;                   // 14 Integer, 100 (percent)
  uint8_t CriticalHits;                 // 21 Boolean, 0
  int32_t CriticalChance;               // 22 Integer, 30: one in this many
  uint8_t OftenMisses;                  // 26 Boolean, 0: hit rate 70 instead of 90
  uint8_t Flying;                       // 28 Boolean, 0
  int32_t StateRankCount;               // 31 Integer, 0
  std::vector<uint8_t> StateRanks;      // 32 Block of StateRankCount bytes
  int32_t AttributeRankCount;           // 33 Integer, 0
  std::vector<uint8_t> AttributeRanks;  // 34 Block of AttributeRankCount bytes
  TWukMonsterAct Actions;               // 42 List, one basic attack with ID 1

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Trims the rank tables, then the chunk writer.
  void SaveToStream(TStream& Stream) override;

  // The stored rank for ids 1..count; 1 for any other state, 2 for any
  // other attribute.
  uint8_t StateRank(int32_t StateId) const;
  uint8_t AttributeRank(int32_t AttributeId) const;
  // Resize to N entries: new state ranks 1, new attribute ranks 2.
  void SetStateRankCount(int32_t N);
  void SetAttributeRankCount(int32_t N);
  // State ranks cut after the last entry that is not 1, attribute ranks
  // after the last that is not 2, neither longer than its table.
  void TrimRanks();
};

class TWukMonster : public TCatalogOf<TWukMonsterItem> {
 public:
  TWukMonster() : TCatalogOf("指定了无效的敌方角色。") {}
};
