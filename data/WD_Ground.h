// The terrain table of the database (global DbGround): walking damage,
// encounters, vehicles, and the battle background and layout of each
// terrain that the tile sets assign to their tiles.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/WD_System.h"

class TWukGroundItem : public TCatalogItem {
 public:
  explicit TWukGroundItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  // Name: chunk 1, omitted when empty.
  int32_t StepDamage;          // 2  Integer, 0: HP lost per step (negative: gained)
  int32_t EncounterRate;       // 3  Integer, 100: added to the encounter counter per step
  std::string BackdropName;    // 4  String, omitted when empty (folder Backdrop)
  uint8_t BoatPassable;        // 5  Boolean, 0
  uint8_t ShipPassable;        // 6  Boolean, 0
  uint8_t AirshipPassable;     // 7  Boolean, 1
  uint8_t AirshipLandable;     // 9  Boolean, 1
  uint8_t BushDepth;           // 11 Fixed, 1 byte, 0
  TWukSound StepSound;         // 15 Record, "(OFF)"
  uint8_t SoundOnlyOnDamage;   // 16 Boolean, 0
  int32_t BackgroundKind;      // 17 Integer, 0: 1 the two frame layers, else the backdrop
  std::string Frame1Name;      // 21 String, omitted when empty (folder Frame)
  uint8_t Frame1ScrollH;       // 22 Boolean, 0
  uint8_t Frame1ScrollV;       // 23 Boolean, 0
  int32_t Frame1SpeedH;        // 24 Integer, 0: not 0 scrolls by itself
  int32_t Frame1SpeedV;        // 25 Integer, 0
  uint8_t Frame2Enabled;       // 30 Boolean, 0
  std::string Frame2Name;      // 31 String, omitted when empty
  uint8_t Frame2ScrollH;       // 32 Boolean, 0
  uint8_t Frame2ScrollV;       // 33 Boolean, 0
  int32_t Frame2SpeedH;        // 34 Integer, 0
  int32_t Frame2SpeedV;        // 35 Integer, 0
  int32_t SpecialBattleFlags;  // 40 Integer, 0: bits 0 to 3 allow battle types 1 to 4
  int32_t FirstStrikeChance;   // 41 Integer, 15 (percent, type 1)
  int32_t BackAttackChance;    // 42 Integer, 10 (type 2)
  int32_t SurroundChance;      // 43 Integer, 10 (type 3)
  int32_t PincerChance;        // 44 Integer, 5 (type 4)
  int32_t Stored45;            // 45 Integer, 0 (not read by the player)
  int32_t BattleTop;           // 46 Integer, 120
  int32_t BattleBottom;        // 47 Integer, 392
  int32_t BattleDepth;         // 48 Integer, 16000

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;

  // The special battle type of a field battle on this terrain: types 1 to 4
  // are tried in order, each drawing Random(100) only when its flag is set,
  // and the first whose draw is below its chance wins; none gives 0.
  int32_t DrawSpecialBattleType() const;
};

class TWukGround : public TCatalogOf<TWukGroundItem> {
 public:
  TWukGround() : TCatalogOf("指定了无效的地型。") {}
};
