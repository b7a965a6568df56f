// The skill table of the database (global DbSkill): costs, scopes, the
// coefficients of the power formula, state and attribute sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_CBAData.h"
#include "data/WD_System.h"

// Skill kinds (chunk 8); any other value is a normal skill too.
enum : uint8_t { kSkillNormal = 0, kSkillTeleport = 1, kSkillEscape = 2, kSkillSwitch = 3 };

class TWukSkillItem : public TCatalogItem {
 public:
  explicit TWukSkillItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  // Name: chunk 1, omitted when empty.
  std::string Description;  // 2  String, omitted when empty: help line
  std::string UseMessage1;  // 3  String, omitted when empty
  std::string UseMessage2;  // 4  String, omitted when empty
  int32_t FailureKind;      // 7  Integer, 0: 3 dodgeable like an attack
  uint8_t Kind;             // 8  Fixed, 1 byte, 0: 0 normal, 1 teleport, 2 escape, 3 switch
  int32_t CostIsPercent;    // 9  Integer, 0: non-zero, the cost is a percent of maximum SP
  int32_t CostPercent;      // 10 Integer, 0
  int32_t Cost;             // 11 Integer, 0: SP points
  uint8_t Scope;          // 12 Fixed, 1 byte, 0: 0 one enemy, 1 all enemies, 2 user, 3 one ally, 4 all allies
  int32_t SwitchId;       // 13 Integer, 1
  int32_t AnimationId;    // 14 Integer, 1
  TWukSound Sound;        // 16 Record, its defaults
  uint8_t UsableOnField;  // 18 Boolean, 1
  uint8_t UsableInBattle;             // 19 Boolean, 0
  int32_t ReverseStateEffect;         // 20 Integer, 0
  int32_t AttackInfluence;            // 21 Integer, 0
  int32_t SpiritInfluence;            // 22 Integer, 3
  int32_t Variance;                   // 23 Integer, 4 (tenths)
  int32_t BasePower;                  // 24 Integer, 0
  int32_t HitRate;                    // 25 Integer, 100 (percent)
  uint8_t AffectsHp;                  // 31 Boolean, 0
  uint8_t AffectsSp;                  // 32 Boolean, 0
  uint8_t AffectsAttack;              // 33 Boolean, 0
  uint8_t AffectsDefence;             // 34 Boolean, 0
  uint8_t AffectsSpirit;              // 35 Boolean, 0
  uint8_t AffectsAgility;             // 36 Boolean, 0
  uint8_t Absorb;                     // 37 Boolean, 0
  uint8_t IgnoreDefence;              // 38 Boolean, 0
  uint8_t Stored39;                   // 39 Boolean, 0 (not read by the player)
  int32_t StateCount;                 // 41 Integer, 0
  std::vector<uint8_t> States;        // 42 Block of StateCount bytes: 1 carries that state
  int32_t AttributeCount;             // 43 Integer, 0
  std::vector<uint8_t> Attributes;    // 44 Block of AttributeCount bytes: 1 has that attribute
  uint8_t ShiftsAttributeResistance;  // 45 Boolean, 0
  int32_t Stored49;                   // 49 Integer, -1 (not read by the player)
  TWukCBAData BattleAnimationData;    // 50 List, one entry with ID 1

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Trims the state and attribute sets, then the chunk writer.
  void SaveToStream(TStream& Stream) override;

  // False for kinds 1, 2 and 3.
  bool IsNormalKind() const;
  // The stored byte for ids 1..count, 0 for any other id.
  uint8_t StateFlag(int32_t StateId) const;
  uint8_t AttributeFlag(int32_t AttributeId) const;
  // Resize to N entries, new entries 0.
  void SetStateFlagCount(int32_t N);
  void SetAttributeFlagCount(int32_t N);
  // Cuts each set after its last non-zero byte, never longer than the state
  // or attribute table.
  void TrimFlags();
};

class TWukSkill : public TCatalogOf<TWukSkillItem> {
 public:
  TWukSkill() : TCatalogOf("指定了无效的特殊技能。") {}
};
