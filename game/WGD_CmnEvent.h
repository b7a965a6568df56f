// The running state of the database's common events: for each one an
// interpreter of its own for parallel processes, and the test that tells the
// main interpreter when an automatic start is due.
//
// One item per database common event, ids 1 to n in database order (the
// item at list index i stands for the database's common event at index i).
// Stored as chunk 114 of the save file: a list of (id, record) pairs, each
// record holding chunk 1, the item's interpreter. The stored list is used
// only when the database has not been saved again since (the party's stored
// database save counter); otherwise the items keep their fresh state.
#pragma once

#include <cstdint>
#include <memory>

#include "data/Catalog.h"
#include "game/interpreter/WGD_Scripter.h"

struct TGameState;
class TWukCommonEventItem;

extern const char* const kInvalidCommonEventText;  // "指定了无效的命令事件。"

class TWukgCommonEventItem : public TCatalogItem {
 public:
  TWukgCommonEventItem(TGameState& State, int32_t ID);

  // Made before the item's record is cleared; Clear leaves it alone.
  TWukgRegularScripter Scripter;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;

  // The database's common event this item stands for ("指定了无效的命令事件。"
  // when the database has none at its place).
  TWukCommonEventItem& DbEvent() const;
  // Its switch condition holds: no switch is asked for, or the switch is on.
  bool SwitchConditionHolds() const;
  // Due for an automatic start: the switch condition holds, the trigger is
  // automatic start and the script has more than its end line.
  bool CanAutoStart() const;
  // Each frame: a parallel process whose switch condition holds runs one
  // pass (started afresh when its interpreter holds no frame).
  void UpdateParallel();

 private:
  TGameState& state_;
};

class TWukgCommonEvent : public TCatalog {
 public:
  explicit TWukgCommonEvent(TGameState& State);

  // Emptied, then one fresh item for each database common event.
  void Clear();
  // The stored list when the database save counters match (items the
  // database no longer has are passed over), then fresh items for the ids
  // still missing.
  void LoadFromStream(TStream& Stream) override;
  // Walks a stored list and raises EReadError on damage, changing nothing.
  static void CheckStream(TGameState& State, TStream& Stream);

  // The item at list index Index; "指定了无效的命令事件。" when there is none.
  TWukgCommonEventItem& EventAt(int32_t Index) const;
  // Every item's UpdateParallel, in list order (by index: a script can
  // change the list's state as it runs).
  void UpdateParallel();

 private:
  void AddMissingItems();
  TGameState& state_;
};
