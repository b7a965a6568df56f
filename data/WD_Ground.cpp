/*
 * Holds the stored properties of a ground type and draws which special battle, if one, an
 * encounter on it becomes. Clear sets the starting values and DescribeField ties chunk numbers to
 * the same members. The draw then works from the flags and the four chances, whether they were
 * loaded or left at their defaults.
 */
#include "data/WD_Ground.h"

#include "media/GameRandom.h"

void TWukGroundItem::Clear() {
  // Covers Name, which is described as field 1 but not reset below.
  TCatalogItem::Clear();
  StepDamage = 0;
  EncounterRate = 100;
  BackdropName.clear();
  BoatPassable = 0;
  ShipPassable = 0;
  AirshipPassable = 1;
  AirshipLandable = 1;
  BushDepth = 0;
  StepSound.Clear();
  SoundOnlyOnDamage = 0;
  BackgroundKind = 0;
  Frame1Name.clear();
  Frame1ScrollH = 0;
  Frame1ScrollV = 0;
  Frame1SpeedH = 0;
  Frame1SpeedV = 0;
  Frame2Enabled = 0;
  Frame2Name.clear();
  Frame2ScrollH = 0;
  Frame2ScrollV = 0;
  Frame2SpeedH = 0;
  Frame2SpeedV = 0;
  SpecialBattleFlags = 0;
  FirstStrikeChance = 15;
  BackAttackChance = 10;
  SurroundChance = 10;
  PincerChance = 5;
  Stored45 = 0;
  BattleTop = 120;
  BattleBottom = 392;
  BattleDepth = 16000;
}

// The integer and boolean defaults given here repeat those in Clear, and the two must change
// together. A value equal to its default can be left out on writing, so an EncounterRate of 100
// comes back only if Clear also sets 100.
void TWukGroundItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineInteger(Desc, StepDamage, 0);
      break;
    case 3:
      DefineInteger(Desc, EncounterRate, 100);
      break;
    case 4:
      DefineString(Desc, BackdropName, true);
      break;
    case 5:
      DefineBoolean(Desc, BoatPassable, 0);
      break;
    case 6:
      DefineBoolean(Desc, ShipPassable, 0);
      break;
    case 7:
      DefineBoolean(Desc, AirshipPassable, 1);
      break;
    case 9:
      DefineBoolean(Desc, AirshipLandable, 1);
      break;
    case 11:
      DefineFixed(Desc, BushDepth);
      break;
    case 15:
      DefineRecord(Desc, StepSound);
      break;
    case 16:
      DefineBoolean(Desc, SoundOnlyOnDamage, 0);
      break;
    case 17:
      DefineInteger(Desc, BackgroundKind, 0);
      break;
    case 21:
      DefineString(Desc, Frame1Name, true);
      break;
    case 22:
      DefineBoolean(Desc, Frame1ScrollH, 0);
      break;
    case 23:
      DefineBoolean(Desc, Frame1ScrollV, 0);
      break;
    case 24:
      DefineInteger(Desc, Frame1SpeedH, 0);
      break;
    case 25:
      DefineInteger(Desc, Frame1SpeedV, 0);
      break;
    case 30:
      DefineBoolean(Desc, Frame2Enabled, 0);
      break;
    case 31:
      DefineString(Desc, Frame2Name, true);
      break;
    case 32:
      DefineBoolean(Desc, Frame2ScrollH, 0);
      break;
    case 33:
      DefineBoolean(Desc, Frame2ScrollV, 0);
      break;
    case 34:
      DefineInteger(Desc, Frame2SpeedH, 0);
      break;
    case 35:
      DefineInteger(Desc, Frame2SpeedV, 0);
      break;
    case 40:
      DefineInteger(Desc, SpecialBattleFlags, 0);
      break;
    case 41:
      DefineInteger(Desc, FirstStrikeChance, 15);
      break;
    case 42:
      DefineInteger(Desc, BackAttackChance, 10);
      break;
    case 43:
      DefineInteger(Desc, SurroundChance, 10);
      break;
    case 44:
      DefineInteger(Desc, PincerChance, 5);
      break;
    case 45:
      DefineInteger(Desc, Stored45, 0);
      break;
    case 46:
      DefineInteger(Desc, BattleTop, 120);
      break;
    case 47:
      DefineInteger(Desc, BattleBottom, 392);
      break;
    case 48:
      DefineInteger(Desc, BattleDepth, 16000);
      break;
  }
}

// Returns 1 to 4 for the type drawn, in the order of the chances array, or 0 for an ordinary
// battle. Earlier types win, so a later chance counts only once the enabled ones before it have
// failed.
int32_t TWukGroundItem::DrawSpecialBattleType() const {
  const int32_t chances[4] = {FirstStrikeChance, BackAttackChance, SurroundChance, PincerChance};
  for (int32_t type = 1; type <= 4; ++type) {
    // Type t uses bit t-1, and the flag is tested first so that a disabled type uses up no random
    // number. With flags 5 and the default chances, a draw of 20 fails type 1 (15), type 2 is
    // passed over without a draw, and a draw of 9 gives type 3 (10).
    if ((SpecialBattleFlags & (1 << (type - 1))) && Random(100) < chances[type - 1]) return type;
  }
  return 0;
}
