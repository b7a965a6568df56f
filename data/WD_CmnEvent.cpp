/*
 * Sets the defaults of a common event and maps chunk IDs to its trigger, switch and script.
 */
#include "data/WD_CmnEvent.h"

void TWukCommonEventItem::Clear() {
  TWukBaseEventPageItem::Clear();
  Trigger = 5;
  NeedsSwitch = 0;
  SwitchId = 1;
}

void TWukCommonEventItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 11:
      DefineFixed(Desc, Trigger);
      break;
    case 12:
      DefineBoolean(Desc, NeedsSwitch, 0);
      break;
    case 13:
      DefineInteger(Desc, SwitchId, 1);
      break;
    case 21:
      DefineInteger(Desc, ScriptSize, 4);
      break;
    case 22:
      // The length comes from ScriptSize, so chunk 21 has to be handled before this one.
      DefineBlock(Desc, ScriptData, ScriptSize);
      break;
  }
}
