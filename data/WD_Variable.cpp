/*
 * Ties chunk 1 of a variable record to the variable's name.
 */
#include "data/WD_Variable.h"

void TWukVariableItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
  }
}
