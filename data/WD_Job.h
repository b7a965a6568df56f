// The class table of the database (global DbJob): growth data that an actor
// with a class takes instead of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_Player.h"

// A skill learned at a level; the ID is only the position in the list.
// | 1 | Integer | Level   | 1 |
// | 2 | Integer | SkillId | 1 |
class TWukJobLearningItem : public TCatalogItem {
 public:
  explicit TWukJobLearningItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  int32_t Level;
  int32_t SkillId;

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

// Read through ItemAt (null past the end).
class TWukJobLearning : public TCatalogOf<TWukJobLearningItem> {};

// One class. Fields mean what the actor's fields of the same chunk mean.
class TWukJobItem : public TCatalogItem {
 public:
  explicit TWukJobItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  // Name: chunk 1, omitted when empty.
  std::string Stored2;                   // 2  String, omitted when empty (not read by the player)
  uint8_t TwoWeapons;                    // 21 Boolean, 0
  uint8_t EquipmentLocked;               // 22 Boolean, 0
  uint8_t AutoBattle;                    // 23 Boolean, 0
  uint8_t StrongDefense;                 // 24 Boolean, 0
  uint8_t ParameterCurves[kCurveBytes];  // 31 Fixed, 1188 bytes
  int32_t ExpBase;                       // 41 Integer, 300
  int32_t ExpIncrease;                   // 42 Integer, 300
  int32_t ExpCorrection;                 // 43 Integer, 0
  int32_t BattleGraphicSet;              // 62 Integer, 1
  TWukJobLearning Learnings;             // 63 List
  int32_t StateRankCount;                // 71 Integer, 0
  std::vector<uint8_t> StateRanks;       // 72 Block of StateRankCount bytes
  int32_t AttributeRankCount;            // 73 Integer, 0
  std::vector<uint8_t> AttributeRanks;   // 74 Block of AttributeRankCount bytes
  uint8_t BattleCommandData[4 * kBattleCommandSlots];  // 80 Fixed, 28 bytes: first six -1, seventh 0

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Trims the rank tables, then the chunk writer.
  void SaveToStream(TStream& Stream) override;

  int32_t Parameter(int32_t Kind, int32_t Level) const;
  void SetParameter(int32_t Kind, int32_t Level, int32_t Value);
  int32_t BattleCommand(int32_t Index) const;
  void SetBattleCommand(int32_t Index, int32_t CommandId);
  uint8_t StateRank(int32_t StateId) const;
  uint8_t AttributeRank(int32_t AttributeId) const;
  void SetStateRankCount(int32_t N);
  void SetAttributeRankCount(int32_t N);
  void TrimRanks();
};

class TWukJob : public TCatalogOf<TWukJobItem> {
 public:
  TWukJob() : TCatalogOf("指定了无效的职业。") {}
};
