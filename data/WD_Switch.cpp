/*
 * Ties chunk 1 of a switch record to the switch's name.
 */
#include "data/WD_Switch.h"

void TWukSwitchItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
  }
}
