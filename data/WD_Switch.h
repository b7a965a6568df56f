// Switch names (global DbSwitch), shown only by the debug scene.
#pragma once

#include <cstdint>

#include "data/Catalog.h"

// ID = switch number.
class TWukSwitchItem : public TCatalogItem {
 public:
  explicit TWukSwitchItem(int32_t ID = 0) : TCatalogItem(ID) { Clear(); }
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;  // 1 Name
};

class TWukSwitch : public TCatalogOf<TWukSwitchItem> {
 public:
  TWukSwitch() : TCatalogOf("指定了无效的开关。") {}
};
