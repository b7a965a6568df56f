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
// A new event takes its page's look and movement; a saved one reads the
// character's chunks it left out as their defaults, not as the page's.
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

  // The page whose conditions hold now, the highest first (null when none
  // does), by a walk that reads the game itself; nothing changes.
  const TWukEventPageItem* DuePage() const;
  // a compared with b by comparison does not hold; unknown comparisons hold.
  static bool ConditionFails(int32_t comparison, int32_t a, int32_t b) {
    switch (comparison) {
      case 0:
        return !(a == b);
      case 1:
        return !(a >= b);
      case 2:
        return !(a <= b);
      case 3:
        return !(a > b);
      case 4:
        return !(a < b);
      case 5:
        return !(a != b);
      default:
        return false;
    }
  }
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
  friend class TWukgEvent;

  // A page as the walk reads it, compiled once when the event is bound.
  // Inputs by position: 0 switch A, 1 switch B, 2 variable, 3 item held,
  // 4 actor in the party, 5 timer 1 and 6 timer 2 in seconds.
  struct TCompiledPage {
    // What the walk reads first.
    uint8_t Flags;
    int32_t CompareOp, VariableValue;
    int32_t Timer1Seconds, Timer2Seconds;
    TWukEventPageItem* Page;  // null: the map's list lacks this id
    int32_t Id;
    int32_t InputId[7];
  };
  static constexpr int32_t kPageInputs = 7;
  // The range of values of its input in which the condition of position
  // kind on page p holds, or out of which it holds when outside is set;
  // low > high when the range is empty.
  static void RangeOf(const TCompiledPage& p, int32_t kind, int64_t& low, int64_t& high, bool& outside);

  void CompilePages();
  // Drops the list's table (indexStamp_ 0).
  void LeaveIndex();
  // The highest page whose conditions hold, each input read by Read
  // (position, page); null when none does.
  template <class Read>
  TWukEventPageItem* Candidate(Read read) const;
  // What choosing a page does (RefreshPage after the walk).
  void ApplyCandidate(TWukEventPageItem* candidate);
  // RefreshPage by the list's count of failing conditions of each page.
  void RefreshPageFromFails();
  bool TouchedBy(int32_t cellX, int32_t cellY);
  void BindMapEvent();

  TWukEventItem* mapEvent_ = nullptr;
  TWukEventPageItem* page_ = nullptr;
  std::vector<TCompiledPage> pages_;
  // For each of pages_, how many of its conditions fail by the list's
  // table; a page the map's list lacks stays at 0 (the walk stops there).
  std::vector<int32_t> fails_;
  // The list's table this event's slots refer to; 0 when there is none or
  // the page was chosen outside the list's refresh (on binding, on load), so
  // that the next refresh makes its table anew and every event chooses.
  uint32_t indexStamp_ = 0;
  // While a saved record is read: its Clear leaves the page's look to the
  // record.
  bool loading_ = false;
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

  // Every event chooses its page again, in list order. Cheap for what did
  // not change: the inputs every page condition reads are read once, only
  // the conditions an input's change can turn are tested, and an event none
  // of whose pages turned to all conditions holding or from it keeps the
  // page it has (choosing would pick it again); one without a page takes
  // the no-page state again, as choosing would.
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

  // The table of inputs: each distinct input any event's pages read and its
  // value at the last refresh; and every page condition, whether it held
  // then. A condition holds for its input inside one range of values (or
  // outside it), so it can turn only where such a range begins or one past
  // where it ends: an input's cuts are these places, each with its
  // condition, and while the input stays between two neighbouring cuts no
  // condition that reads it turns.
  struct TInput {
    int32_t Kind;  // the input position of TCompiledPage (switch, variable...)
    int32_t Id;
  };
  struct TCondition {
    int64_t Low, High;
    int32_t Slot;   // the input in the table
    int32_t Event;  // list index
    int32_t Page;   // index in the event's pages_
    bool Outside;
    bool Held;
    bool HoldsAt(int64_t value) const { return (value >= Low && value <= High) != Outside; }
  };
  struct TCut {
    int64_t At;
    int32_t Condition;
  };
  // The cuts around an input's value at the last refresh: Low <= value < High.
  struct TSpan {
    int64_t Low, High;
  };
  bool IndexHolds();
  void BuildIndex();
  void ReadInputs(std::vector<int32_t>& into);
  TSpan SpanOf(size_t slot, int64_t value) const;

  TGameState& state_;
  std::vector<TInput> inputs_;
  std::vector<TCondition> conditions_;
  std::vector<std::vector<TCut>> cuts_;  // ascending
  std::vector<TSpan> spans_;
  std::vector<int32_t> values_, now_, worn_;
  // Per event (list index): 1 a page's conditions turned to all holding or
  // from it, 2 it has no page; and the events of this refresh, in list order.
  std::vector<uint8_t> marks_;
  std::vector<int32_t> visit_;
  // The events without a page, in list order.
  std::vector<int32_t> pageless_;
  uint32_t stamp_ = 0;
  // The count of events leaving their tables when every event here last
  // carried stamp_.
  uint64_t leavesSeen_ = 0;
  // Every event chooses at the next refresh (a new table, or a walk that
  // raised).
  bool chooseAll_ = true;
};
