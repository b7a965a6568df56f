// Every record class of the game files and the save file describes the same
// chunks when it is read and when it is written, whatever its values, and a
// record with each of its fields off its default writes every chunk and
// reads back equal.
//
// The record writer asks only the chunk IDs a record class describes while
// reading (it learns them once per class), so a chunk described only while
// writing would be dropped from every file without a word. These tests hold
// the rule for every class, found by walking what the files hold: from each
// part of the database (TWukDataBase::Parts), the map tree with its start
// positions, a map file, and each object of the save file's chunk table
// (and the two objects of the game state that are not saved: records all
// the same, which Assign copies through the writer), through every nested
// record, every item of every list and a fresh item of each list's own item
// class. A class a file can hold is reached by the walk, so a new one cannot
// be left out; the list of classes below says which the walk finds, so one
// it stops finding shows.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/StreamUtils.h"
#include "game/SaveData.h"
#include "game/WGD_Event.h"
#include "game/WGD_Map.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Panorama.h"
#include "game/WGD_Party.h"
#include "game/WGD_Picture.h"
#include "game/WGD_Player.h"
#include "game/WGD_Screen.h"
#include "game/WGD_Ship.h"
#include "game/interpreter/BattleScripter.h"
#include "tests/support/LiveScriptFixture.h"
#include "tools/dbfuzz/FillRecord.h"

