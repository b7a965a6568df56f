/*
 * Runs the database's parallel common events and keeps their progress between frames and in saves.
 * The list makes one item per database event, and each item owns an interpreter but reads trigger,
 * switch and script from the database on every call. Each frame the list's UpdateParallel steps
 * its items in turn. Loading fills the items already made, so they must exist before the stored
 * records are read.
 */
#include "game/WGD_CmnEvent.h"

#include "data/DataBaseObj.h"
#include "data/StreamUtils.h"
#include "data/WD_CmnEvent.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterWorld.h"
#include "media/GameErrors.h"

const char* const kInvalidCommonEventText = "指定了无效的命令事件。";

namespace {

enum : uint8_t { kTriggerAutoStart = 3, kTriggerParallel = 4 };

// What the list's generic paths would make: a record that keeps nothing.
// The list makes its items itself, with the state they run in.
class TDetachedItem : public TCatalogItem {
 public:
  explicit TDetachedItem(int32_t ID) : TCatalogItem(ID) {}
  void DescribeField(int32_t, TCatalogVarData&, bool) override {}
};

}  // namespace

// ---------------------------------------------------------------------------
// TWukgCommonEventItem

TWukgCommonEventItem::TWukgCommonEventItem(TGameState& State, int32_t ID)
    : TCatalogItem(ID), Scripter(State), state_(State) {
  TWukgCommonEventItem::Clear();
}

void TWukgCommonEventItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  if (ID == 1) DefineRecord(Desc, Scripter);
}

void TWukgCommonEventItem::Clear() { TCatalogItem::Clear(); }

// Ids count from 1 and list indexes from 0, so item 3 reads index 2.
TWukCommonEventItem& TWukgCommonEventItem::DbEvent() const {
  if (!DbCommonEvent) throw EGameError(kInvalidCommonEventText);
  return DbCommonEvent->ItemByIndex(ID - 1);
}

bool TWukgCommonEventItem::SwitchConditionHolds() const {
  const TWukCommonEventItem& db = DbEvent();
  if (!db.NeedsSwitch) return true;
  // With no system state, a switch that is asked for counts as off.
  return state_.System && state_.System->Switch(db.SwitchId) != 0;
}

bool TWukgCommonEventItem::CanAutoStart() const {
  const TWukCommonEventItem& db = DbEvent();
  return SwitchConditionHolds() && db.Trigger == kTriggerAutoStart && db.Script.Count() > 1;
}

// The conditions are tested before the interpreter is touched: when the switch goes off midway,
// the script pauses with its frames kept, and goes on from there once the switch is on again.
void TWukgCommonEventItem::UpdateParallel() {
  const TWukCommonEventItem& db = DbEvent();
  if (db.Trigger != kTriggerParallel || !SwitchConditionHolds()) return;
  if (!Scripter.IsRunning()) {
    // A script that is only its end line (or has no line at all) has
    // nothing to run.
    if (db.Script.Count() < 2) return;
    // Map events pass their own id here; a common event passes 0. The first pass follows in the
    // same frame.
    Scripter.StartScript(0, db.Script);
  }
  Scripter.UpdateParallel();
}

// ---------------------------------------------------------------------------
// TWukgCommonEvent

TWukgCommonEvent::TWukgCommonEvent(TGameState& State)
    : TCatalog(&CreateCatalogItem<TDetachedItem>), state_(State) {
  Clear();
}

void TWukgCommonEvent::Clear() {
  TCatalog::Clear();
  AddMissingItems();
}

// Keeps the unbroken run of ids from 1 and remakes the rest. With ids 1, 2, 4 and five database
// events, 4 is dropped and 3, 4, 5 are made fresh.
void TWukgCommonEvent::AddMissingItems() {
  const int32_t n = DbCommonEvent ? DbCommonEvent->Count() : 0;
  // Items 1..k are in place; those after them are made.
  int32_t have = 0;
  while (have < Count() && Items[static_cast<size_t>(have)]->ID == have + 1) ++have;
  Items.resize(static_cast<size_t>(have));
  for (int32_t id = have + 1; id <= n; ++id)
    Items.push_back(std::make_unique<TWukgCommonEventItem>(state_, id));
}

void TWukgCommonEvent::LoadFromStream(TStream& Stream) {
  if (scripter_world::DataBaseSaveCountMatches(state_)) {
    const int32_t n = ReadVarInt(Stream);
    if (n < 0) throw EReadError();
    for (int32_t i = 0; i < n; ++i) {
      const int32_t id = ReadVarInt(Stream);
      TCatalogItem* item = Find(id);
      if (item) {
        item->LoadFromStream(Stream);
      } else {
        // A common event the database does not have: read and dropped.
        TWukgCommonEventItem scratch(state_, id);
        // Reading the record moves the stream on to the next id.
        scratch.LoadFromStream(Stream);
      }
    }
  }
  AddMissingItems();
}

void TWukgCommonEvent::CheckStream(TGameState& State, TStream& Stream) {
  const int32_t n = ReadVarInt(Stream);
  // Bounds the loop by the bytes left: with 10 remaining, a count above 6 is refused.
  if (n < 0 || n > Stream.Remaining() / 2 + 1) throw EReadError();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = ReadVarInt(Stream);
    TWukgCommonEventItem scratch(State, id);
    CheckRecordStream(scratch, Stream);
  }
}

// The cast relies on AddMissingItems filling the list, not the catalog's factory, which makes
// TDetachedItem.
TWukgCommonEventItem& TWukgCommonEvent::EventAt(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EGameError(kInvalidCommonEventText);
  return *static_cast<TWukgCommonEventItem*>(Items[static_cast<size_t>(Index)].get());
}

void TWukgCommonEvent::UpdateParallel() {
  for (int32_t i = 0; i < Count(); ++i) EventAt(i).UpdateParallel();
}
