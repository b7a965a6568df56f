// Common events (global DbCommonEvent): scripts that a call, an automatic
// start or a parallel process runs.
#pragma once

#include <cstdint>

#include "data/Catalog.h"
#include "data/WD_EventScript.h"

// ID = common event number.
class TWukCommonEventItem : public TWukBaseEventPageItem {
 public:
  explicit TWukCommonEventItem(int32_t ID = 0) : TWukBaseEventPageItem(ID) { TWukCommonEventItem::Clear(); }
  // 1  Name: String, omitted when empty
  uint8_t Trigger;      // 11 Fixed, 1 byte, 5: 3 automatic start (only with more than one line),
                        //    4 parallel process, other values: started only by a call
  uint8_t NeedsSwitch;  // 12 Boolean, 0: the trigger applies only while SwitchId is on
  int32_t SwitchId;     // 13 Integer, 1
  // 21 ScriptSize: Integer, 4
  // 22 ScriptData: Block of ScriptSize bytes, one end line

  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
};

class TWukCommonEvent : public TCatalogOf<TWukCommonEventItem> {
 public:
  TWukCommonEvent() : TCatalogOf("指定了无效的命令事件。") {}
};