namespace {

using fillrecord::kHighestFieldId;

std::string ClassName(const TCatalogBaseItem& record) {
  const char* mangled = typeid(record).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// The chunk IDs a record describes, each with its kind, when asked as the
// reader (true) or the writer (false) asks.
std::map<int32_t, int> Described(TCatalogBaseItem& record, bool reading) {
  std::map<int32_t, int> ids;
  for (int32_t id = 1; id <= kHighestFieldId; ++id) {
    TCatalogVarData desc;
    desc.Kind = fkNone;
    record.DescribeField(id, desc, reading);
    if (desc.Kind != fkNone) ids[id] = desc.Kind;
  }
  return ids;
}

// The chunk IDs of a record stream's own level, in stream order.
std::vector<int32_t> ChunkIds(const std::vector<uint8_t>& bytes) {
  std::vector<int32_t> ids;
  TMemoryView view(bytes.data(), static_cast<int64_t>(bytes.size()));
  for (;;) {
    const int32_t id = ReadVarInt(view);
    if (id == 0) break;
    const int32_t length = ReadVarInt(view);
    ids.push_back(id);
    view.SetPosition(view.Position() + length);
  }
  EXPECT_EQ(view.Position(), view.Size()) << "bytes after the record's end";
  return ids;
}

// The generic writer and reader, whatever the class does around them.
std::vector<uint8_t> Written(TCatalogBaseItem& record) {
  TMemoryStream m;
  record.TCatalogBaseItem::SaveToStream(m);
  return m.Bytes();
}
void Read(TCatalogBaseItem& record, const std::vector<uint8_t>& bytes) {
  TMemoryView view(bytes.data(), static_cast<int64_t>(bytes.size()));
  record.TCatalogBaseItem::LoadFromStream(view);
}

// How a record is reached from a root: the chunk of a record, the item at a
// list index, or a fresh item of the list's item class.
struct TStep {
  enum { Chunk, Item, Fresh } Kind;
  int32_t N;
};

// A game with something in every place a file holds: the database of one
// row a table, a map file with an event, the party on that map beside a
// parallel event whose interpreter runs, the main interpreter inside a
// script, a common event running in parallel, actors and an enemy.
struct TWorld {
  TWorld() {
    DbPlayer->SetCount(2);
    f.State.Actors->Reset();
    f.State.PartyInfo->AddMember(1);
    f.AddCommonEvent(Script({AddVar(1), L(0)}), 4);
    f.WriteMap(1, 12, 12, [](TWukMap& m) {
      TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 5, 5);
      p.Trigger = kTriggerParallel;
      p.Script.Assign(Script({AddVar(2), L(11410, 0, {10}), L(0)}));
    });
    f.Party().MapId = 0;
    f.Enter(1, 11, 11);
    f.FieldFrame();
    f.Main().StartScript(1, Script({L(11410, 0, {10}), L(0)}));
    static_cast<TCatalog&>(*f.State.Troop).GetOrCreate(1);
    // As a save of this map file and database: the interpreters and events
    // a record holds are read back, not dropped as another version's.
    f.Party().MapSaveCounter = f.MapFile.SaveCounter;
    f.Party().DataBaseSaveCounter = DbSystem->SaveCount;

    TWukDataBase::Part parts[TWukDataBase::kPartCount];
    TWukDataBase::Parts(parts);
    for (const auto& p : parts) {
      const std::string name = "database part " + std::to_string(p.ID);
      if (p.List) Lists.push_back({name, p.List});
      else Records.push_back({name, p.Record});
    }
    Lists.push_back({"map tree", &f.Tree});
    Records.push_back({"map tree start positions", &f.Tree.StartPosition});
    Records.push_back({"map file", &f.MapFile});
    TGameState& s = f.State;
    // The save file's chunks, in the order of the chunk table.
    SaveChunks = {
        {100, "save header", s.Header.get(), nullptr},
        {101, "system record", s.System.get(), nullptr},
        {102, "screen effects", s.Screen.get(), nullptr},
        {103, "pictures", nullptr, s.Picture.get()},
        {104, "party character", s.Party.get(), nullptr},
        {105, "boat", s.Boat.get(), nullptr},
        {106, "ship", s.Ship.get(), nullptr},
        {107, "airship", s.Airship.get(), nullptr},
        {108, "actors", nullptr, s.Actors.get()},
        {109, "party info", s.PartyInfo.get(), nullptr},
        {110, "teleport list", nullptr, s.Teleport.get()},
        {111, "live map", s.Map.get(), nullptr},
        {112, "panorama", s.Panorama.get(), nullptr},
        {113, "main interpreter", s.Scripter.get(), nullptr},
        {114, "common events", nullptr, s.CommonEvent.get()},
    };
    for (const TSaveChunkObject& c : SaveChunks) {
      const std::string name = "save chunk " + std::to_string(c.Id);
      if (c.List) Lists.push_back({name, c.List});
      else Records.push_back({name, c.Record});
    }
    Lists.push_back({"troop (not saved)", s.Troop.get()});
    Records.push_back({"battle interpreter (not saved)", s.BattleScripter.get()});
  }

  struct TSaveChunkObject {
    int32_t Id;
    const char* Name;
    TCatalogBaseItem* Record;
    TCatalog* List;
  };
  struct TRoot {
    std::string Name;
    TCatalogBaseItem* Record;
  };
  struct TListRoot {
    std::string Name;
    TCatalog* List;
  };

  // A fresh item of the list's own class, kept while the world lives; null
  // for a list that makes its items only from its own state.
  TCatalogItem* FreshItem(TCatalog& list) {
    try {
      Fresh.push_back(list.ItemClass()(1));
    } catch (const EGameError&) {
      return nullptr;
    }
    return Fresh.back().get();
  }

  TLiveScriptFixture f;
  std::vector<TSaveChunkObject> SaveChunks;
  std::vector<TRoot> Records;
  std::vector<TListRoot> Lists;
  std::vector<std::unique_ptr<TCatalogItem>> Fresh;
};

// Where a record class was first found: the root (records first, then
// lists, by index) and the steps from it.
struct TFound {
  std::string Where;
  size_t Root;
  bool RootIsList;
  std::vector<TStep> Steps;
};

class TWalk {
 public:
  explicit TWalk(TWorld& world) : world_(world) {
    for (size_t i = 0; i < world.Records.size(); ++i)
      Record(*world.Records[i].Record, {world.Records[i].Name, i, false, {}});
    for (size_t i = 0; i < world.Lists.size(); ++i)
      List(*world.Lists[i].List, {world.Lists[i].Name, i, true, {}});
  }
  std::map<std::string, TFound> Classes;

 private:
  static constexpr size_t kDeepest = 16;

