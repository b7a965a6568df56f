// Fuzz target for one record of each kind the game database holds, and for
// the scripts, move routes and map events that share the record format. The
// first byte picks the kind (and the row ID, 1 or 2: some kinds treat row 1
// apart); the rest is the record stream. Whatever it holds, reading ends in
// the record or in the program's own error; a record that reads is written
// back and read again to the same bytes (or, where the format settles a
// value on its first read-back, to the same bytes from then on).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/WD_Event.h"
#include "data/WD_EventScript.h"
#include "data/WD_MoveRoute.h"
#include "tools/dbfuzz/FillRecord.h"

namespace {

using Make = std::function<std::unique_ptr<TCatalogBaseItem>(int32_t ID)>;

template <class T>
Make Row() {
  return [](int32_t ID) { return std::make_unique<T>(ID); };
}
template <class T>
Make Single() {
  return [](int32_t) { return std::make_unique<T>(); };
}

const std::vector<Make>& Kinds() {
  static const std::vector<Make> kinds = {
      Row<TWukPlayerItem>(),      Row<TWukJobItem>(),        Row<TWukSkillItem>(),
      Row<TWukItemItem>(),        Row<TWukMonsterItem>(),    Row<TWukMonGroupItem>(),
      Row<TWukGroundItem>(),      Row<TWukAttribItem>(),     Row<TWukStatusItem>(),
      Row<TWukAnimationItem>(),   Row<TWukChipSetItem>(),    Single<TWukVocabulary>(),
      Single<TWukSystem>(),       Row<TWukSwitchItem>(),     Row<TWukVariableItem>(),
      Row<TWukCommonEventItem>(), Row<TWukAnimation2Item>(), Single<TWukBattle>(),
      Single<TWukMoveRoute>(),    Row<TWukEventItem>(),
  };
  return kinds;
}
// The kind after the records: a bare event script.
size_t ScriptKind() { return Kinds().size(); }
size_t KindCount() { return Kinds().size() + 1; }

std::vector<uint8_t> Saved(TCatalogBaseItem& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return std::move(s.Bytes());
}

// Only the system record changes itself when written (it counts its saves).
void UndoSaveCount(TCatalogBaseItem& record) {
  if (auto* system = dynamic_cast<TWukSystem*>(&record)) system->SaveCount -= 1;
}

// Reads what was saved into a fresh record of the kind and saves it again.
std::vector<uint8_t> SavedAgain(size_t kind, int32_t id, const std::vector<uint8_t>& bytes) {
  std::unique_ptr<TCatalogBaseItem> again = Kinds()[kind](id);
  TMemoryView view(bytes.data(), static_cast<int64_t>(bytes.size()));
  again->LoadFromStream(view);
  UndoSaveCount(*again);
  return Saved(*again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t kind = data[0] % KindCount();
  const int32_t id = 1 + static_cast<int32_t>(data[0] / KindCount() % 2);
  TMemoryView view(data + 1, static_cast<int64_t>(size - 1));
  if (kind == ScriptKind()) {
    TWukEventScriptList script;
    try {
      script.LoadFromStream(view);
    } catch (const EGameError&) {
      return 0;
    }
    const std::vector<uint8_t> first = script.Encode();
    TWukEventScriptList again;
    again.Decode(first.data(), static_cast<int64_t>(first.size()));
    if (again.Encode() != first) std::abort();
    return 0;
  }
  std::unique_ptr<TCatalogBaseItem> record = Kinds()[kind](id);
  try {
    record->LoadFromStream(view);
  } catch (const EGameError&) {
    return 0;
  }
  const std::vector<uint8_t> first = Saved(*record);
  const std::vector<uint8_t> second = SavedAgain(kind, id, first);
  if (second == first) return 0;
  // A map event's actor condition of 0 is not written and reads back as
  // actor 1, so one round trip may settle a record; from then on it holds.
  if (SavedAgain(kind, id, second) != second) std::abort();
  return 0;
}

#ifndef ORDWYN_LIBFUZZER
#include "media/GameErrors.h"
#include "tools/dbfuzz/RandomDriver.h"

int main(int argc, char** argv) {
  // Every kind with every field set, as row 1 and as row 2.
  std::vector<std::vector<uint8_t>> seeds;
  for (size_t kind = 0; kind < KindCount(); ++kind) {
    for (int32_t id = 1; id <= 2; ++id) {
      std::vector<uint8_t> bytes;
      if (kind == ScriptKind()) {
        bytes = fillrecord::SampleScript(id).Encode();
      } else {
        std::unique_ptr<TCatalogBaseItem> record = Kinds()[kind](id);
        fillrecord::Fill(*record, static_cast<int32_t>(kind) * 10 + id);
        bytes = Saved(*record);
      }
      bytes.insert(bytes.begin(), static_cast<uint8_t>(kind + static_cast<size_t>(id - 1) * KindCount()));
      seeds.push_back(std::move(bytes));
    }
  }
  // A map event whose second page stores actor 0 in its condition: written
  // back without the actor, it reads as actor 1 from then on.
  {
    TWukEventItem event(1);
    event.Pages.GetOrCreate(2)->Condition.ActorId = 5;
    std::vector<uint8_t> bytes = Saved(event);
    const uint8_t actor5[] = {7, 1, 5};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(actor5), std::end(actor5));
    if (at != bytes.end()) at[2] = 0;
    bytes.insert(bytes.begin(), static_cast<uint8_t>(ScriptKind() - 1));
    seeds.push_back(std::move(bytes));
  }
  return fuzzdriver::Run(argc, argv, seeds, LLVMFuzzerTestOneInput);
}
#endif
