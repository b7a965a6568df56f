// Battler animation sets (global DbAnimation2): how actors are drawn in
// battle, 32 poses and 32 weapon sprites a set.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

// One pose of a set.
class TWukBattleMyCharacterItem : public TCatalogItem {
 public:
  explicit TWukBattleMyCharacterItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  std::string SheetName;  // 2 String, omitted when empty: battle character sheet (folder BattleCharSet)
  int32_t SheetIndex;     // 3 Integer, 0: pose row within the sheet
  int32_t Kind;           // 4 Integer, 0: 0 sheet cells, 1 a battle animation
  int32_t AnimationId;    // 5 Integer, 1: battle animation of a kind-1 pose

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

class TWukBattleMyCharacter : public TCatalogOf<TWukBattleMyCharacterItem> {
 public:
  TWukBattleMyCharacter() : TCatalogOf("指定了无效的 battle my char。") {}
};

// One weapon sprite of a set.
class TWukCBAWeaponItem : public TCatalogItem {
 public:
  explicit TWukCBAWeaponItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  std::string SheetName;  // 2 String, omitted when empty (folder BattleWeapon)
  int32_t SheetIndex;     // 3 Integer, 0

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

class TWukCBAWeapon : public TCatalogOf<TWukCBAWeaponItem> {
 public:
  TWukCBAWeapon() : TCatalogOf("指定了无效的 CBAWeapon。") {}
};

// A battler animation set.
class TWukAnimation2Item : public TCatalogItem {
 public:
  explicit TWukAnimation2Item(int32_t ID = 0) : TCatalogItem(ID) { TWukAnimation2Item::Clear(); }
  int32_t PoseSpeed;            // 2  Integer, 20: frames per step of a pose's three steps
  TWukBattleMyCharacter Poses;  // 10 List, 32 entries (the first twelve named)
  TWukCBAWeapon Weapons;        // 11 List, 32 entries

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

class TWukAnimation2 : public TCatalogOf<TWukAnimation2Item> {
 public:
  TWukAnimation2() : TCatalogOf("指定了无效的战斗动画。") {}
};