  void Record(TCatalogBaseItem& record, const TFound& at) {
    Classes.emplace(ClassName(record), at);
    if (at.Steps.size() >= kDeepest) return;
    for (const auto& [id, kind] : Described(record, true)) {
      if (kind != fkRecord && kind != fkList) continue;
      TCatalogVarData desc;
      record.DescribeField(id, desc, true);
      TFound next = at;
      next.Where += " / " + std::to_string(id);
      next.Steps.push_back({TStep::Chunk, id});
      if (kind == fkRecord) Record(*static_cast<TCatalogBaseItem*>(desc.Data), next);
      else List(*static_cast<TCatalog*>(desc.Data), next);
    }
  }
  void List(TCatalog& list, const TFound& at) {
    // The first item of each class the list holds, then a fresh one.
    std::set<std::string> seen;
    for (size_t i = 0; i < list.AllItems().size(); ++i) {
      TCatalogItem& item = *list.AllItems()[i];
      if (!seen.insert(ClassName(item)).second) continue;
      TFound next = at;
      next.Where += " [" + std::to_string(i) + "]";
      next.Steps.push_back({TStep::Item, static_cast<int32_t>(i)});
      Record(item, next);
    }
    if (TCatalogItem* fresh = world_.FreshItem(list)) {
      TFound next = at;
      next.Where += " [fresh]";
      next.Steps.push_back({TStep::Fresh, 0});
      Record(*fresh, next);
    }
  }
  TWorld& world_;
};

// The record the steps lead to in a world of its own.
TCatalogBaseItem* Follow(TWorld& world, const TFound& at) {
  TCatalogBaseItem* record = at.RootIsList ? nullptr : world.Records[at.Root].Record;
  TCatalog* list = at.RootIsList ? world.Lists[at.Root].List : nullptr;
  for (const TStep& step : at.Steps) {
    switch (step.Kind) {
      case TStep::Chunk: {
        TCatalogVarData desc;
        record->DescribeField(step.N, desc, true);
        if (desc.Kind == fkList) {
          list = static_cast<TCatalog*>(desc.Data);
          record = nullptr;
        } else {
          record = static_cast<TCatalogBaseItem*>(desc.Data);
        }
        break;
      }
      case TStep::Item:
        record = list->AllItems()[static_cast<size_t>(step.N)].get();
        break;
      case TStep::Fresh:
        record = world.FreshItem(*list);
        break;
    }
  }
  return record;
}

// The record classes the walk finds. A class added to the files is checked
// by the tests below as soon as a file can hold it; this list makes the walk
// show a class it no longer reaches. The bases (TCatalogItem, the event page,
// the map unit, the character, the battler, the interpreter) are checked in
// the classes made of them; the record the actors' reader skips unknown
// chunks with keeps and writes nothing.
const std::set<std::string> kRecordClasses = {
    // game database
    "TWukPlayerItem",
    "TWukPlayerLearningItem",
    "TWukJobItem",
    "TWukJobLearningItem",
    "TWukSkillItem",
    "TWukItemItem",
    "TWukMonsterItem",
    "TWukMonsterActItem",
    "TWukMonGroupItem",
    "TWukMonGroupMonsterItem",
    "TWukBattleEventPageItem",
    "TWukBattleEventTrigger",
    "TWukGroundItem",
    "TWukAttribItem",
    "TWukStatusItem",
    "TWukAnimationItem",
    "TWukAnimationTimingItem",
    "TWukAnimationPatternItem",
    "TWukAnimationCellItem",
    "TWukChipSetItem",
    "TWukVocabulary",
    "TWukSystem",
    "TWukMusic",
    "TWukSound",
    "TWukTestPlayerItem",
    "TWukSwitchItem",
    "TWukVariableItem",
    "TWukCommonEventItem",
    "TWukBattleMyCharacterItem",
    "TWukCBAWeaponItem",
    "TWukAnimation2Item",
    "TWukCBADataItem",
    "TWukBattle",
    "TWukBattleCMDItem",
    // map tree and map files
    "TWukMapTreeItem",
    "TWukEncountItem",
    "TWukMapStartPosition",
    "TWukMap",
    "TWukEventItem",
    "TWukEventPageItem",
    "TWukEventCondition",
    "TWukMoveRoute",
    // save file
    "TWukgSaveHeader",
    "TWukgSystem",
    "TWukgScreen",
    "TWukgPictureItem",
    "TWukgParty",
    "TWukgShip",
    "TWukgPlayerItem",
    "TWukgPartyInfo",
    "TWukgTeleportItem",
    "TWukgMap",
    "TWukgEventItem",
    "(anonymous namespace)::TWukgEventShape",
    "(anonymous namespace)::TWukgEventScript",
    "TWukgKeptScripter",
    "TWukgPanorama",
    "TWukgScripter",
    "TWukgScriptData",
    "TWukgCommonEventItem",
    "(anonymous namespace)::TDetachedItem",
    "TWukgRegularScripter",
    // game state that is not saved
    "TWukgMonsterItem",
    "TWukgBattleScripter",
};

// The classes the walk finds, with where each was found first.
std::map<std::string, TFound> FindClasses() {
  TWorld world;
  return TWalk(world).Classes;
}

TEST(RecordClasses, TheWalkReachesEveryClassFromTheDatabaseTheMapFilesAndTheSaveFile) {
  {
    // The save file's objects the world lists are the chunk table's, in order.
    TWorld world;
    const auto& table = SaveChunks();
    ASSERT_EQ(world.SaveChunks.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(world.SaveChunks[i].Id, table[i].Id);
      EXPECT_STREQ(world.SaveChunks[i].Name, table[i].Name);
    }
  }
  const auto classes = FindClasses();
  std::set<std::string> found;
  for (const auto& [name, at] : classes) found.insert(name);
  for (const std::string& name : found)
    EXPECT_TRUE(kRecordClasses.count(name)) << name << " (at " << classes.at(name).Where << ") is not listed";
  for (const std::string& name : kRecordClasses)
    EXPECT_TRUE(found.count(name)) << name << " is no longer reached";
}

// Whatever its values, a record describes while writing only chunks it also
// describes while reading, and the same kind for each; what it describes
// while reading does not hang on its values.
TEST(RecordClasses, EveryClassDescribesTheSameChunksReadingAndWriting) {
  for (const auto& [name, at] : FindClasses()) {
    SCOPED_TRACE(name + " at " + at.Where);
    TWorld own;
    TCatalogBaseItem* record = Follow(own, at);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(ClassName(*record), name);
    const auto reading = Described(*record, true);
    for (const auto& [id, kind] : Described(*record, false)) {
      const auto read = reading.find(id);
      EXPECT_TRUE(read != reading.end()) << "chunk " << id << " is written but never read";
      if (read != reading.end()) EXPECT_EQ(read->second, kind) << "chunk " << id;
    }
    fillrecord::FillOwnFields(*record, 0);
    EXPECT_EQ(Described(*record, true), reading);
    // Every field off its default: nothing is left out while writing.
    EXPECT_EQ(Described(*record, false), reading);
  }
}

// Every field off its default: the record writes a chunk for every field it
// describes, and what it writes reads back to the same record.
TEST(RecordClasses, ARecordWithEveryFieldSetWritesEveryChunkAndReadsBackEqual) {
  for (const auto& [name, at] : FindClasses()) {
    SCOPED_TRACE(name + " at " + at.Where);
    TWorld own;
    TCatalogBaseItem* record = Follow(own, at);
    ASSERT_NE(record, nullptr);
    fillrecord::FillOwnFields(*record, 0);
    // Whatever either side describes is written: a chunk described only
    // while writing is not left out unseen.
    std::set<int32_t> described;
    for (const bool reading : {true, false})
      for (const auto& [id, kind] : Described(*record, reading)) described.insert(id);
    const std::vector<int32_t> want(described.begin(), described.end());
    const std::vector<uint8_t> first = Written(*record);
    EXPECT_EQ(ChunkIds(first), want);
    Read(*record, first);
    EXPECT_EQ(Written(*record), first);
  }
}

// The shape a save's live events are checked with describes exactly what a
// live event does, so the check walks every chunk the load will read.
TEST(RecordClasses, TheShapeASavedLiveEventIsCheckedWithDescribesWhatTheLiveEventDoes) {
  const auto classes = FindClasses();
  const TFound& shape = classes.at("(anonymous namespace)::TWukgEventShape");
  const TFound& live = classes.at("TWukgEventItem");
  TWorld own;
  EXPECT_EQ(Described(*Follow(own, shape), true), Described(*Follow(own, live), true));
}

}  // namespace
