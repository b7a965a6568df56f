/*
 * Gives a battle state its default values and ties each chunk number of its record to the field
 * that holds the value. Clear and DescribeField share the small helpers that set state 1 apart, so
 * the colour and priority set on a reset agree with the defaults described for their chunks.
 * Loading runs the common chunk reader and then empties two messages of state 1. A new field needs
 * both a value in Clear and a case in DescribeField.
 */
#include "data/WD_Status.h"

namespace {
// The defaults that state 1 has in place of the others'.
bool IsDeath(int32_t ID) { return ID == 1; }
// The item's ID picks the default, for Clear as well as for chunk 3: ID 1 gives 5, ID 2 gives 6.
int32_t DefaultColor(int32_t ID) { return IsDeath(ID) ? 5 : 6; }
int32_t DefaultPriority(int32_t ID) { return IsDeath(ID) ? 100 : 50; }
}  // namespace

void TWukStatusItem::Clear() {
  TCatalogItem::Clear();
  // Chunks 2 and 5 are described without a default, so the special values of state 1 for this
  // field and for Restriction come from Clear.
  Persistence = IsDeath(ID) ? 1 : 0;
  Color = DefaultColor(ID);
  Priority = DefaultPriority(ID);
  Restriction = IsDeath(ID) ? 1 : 0;
  // The five chances step down from 100 to 0, and chunks 11 to 15 repeat the same numbers as their
  // defaults, so change both places together.
  ChanceA = 100;
  ChanceB = 80;
  ChanceC = 60;
  ChanceD = 30;
  ChanceE = 0;
  MinTurns = 0;
  RecoveryChance = 0;
  DamageRecoveryChance = 0;
  ParameterMode = 0;
  ChangesAttack = 0;
  ChangesDefence = 0;
  ChangesSpirit = 0;
  ChangesAgility = 0;
  HitRate = 100;
  EvadesAttacks = 0;
  ReflectsSkills = 0;
  LocksEquipment = 0;
  BattlerPose = 6;
  LimitsAttackSkills = 0;
  AttackSkillLimit = 0;
  LimitsSpiritSkills = 0;
  SpiritSkillLimit = 0;
  HpEffectMode = 0;
  SpEffectMode = 0;
  Message1.clear();
  Message2.clear();
  Message3.clear();
  Message4.clear();
  Message5.clear();
  HpTurnPercent = 0;
  HpTurnPoints = 0;
  HpStepInterval = 0;
  HpStepPoints = 0;
  SpTurnPercent = 0;
  SpTurnPoints = 0;
  SpStepInterval = 0;
  SpStepPoints = 0;
}

void TWukStatusItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  // Numbers without a case, such as 6 to 10, leave Desc as the caller passed it.
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineFixed(Desc, Persistence);
      break;
    case 3:
      // The parameter ID is the chunk number and hides the member of the same name, so this->ID is
      // needed to reach the state's own number. With plain ID, chunk 3 would ask for the default
      // of state 3, and state 1 would get 6 in place of 5.
      DefineInteger(Desc, Color, DefaultColor(this->ID));
      break;
    case 4:
      DefineInteger(Desc, Priority, DefaultPriority(this->ID));
      break;
    case 5:
      DefineFixed(Desc, Restriction);
      break;
    case 11:
      DefineInteger(Desc, ChanceA, 100);
      break;
    case 12:
      DefineInteger(Desc, ChanceB, 80);
      break;
    case 13:
      DefineInteger(Desc, ChanceC, 60);
      break;
    case 14:
      DefineInteger(Desc, ChanceD, 30);
      break;
    case 15:
      DefineInteger(Desc, ChanceE, 0);
      break;
    case 21:
      DefineInteger(Desc, MinTurns, 0);
      break;
    case 22:
      DefineInteger(Desc, RecoveryChance, 0);
      break;
    case 23:
      DefineInteger(Desc, DamageRecoveryChance, 0);
      break;
    case 30:
      DefineInteger(Desc, ParameterMode, 0);
      break;
    case 31:
      DefineBoolean(Desc, ChangesAttack, 0);
      break;
    case 32:
      DefineBoolean(Desc, ChangesDefence, 0);
      break;
    case 33:
      DefineBoolean(Desc, ChangesSpirit, 0);
      break;
    case 34:
      DefineBoolean(Desc, ChangesAgility, 0);
      break;
    case 35:
      DefineInteger(Desc, HitRate, 100);
      break;
    case 36:
      DefineBoolean(Desc, EvadesAttacks, 0);
      break;
    case 37:
      DefineBoolean(Desc, ReflectsSkills, 0);
      break;
    case 38:
      DefineBoolean(Desc, LocksEquipment, 0);
      break;
    case 39:
      DefineInteger(Desc, BattlerPose, 6);
      break;
    case 41:
      DefineBoolean(Desc, LimitsAttackSkills, 0);
      break;
    case 42:
      DefineInteger(Desc, AttackSkillLimit, 0);
      break;
    case 43:
      DefineBoolean(Desc, LimitsSpiritSkills, 0);
      break;
    case 44:
      DefineInteger(Desc, SpiritSkillLimit, 0);
      break;
    case 45:
      DefineInteger(Desc, HpEffectMode, 0);
      break;
    case 46:
      DefineInteger(Desc, SpEffectMode, 0);
      break;
    case 51:
      DefineString(Desc, Message1, true);
      break;
    case 52:
      DefineString(Desc, Message2, true);
      break;
    case 53:
      DefineString(Desc, Message3, true);
      break;
    case 54:
      DefineString(Desc, Message4, true);
      break;
    case 55:
      DefineString(Desc, Message5, true);
      break;
    case 61:
      DefineInteger(Desc, HpTurnPercent, 0);
      break;
    case 62:
      DefineInteger(Desc, HpTurnPoints, 0);
      break;
    case 63:
      DefineInteger(Desc, HpStepInterval, 0);
      break;
    case 64:
      DefineInteger(Desc, HpStepPoints, 0);
      break;
    case 65:
      DefineInteger(Desc, SpTurnPercent, 0);
      break;
    case 66:
      DefineInteger(Desc, SpTurnPoints, 0);
      break;
    case 67:
      DefineInteger(Desc, SpStepInterval, 0);
      break;
    case 68:
      DefineInteger(Desc, SpStepPoints, 0);
      break;
  }
}

void TWukStatusItem::LoadFromStream(TStream& Stream) {
  // The read has to come first, since it can fill the two messages that are emptied below.
  TCatalogItem::LoadFromStream(Stream);
  // State 1 never keeps its third and fourth messages.
  if (IsDeath(ID)) {
    Message3.clear();
    Message4.clear();
  }
}
