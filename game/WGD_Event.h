// The live map events: each a character bound to an event of the map file.
// An event chooses its active page from the page conditions, takes the
// page's look and movement, moves by itself by the page's movement type,
// reports its trigger, is started by the party, by a touch or by itself, and
// runs its page script in a parallel interpreter of its own when the page's
// trigger says so. The main interpreter takes the started events and runs
// their scripts.
//
// Added to the character's record (chunk, kind, value after Clear):
//   101 Boolean Started 0       the event waits for or runs its script in the
//                               main interpreter
//   102 Integer RouteIndex 0    next command of the page's own move route
//   103 Boolean StartedByKey 0  it was started with the action key
//   108 Record  the parallel interpreter (game/ScriptLink.h)
//
// The list of the live events is the live map's chunk 11. A saved list is
// read only when the party's stored map save counter equals the save counter
// of the map file now loaded; otherwise the events stay as the map's set-up
// made them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/Catalog.h"
#include "game/ScriptLink.h"
#include "game/WGD_Character.h"

class TWukEventItem;
class TWukEventPageItem;

// Page triggers; kTriggerNone when no page applies.
enum : int32_t {
  kTriggerActionKey = 0,
  kTriggerPartyTouch = 1,
  kTriggerEventTouch = 2,
  kTriggerAutoStart = 3,
  kTriggerParallel = 4,
  kTriggerNone = 5,
};

// Page movement types.
enum : uint8_t {
  kMoveFixed = 0,
  kMoveRandom = 1,
  kMoveUpDown = 2,
  kMoveLeftRight = 3,
  kMoveTowardParty = 4,
  kMoveAwayFromParty = 5,
  kMoveCustom = 6,
};

extern const char* const kInvalidCommandText;  // "指定了无效的命令。"

class TWukgEventItem : public TWukgCharacter {
 public:
  // Binds the map file's event with this id (a missing one raises
  // "指定了无效的命令。") and chooses the page.
  TWukgEventItem(TGameState& state, int32_t id);

  uint8_t Started;
  int32_t RouteIndex;
  uint8_t StartedByKey;
  // Never null.
  std::unique_ptr<TWukgEventScripter> Scripter;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  void Clear() override;
  void LoadFromStream(TStream& Stream) override;

  void MoveStep(int32_t direction) override;
  void UpdateMovement() override;
  void UpdateFacing() override;
  void Update() override;
  void Draw(TNimbalBoard& board) override;

  // 0 without an active page.
  int32_t PageId() const;
  // kTriggerNone without an active page.
  int32_t Trigger() const;
  // The map file's event and the active page (null when none applies).
  const TWukEventItem* MapEvent() const { return mapEvent_; }
  const TWukEventPageItem* ActivePage() const { return page_; }

  // a compared with b by comparison does not hold; unknown comparisons hold.
  static bool ConditionFails(int32_t comparison, int32_t a, int32_t b);
  void RefreshPage();
  void Start();
  // The party on the event's cell (event-touch trigger, below or above
  // characters), and the party on the cell ahead of it (same level).
  bool CheckTouchHere();
  bool CheckTouchAhead();

 protected:
  TWukMoveRoute* RouteOf(bool forced) override;
  int32_t* RouteIndexOf(bool forced) override;

 private:
  bool PageConditionsHold(const TWukEventPageItem& page) const;
  bool TouchedBy(int32_t cellX, int32_t cellY);
  void BindMapEvent();

  TWukEventItem* mapEvent_ = nullptr;
  TWukEventPageItem* page_ = nullptr;
};

// The list's item class makes record shapes (a saved list is checked with
// them); live events are made with their state and joined by Append only.
class TWukgEvent : public TCatalog {
 public:
  explicit TWukgEvent(TGameState& state);

  // nullptr past the end.
  TWukgEventItem* Item(int32_t index) const { return static_cast<TWukgEventItem*>(TCatalog::ItemAt(index)); }
  TWukgEventItem* FindEvent(int32_t id) const { return static_cast<TWukgEventItem*>(TCatalog::Find(id)); }
  // Never null: a missing one raises "指定了无效的命令。".
  TWukgEventItem& EventAt(int32_t index) const;
  TWukgEventItem& EventById(int32_t id) const;

  // Every event chooses its page again, in list order.
  void RefreshAllPages();
  // Adds an event after the last (ids ascending).
  void Append(std::unique_ptr<TWukgEventItem> event);
  // Puts every event into `into` and leaves the list empty.
  void Retire(std::vector<std::unique_ptr<TCatalogItem>>& into);

  // Read only when the party's stored map save counter matches the map
  // file's; whole or not at all.
  void LoadFromStream(TStream& Stream) override;

 private:
  using TCatalog::Assign;
  using TCatalog::GetOrCreate;
  using TCatalog::SetCount;

  TGameState& state_;
};
