/*
 * Ties the numbered chunks of map events, their pages and the pages' start conditions to members,
 * and sets the values a fresh record starts with. An event holds a list of pages, and a page holds
 * its condition, move route and script. DescribeField hands the chunk code one member per ID and
 * leaves Desc untouched for an ID without a case. Script edits belong in Script, because the page
 * base encodes it over ScriptData and ScriptSize before the chunks are written, and decodes it
 * again after they are read.
 */
#include "data/WD_Event.h"

void TWukEventCondition::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 1:
      DefineFixed(Desc, Flags);
      break;
    case 2:
      DefineInteger(Desc, SwitchAId, 1);
      break;
    case 3:
      DefineInteger(Desc, SwitchBId, 1);
      break;
    case 4:
      DefineInteger(Desc, VariableId, 1);
      break;
    case 5:
      DefineInteger(Desc, VariableValue, 0);
      break;
    case 6:
      DefineInteger(Desc, ItemId, 1);
      break;
    case 7:
      DefineInteger(Desc, ActorId, 0);
      break;  // Clear gives 1; the writer omits only 0
    case 8:
      DefineInteger(Desc, Timer1Seconds, 0);
      break;
    case 9:
      DefineInteger(Desc, Timer2Seconds, 0);
      break;
    case 10:
      DefineInteger(Desc, CompareOp, 1);
      break;
  }
}

// With Flags at 0 no condition is switched on, so the IDs of 1 set here have no effect until their
// bit is set.
void TWukEventCondition::Clear() {
  Flags = 0;
  SwitchAId = 1;
  SwitchBId = 1;
  VariableId = 1;
  VariableValue = 0;
  ItemId = 1;
  ActorId = 1;
  Timer1Seconds = 0;
  Timer2Seconds = 0;
  CompareOp = 1;
}

// Looks only at the operator and operand, not at kCondVariable, so callers test Has(kCondVariable)
// themselves. With VariableValue 5, a value of 5 holds under kCompareAtLeast but not under
// kCompareGreater.
bool TWukEventCondition::VariableHolds(int32_t value) const {
  switch (CompareOp) {
    case kCompareEqual:
      return value == VariableValue;
    case kCompareAtLeast:
      return value >= VariableValue;
    case kCompareAtMost:
      return value <= VariableValue;
    case kCompareGreater:
      return value > VariableValue;
    case kCompareLess:
      return value < VariableValue;
    case kCompareNotEqual:
      return value != VariableValue;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------

void TWukEventPageItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 2:
      DefineRecord(Desc, Condition);
      break;
    case 21:
      DefineString(Desc, CharSetName, true);
      break;
    case 22:
      DefineInteger(Desc, CharSetIndex, 0);
      break;
    case 23:
      DefineFixed(Desc, Direction);
      break;
    case 24:
      DefineInteger(Desc, Pattern, 1);
      break;
    case 25:
      DefineFixed(Desc, Translucent);
      break;
    case 31:
      DefineFixed(Desc, MoveType);
      break;
    case 32:
      DefineInteger(Desc, MoveFrequency, 3);
      break;
    case 33:
      DefineFixed(Desc, Trigger);
      break;
    case 34:
      DefineFixed(Desc, Priority);
      break;
    case 35:
      DefineFixed(Desc, ForbidOverlap);
      break;
    case 36:
      DefineFixed(Desc, AnimationType);
      break;
    case 37:
      DefineInteger(Desc, MoveSpeed, 3);
      break;
    case 41:
      DefineRecord(Desc, MoveRoute);
      break;
    case 51:
      DefineInteger(Desc, ScriptSize, 4);
      break;
    // The block's length comes from ScriptSize, so chunk 51 has to be handled before this one.
    case 52:
      DefineBlock(Desc, ScriptData, ScriptSize);
      break;
  }
}

void TWukEventPageItem::Clear() {
  // Resets the script to a single end line as well, keeping ScriptSize, ScriptData and Script in
  // step.
  TWukBaseEventPageItem::Clear();
  Condition.Clear();
  CharSetName.clear();
  CharSetIndex = 0;
  Direction = 2;
  Pattern = 1;
  Translucent = 0;
  MoveType = 0;
  MoveFrequency = 3;
  Trigger = 0;
  Priority = 0;
  ForbidOverlap = 0;
  AnimationType = 0;
  MoveSpeed = 3;
  MoveRoute.Clear();
}

// ---------------------------------------------------------------------------

void TWukEventItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineInteger(Desc, X, 0);
      break;
    case 3:
      DefineInteger(Desc, Y, 0);
      break;
    case 5:
      DefineList(Desc, Pages);
      break;
  }
}

void TWukEventItem::Clear() {
  // Name is not reset below; that is left to this call.
  TCatalogItem::Clear();
  X = 0;
  Y = 0;
  Pages.SetCount(1);
}
