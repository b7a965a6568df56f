/*
 * Gives one actor's battle settings for a weapon or skill their defaults, maps chunk IDs to them
 * and turns the stored projectile speed into a flight time.
 */
#include "data/WD_CBAData.h"

void TWukCBADataItem::Clear() {
  TCatalogItem::Clear();
  Setting2 = 0;
  DrawAsAnimation = 0;
  WeaponPicture = 0;
  Movement = 0;
  AfterImage = 0;
  ExtraStrikes = 0;
  Ranged = 0;
  ProjectilePicture = 0;
  ProjectileSpeed = 0;
  // This field and Pose are the two whose default is not 0; DescribeField repeats both values, so
  // keep them equal.
  WeaponAnimation = 1;
  Pose = 3;
}

// The IDs run from 2 to 9 and 12 to 14; any other leaves Desc untouched.
void TWukCBADataItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 2:
      DefineInteger(Desc, Setting2, 0);
      break;
    case 3:
      DefineInteger(Desc, DrawAsAnimation, 0);
      break;
    case 4:
      DefineInteger(Desc, WeaponPicture, 0);
      break;
    case 5:
      DefineInteger(Desc, Movement, 0);
      break;
    case 6:
      DefineInteger(Desc, AfterImage, 0);
      break;
    case 7:
      DefineInteger(Desc, ExtraStrikes, 0);
      break;
    case 8:
      DefineBoolean(Desc, Ranged, 0);
      break;
    case 9:
      DefineInteger(Desc, ProjectilePicture, 0);
      break;
    case 12:
      DefineInteger(Desc, ProjectileSpeed, 0);
      break;
    case 13:
      DefineInteger(Desc, WeaponAnimation, 1);
      break;
    case 14:
      DefineInteger(Desc, Pose, 3);
      break;
  }
}

int32_t TWukCBADataItem::ProjectileFlightFrames() const {
  switch (ProjectileSpeed) {
    case 1:
      return 80;
    case 2:
      return 120;
    default:
      return 40;
  }
}
