// The actor table of the database (global DbPlayer): every playable
// character as the editor defined it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

// Parameter kinds of the curves: 0 maximum HP, 1 maximum SP, 2 attack,
// 3 defence, 4 spirit, 5 agility; levels 1 to 99.
constexpr int32_t kParameterKinds = 6;
constexpr int32_t kCurveLevels = 99;
constexpr int32_t kCurveBytes = 2 * kParameterKinds * kCurveLevels;  // 1188
constexpr int32_t kEquipSlots = 5;          // weapon, shield, armour, helmet, accessory
constexpr int32_t kBattleCommandSlots = 7;  // stored; only the first six are read

// Chunk 31 of actors and classes: six curves, kind-major, of 99 unsigned
// 16-bit little-endian values; kind k at level L is at byte 2 * (99k + L - 1).
namespace parametercurves {
// The value, or 0 for a kind outside 0..5 or a level outside 1..99.
int32_t Get(const uint8_t (&Curves)[kCurveBytes], int32_t Kind, int32_t Level);
// Stores the low 16 bits, only inside those ranges.
void Set(uint8_t (&Curves)[kCurveBytes], int32_t Kind, int32_t Level, int32_t Value);
// Maximum SP 0 at every level, the five other kinds 1.
void Reset(uint8_t (&Curves)[kCurveBytes]);
}  // namespace parametercurves

// Chunk 80 of actors and classes: seven signed 32-bit little-endian command ids.
namespace battlecommands {
// The id stored at Index 0..5; -1 for any other Index (negative ones too).
int32_t Get(const uint8_t (&Commands)[4 * kBattleCommandSlots], int32_t Index);
void Set(uint8_t (&Commands)[4 * kBattleCommandSlots], int32_t Index, int32_t Id);  // Index 0..6
}  // namespace battlecommands

// A skill learned at a level; the ID is only the position in the list.
// | 1 | Integer | Level   | 1 |
// | 2 | Integer | SkillId | 1 |
class TWukPlayerLearningItem : public TCatalogItem {
 public:
  explicit TWukPlayerLearningItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  int32_t Level;
  int32_t SkillId;

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

// Read through ItemAt (null past the end).
class TWukPlayerLearning : public TCatalogOf<TWukPlayerLearningItem> {};

// One actor. Rank tables store one byte (0 to 4) per state or attribute id
// from 1; a missing entry reads as 2, the normal rank.
class TWukPlayerItem : public TCatalogItem {
 public:
  explicit TWukPlayerItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  // Name: chunk 1, omitted when empty.
  std::string Title;                              // 2  String, omitted when empty
  std::string CharSetName;                        // 3  String, omitted when empty (folder CharSet)
  int32_t CharSetIndex;                           // 4  Integer, 0
  uint8_t CharSetTranslucent;                     // 5  Boolean, 0
  int32_t InitialLevel;                           // 7  Integer, 1
  int32_t MaxLevel;                               // 8  Integer, 99
  uint8_t CriticalHits;                           // 9  Boolean, 1
  int32_t CriticalChance;                         // 10 Integer, 30: one critical in this many attacks
  std::string FaceName;                           // 15 String, omitted when empty (folder FaceSet)
  int32_t FaceIndex;                              // 16 Integer, 0
  uint8_t TwoWeapons;                             // 21 Boolean, 0
  uint8_t EquipmentLocked;                        // 22 Boolean, 0
  uint8_t AutoBattle;                             // 23 Boolean, 0
  uint8_t StrongDefense;                          // 24 Boolean, 0
  uint8_t ParameterCurves[kCurveBytes];           // 31 Fixed, 1188 bytes
  int32_t ExpBase;                                // 41 Integer, 300
  int32_t ExpIncrease;                            // 42 Integer, 300
  int32_t ExpCorrection;                          // 43 Integer, 0
  uint8_t InitialEquipmentData[2 * kEquipSlots];  // 51 Fixed, 10 bytes: uint16 item ids, 0 none
  int32_t UnarmedAnimation;                       // 56 Integer, 1
  int32_t ClassId;                                // 57 Integer, 0 (none)
  int32_t Stored58;                               // 58 Integer, 0 (not read by the player)
  int32_t BattleX;                                // 59 Integer, 220
  int32_t BattleY;                                // 60 Integer, 120
  int32_t BattleGraphicSet;                       // 62 Integer, 1
  TWukPlayerLearning Learnings;                   // 63 List
  int32_t Stored64;                               // 64 Integer, 0 (not read by the player)
  uint8_t Stored66;                               // 66 Boolean, 0 (not read by the player)
  std::string Stored67;                           // 67 String, omitted when empty (not read by the player)
  int32_t StateRankCount;                         // 71 Integer, 0
  std::vector<uint8_t> StateRanks;                // 72 Block of StateRankCount bytes
  int32_t AttributeRankCount;                     // 73 Integer, 0
  std::vector<uint8_t> AttributeRanks;            // 74 Block of AttributeRankCount bytes
  uint8_t BattleCommandData[4 * kBattleCommandSlots];  // 80 Fixed, 28 bytes: int32 ids, all -1

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Trims the rank tables (see below), then the chunk writer.
  void SaveToStream(TStream& Stream) override;

  int32_t Parameter(int32_t Kind, int32_t Level) const;
  void SetParameter(int32_t Kind, int32_t Level, int32_t Value);
  // Item id of slot 0..4, 0 for any other slot.
  int32_t InitialEquipment(int32_t Slot) const;
  void SetInitialEquipment(int32_t Slot, int32_t ItemId);
  int32_t BattleCommand(int32_t Index) const;
  void SetBattleCommand(int32_t Index, int32_t CommandId);
  // The stored rank for ids 1..count, 2 for any other id.
  uint8_t StateRank(int32_t StateId) const;
  uint8_t AttributeRank(int32_t AttributeId) const;
  // Resize to N entries, new entries 2.
  void SetStateRankCount(int32_t N);
  void SetAttributeRankCount(int32_t N);
  // Cuts each rank table after its last entry that is not 2, never longer
  // than the state or attribute table (no bound while those do not exist).
  void TrimRanks();
};

class TWukPlayer : public TCatalogOf<TWukPlayerItem> {
 public:
  TWukPlayer() : TCatalogOf("指定了无效的主角。") {}
};
