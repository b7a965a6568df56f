// Variable names (global DbVariable), shown only by the debug scene.
#pragma once

#include <cstdint>

#include "data/Catalog.h"

// ID = variable number.
class TWukVariableItem : public TCatalogItem {
 public:
  explicit TWukVariableItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;  // 1 Name
};

class TWukVariable : public TCatalogOf<TWukVariableItem> {
 public:
  TWukVariable() : TCatalogOf("指定了无效的变数。") {}
};
