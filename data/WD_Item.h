// The item table of the database (global DbItem): what the party can carry,
// with equipment parameters and flags, recovery, seeds, and per-actor battle
// settings of weapons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_CBAData.h"

// Item kinds (chunk 3).
enum : uint8_t {
  kItemCommon = 0,
  kItemWeapon = 1,
  kItemShield = 2,
  kItemArmour = 3,
  kItemHelmet = 4,
  kItemAccessory = 5,
  kItemMedicine = 6,
  kItemSkillBook = 7,
  kItemSeed = 8,
  kItemSpecial = 9,
  kItemSwitch = 10,
};

class TWukItemItem : public TCatalogItem {
 public:
  explicit TWukItemItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  // Name: chunk 1, omitted when empty.
  std::string Description;          // 2  String, omitted when empty: help line
  uint8_t Kind;                     // 3  Fixed, 1 byte, 0 (kItem...)
  int32_t Price;                    // 5  Integer, 0
  int32_t Uses;                     // 6  Integer, 1 (0 unlimited)
  int32_t Attack;                   // 11 Integer, 0
  int32_t Defence;                  // 12 Integer, 0
  int32_t Spirit;                   // 13 Integer, 0
  int32_t Agility;                  // 14 Integer, 0
  uint8_t TwoHanded;                // 15 Fixed, 1 byte, 0
  int32_t SpCost;                   // 16 Integer, 0
  int32_t HitRate;                  // 17 Integer, 90
  int32_t CriticalBonus;            // 18 Integer, 0
  int32_t AnimationId;              // 20 Integer, 1
  uint8_t FirstStrike;              // 21 Boolean, 0
  uint8_t AttackTwice;              // 22 Boolean, 0
  uint8_t AttackAll;                // 23 Boolean, 0
  uint8_t IgnoreEvasion;            // 24 Boolean, 0
  uint8_t PreventCritical;          // 25 Boolean, 0
  uint8_t RaiseEvasion;             // 26 Boolean, 0
  uint8_t HalfSpCost;               // 27 Boolean, 0
  uint8_t NoTerrainDamage;          // 28 Boolean, 0
  uint8_t Cursed;                   // 29 Boolean, 0
  uint8_t MedicineScope;            // 31 Fixed, 1 byte, 0: 0 one actor, 1 the party
  int32_t HpRecoveryPercent;        // 32 Integer, 0
  int32_t HpRecovery;               // 33 Integer, 0
  int32_t SpRecoveryPercent;        // 34 Integer, 0
  int32_t SpRecovery;               // 35 Integer, 0
  uint8_t FieldOnly;                // 37 Boolean, 0
  uint8_t DeadOnly;                 // 38 Boolean, 0
  int32_t MaxHpGain;                // 41 Integer, 0
  int32_t MaxSpGain;                // 42 Integer, 0
  int32_t AttackGain;               // 43 Integer, 0
  int32_t DefenceGain;              // 44 Integer, 0
  int32_t SpiritGain;               // 45 Integer, 0
  int32_t AgilityGain;              // 46 Integer, 0
  uint8_t UseSkillMessage;          // 51 Fixed, 1 byte, 0
  int32_t SkillId;                  // 53 Integer, 1
  int32_t SwitchId;                 // 55 Integer, 1
  uint8_t SwitchOnField;            // 57 Boolean, 1
  uint8_t SwitchInBattle;           // 58 Boolean, 0
  int32_t ActorSetCount;            // 61 Integer, 0
  std::vector<uint8_t> ActorSet;    // 62 Block of ActorSetCount bytes: per actor id, 1 allowed
  int32_t StateCount;               // 63 Integer, 0
  std::vector<uint8_t> States;      // 64 Block of StateCount bytes
  int32_t AttributeCount;           // 65 Integer, 0
  std::vector<uint8_t> Attributes;  // 66 Block of AttributeCount bytes
  int32_t StateChance;              // 67 Integer, 0 (percent)
  int32_t StateMode;                // 68 Integer, 0: armour, 0 protects, 1 inflicts on the wearer
  int32_t Stored69;                 // 69 Integer, -1 (not read by the player)
  TWukCBAData BattleAnimationData;  // 70 List, one entry with ID 1
  uint8_t UsableWhenEquipped;       // 71 Boolean, 0
  int32_t ClassSetCount;            // 72 Integer, 0
  std::vector<uint8_t> ClassSet;    // 73 Block of ClassSetCount bytes: entry 1 no class, entry n class n - 1
  int32_t ProjectileArc;            // 75 Integer, 0
  int32_t ProjectileTargetMode;     // 76 Integer, 0

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Trims the state and attribute sets, then the chunk writer.
  void SaveToStream(TStream& Stream) override;

  // The stored byte for ids 1..count, 0 for any other id.
  uint8_t StateFlag(int32_t StateId) const;
  uint8_t AttributeFlag(int32_t AttributeId) const;
  // The stored byte for entries 1..count, 1 (allowed) for any other entry.
  uint8_t UsableByActor(int32_t ActorId) const;
  // Entry is the class id plus 1: 1 for an actor without a class.
  uint8_t UsableByClass(int32_t Entry) const;
  // Kinds 1 to 5 give slots 0 to 4; any other kind -1.
  int32_t EquipSlot() const;
  bool IsWeapon() const { return Kind == kItemWeapon; }
  bool IsArmor() const { return Kind >= kItemShield && Kind <= kItemAccessory; }
  bool IsTwoHanded() const { return IsWeapon() && TwoHanded == 1; }
  // Resize to N entries, new entries 0.
  void SetStateFlagCount(int32_t N);
  void SetAttributeFlagCount(int32_t N);
  void TrimFlags();
};

class TWukItem : public TCatalogOf<TWukItemItem> {
 public:
  TWukItem() : TCatalogOf("指定了无效的物品。") {}
};
