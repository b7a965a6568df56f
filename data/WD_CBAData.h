// Per-actor battle settings of a weapon (item chunk 70) or a skill (skill
// chunk 50), read by the actor battle poses; the item's ID is the actor ID
// they apply to.
#pragma once

#include <cstdint>

#include "data/Catalog.h"

class TWukCBADataItem : public TCatalogItem {
 public:
  explicit TWukCBADataItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }

  int32_t Setting2;           // 2  Integer, 0 (not read by the player)
  int32_t DrawAsAnimation;    // 3  Integer, 0: the strike is shown as WeaponAnimation
  int32_t WeaponPicture;      // 4  Integer, 0: weapon picture of the battler set; negative none
  int32_t Movement;           // 5  Integer, 0: 0 stay, 1 step, 2 jump, 3 run up to the target
  int32_t AfterImage;         // 6  Integer, 0: 1 after-images while moving
  int32_t ExtraStrikes;       // 7  Integer, 0
  uint8_t Ranged;             // 8  Boolean, 0: fires a projectile
  int32_t ProjectilePicture;  // 9  Integer, 0
  int32_t ProjectileSpeed;    // 12 Integer, 0: 0 40 frames, 1 80, 2 120
  int32_t WeaponAnimation;    // 13 Integer, 1
  int32_t Pose;               // 14 Integer, 3: pose entry while the skill is used

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Flight time of the projectile in frames: 40, 80 or 120 for speeds 0 to
  // 2; any other speed flies as speed 0.
  int32_t ProjectileFlightFrames() const;
};

class TWukCBAData : public TCatalogOf<TWukCBADataItem> {
 public:
  TWukCBAData() : TCatalogOf("指定了无效 CBAData 。") {}
};
