// The attribute table of the database (global DbAttrib): elements and weapon
// types whose damage depends on a battler's resistance rank.
#pragma once

#include <cstdint>

#include "data/Catalog.h"

// | Chunk | Kind          | Field | Default |
// | 1     | String, skip  | Name  | empty   |
// | 2     | Fixed, 1 byte | Kind  | 0: 0 physical (weapon type), 1 magical (element) |
// | 11    | Integer       | RateA | 300: damage percent at resistance rank 0 |
// | 12    | Integer       | RateB | 200: rank 1 |
// | 13    | Integer       | RateC | 100: rank 2 |
// | 14    | Integer       | RateD | 50:  rank 3 |
// | 15    | Integer       | RateE | 0:   rank 4 |
class TWukAttribItem : public TCatalogItem {
 public:
  explicit TWukAttribItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  uint8_t Kind;
  int32_t RateA;
  int32_t RateB;
  int32_t RateC;
  int32_t RateD;
  int32_t RateE;

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // RateA to RateE for ranks 0 to 4; 0 for any other rank.
  int32_t RateOfRank(int32_t Rank) const;
};

class TWukAttrib : public TCatalogOf<TWukAttribItem> {
 public:
  TWukAttrib() : TCatalogOf("指定了无效的属性。") {}
};
