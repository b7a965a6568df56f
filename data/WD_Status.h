// The state table of the database (global DbStatus): the conditions battlers
// suffer, with durations, restrictions, parameter changes and per-turn and
// per-step effects.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

// One state. State 1 (death) is special: its Clear uses other defaults
// (persistence 1, colour 5, priority 100, restriction 1), and its Message3 and
// Message4 are emptied after it is read.
class TWukStatusItem : public TCatalogItem {
 public:
  explicit TWukStatusItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  // Name: chunk 1, omitted when empty.                 default  (state 1)
  uint8_t Persistence;  // 2  Fixed, 1 byte      0        (1): 0 ends with the battle
  int32_t Color;        // 3  Integer            6        (5): font colour of the name
  int32_t Priority;     // 4  Integer            50       (100): highest shown, ties to the higher id
  uint8_t
      Restriction;   // 5  Fixed, 1 byte      0        (1): 0 none, 1 cannot act, 2 random foe, 3 random ally
  int32_t ChanceA;   // 11 Integer            100: infliction percent at rank 0
  int32_t ChanceB;   // 12 Integer            80
  int32_t ChanceC;   // 13 Integer            60
  int32_t ChanceD;   // 14 Integer            30
  int32_t ChanceE;   // 15 Integer            0
  int32_t MinTurns;  // 21 Integer            0
  int32_t RecoveryChance;        // 22 Integer            0: percent per turn after MinTurns
  int32_t DamageRecoveryChance;  // 23 Integer            0: percent when hit by an attack
  int32_t ParameterMode;         // 30 Integer            0: 0 halves, 1 doubles
  uint8_t ChangesAttack;         // 31 Boolean            0
  uint8_t ChangesDefence;        // 32 Boolean            0
  uint8_t ChangesSpirit;         // 33 Boolean            0
  uint8_t ChangesAgility;        // 34 Boolean            0
  int32_t HitRate;               // 35 Integer            100
  uint8_t EvadesAttacks;         // 36 Boolean            0
  uint8_t ReflectsSkills;        // 37 Boolean            0
  uint8_t LocksEquipment;        // 38 Boolean            0
  int32_t BattlerPose;           // 39 Integer            6
  uint8_t LimitsAttackSkills;    // 41 Boolean            0
  int32_t AttackSkillLimit;      // 42 Integer            0
  uint8_t LimitsSpiritSkills;    // 43 Boolean            0
  int32_t SpiritSkillLimit;      // 44 Integer            0
  int32_t HpEffectMode;          // 45 Integer            0: 0 lost, 1 regained, other none
  int32_t SpEffectMode;          // 46 Integer            0
  std::string Message1;          // 51 String, omitted when empty
  std::string Message2;          // 52
  std::string Message3;          // 53: non-empty, a repeated infliction is a visible result
  std::string Message4;          // 54
  std::string Message5;          // 55
  int32_t HpTurnPercent;         // 61 Integer            0
  int32_t HpTurnPoints;          // 62 Integer            0
  int32_t HpStepInterval;        // 63 Integer            0
  int32_t HpStepPoints;          // 64 Integer            0
  int32_t SpTurnPercent;         // 65 Integer            0
  int32_t SpTurnPoints;          // 66 Integer            0
  int32_t SpStepInterval;        // 67 Integer            0
  int32_t SpStepPoints;          // 68 Integer            0

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // The chunk reader; then, for state 1, Message3 and Message4 are emptied.
  void LoadFromStream(TStream& Stream) override;
};

class TWukStatus : public TCatalogOf<TWukStatusItem> {
 public:
  TWukStatus() : TCatalogOf("指定了无效的状态。") {}
};
