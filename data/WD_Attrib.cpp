/*
 * Holds the defaults, the chunk table and the rank lookup of an attribute. Clear and DescribeField
 * state the same defaults and must change together.
 */
#include "data/WD_Attrib.h"

void TWukAttribItem::Clear() {
  TCatalogItem::Clear();
  Kind = 0;
  RateA = 300;
  RateB = 200;
  RateC = 100;
  RateD = 50;
  RateE = 0;
}

void TWukAttribItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, Name, true);
      break;
    case 2:
      DefineFixed(Desc, Kind);
      break;
    // The rates start at chunk 11; IDs 3 to 10 have no case and leave Desc untouched.
    case 11:
      DefineInteger(Desc, RateA, 300);
      break;
    case 12:
      DefineInteger(Desc, RateB, 200);
      break;
    case 13:
      DefineInteger(Desc, RateC, 100);
      break;
    case 14:
      DefineInteger(Desc, RateD, 50);
      break;
    case 15:
      DefineInteger(Desc, RateE, 0);
      break;
  }
}

// After Clear, rank 1 gives 200 and rank 4 gives 0, the same result as a rank out of range such as
// -1 or 5.
int32_t TWukAttribItem::RateOfRank(int32_t Rank) const {
  switch (Rank) {
    case 0:
      return RateA;
    case 1:
      return RateB;
    case 2:
      return RateC;
    case 3:
      return RateD;
    case 4:
      return RateE;
    default:
      return 0;
  }
}
