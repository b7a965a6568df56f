/*
 * Checks how the database is read, reset and written. The tests build a file in memory, a
 * signature followed by parts of ID, length and payload, read it through the fixture's db and
 * inspect the result through the global Db pointers, so the state under test lies outside the db
 * object. Reading leaves a table alone when the file has no part for it, so tests that must see
 * the file's effect alone call ResetTables first. Later tests compare written bytes, feed in
 * damaged copies and load real files from a temporary GameFolder.
 */
#include "data/DataBaseObj.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "data/DataBaseObjWriter.h"
#include "data/RuntimeData.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

Bytes Signature(const std::string& s = "WukDataBase") {
  TMemoryStream m;
  WriteVarString(m, s);
  return m.Bytes();
}

// The length counts the payload only, not the header: AddPart(file, 23, {0x00}) appends 17 01 00,
// which is ID 23, length 1 and the payload byte.
void AddPart(Bytes& file, int32_t id, const Bytes& payload) {
  TMemoryStream m;
  WriteVarInt(m, static_cast<uint32_t>(id));
  WriteVarInt(m, static_cast<uint32_t>(payload.size()));
  m.Write(payload.data(), static_cast<int64_t>(payload.size()));
  file.insert(file.end(), m.Bytes().begin(), m.Bytes().end());
}

void Read(TWukDataBase& db, const Bytes& file) {
  TMemoryView v(file.data(), static_cast<int64_t>(file.size()));
  db.ReadDataBase(v);
}

// Writing changes the database: the system record's SaveCount goes up with each call, so two calls
// in a row do not give equal bytes unless the count is taken back in between.
Bytes Written() {
  TMemoryStream m;
  WriteDataBase(m);
  return m.Bytes();
}

class DataBase : public ::testing::Test {
 protected:
  TWukDataBase db;
};

TEST_F(DataBase, SignatureOnlyGivesOneDefaultRowPerTable) {
  // Four rows differ from the one row a reset leaves, so the count after Read tells whether
  // reading a file without parts touched the table.
  DbPlayer->SetCount(4);
  DbSystem->Clear();
  Read(db, Signature());
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);
  int tables = 0;
  for (const auto& p : parts) {
    SCOPED_TRACE(p.ID);
    // A part is either a table, held in List, or a single record, for which List is null.
    if (!p.List) continue;
    ++tables;
    // ReadDataBase alone does not reset: ResetTables does.
    if (p.List == DbPlayer) continue;
    ASSERT_EQ(p.List->Count(), 1);
    EXPECT_EQ(p.List->ItemAt(0)->ID, 1);
    // The row holds exactly a new item's defaults.
    auto fresh = p.List->ItemClass()(1);
    EXPECT_EQ(p.List->ItemAt(0)->SaveToBytes(), fresh->SaveToBytes());
  }
  // The players are among the 15, since the counter rises before the loop skips them.
  EXPECT_EQ(tables, 15);
  EXPECT_EQ(DbPlayer->Count(), 4);
  db.ResetTables();
  EXPECT_EQ(DbPlayer->Count(), 1);
  EXPECT_EQ(db.LoadedSize, 0);
}

TEST_F(DataBase, SingleRecordsStartAtTheirDefaults) {
  TWukVocabulary terms;
  TWukBattle battle;
  EXPECT_EQ(DbVocabulary->SaveToBytes(), terms.SaveToBytes());
  EXPECT_EQ(DbBattle->SaveToBytes(), battle.SaveToBytes());
}

TEST_F(DataBase, BadSignatureAndDamageRaise) {
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {
      {"another file's signature", Signature("WukMapTree"), "指定了无效的署名。"},
      {"no signature at all", {}, "数据流读入错误"},
      {"negative part length",
       [] {
         Bytes f = Signature();
         // 0x1A is ID 26, and the other five bytes are the length in groups of seven bits, highest
         // first: 15 << 28 plus 28 set bits is 0xFFFFFFFF, or -1 as a signed number. The length
         // must be refused even though the ID is not a database part.
         Bytes tail = {0x1A, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F};
         f.insert(f.end(), tail.begin(), tail.end());
         return f;
       }(),
       "数据流读入错误"},
      {"part header cut short",
       [] {
         Bytes f = Signature();
         // The set high bit announces another byte, so the file ends in the middle of the part's
         // ID.
         f.push_back(0x8B);
         return f;
       }(),
       "数据流读入错误"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Read(db, c.file);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(DataBase, TruncatedTableIsEmptiedAndRaises) {
  DbPlayer->SetCount(3);
  DbPlayer->ItemAt(2)->Name = "Hero";
  Bytes actors = DbPlayer->SaveToBytes();
  Bytes file = Signature();
  AddPart(file, 11, actors);
  // The part's header still states the full length, so the payload falls three bytes short of it.
  file.resize(file.size() - 3);
  db.ResetTables();
  EXPECT_THROW(Read(db, file), EReadError);
  // The reset left one row, so a count of 0 can only come from the failed read emptying the table.
  EXPECT_EQ(DbPlayer->Count(), 0);
}

TEST_F(DataBase, PartsInAnyOrderUnknownSkippedLaterWins) {
  DbPlayer->SetCount(2);
  DbPlayer->ItemAt(1)->Name = "first";
  Bytes first = DbPlayer->SaveToBytes();
  DbPlayer->ItemAt(1)->Name = "second";
  Bytes second = DbPlayer->SaveToBytes();
  DbSwitch->SetCount(3);
  Bytes switches = DbSwitch->SaveToBytes();
  db.ResetTables();

  Bytes file = Signature();
  AddPart(file, 26, Bytes(10, 0xFF));  // not a part of the database
  AddPart(file, 11, first);
  AddPart(file, 23, switches);
  AddPart(file, 11, second);
  AddPart(file, 31, {0x01});
  Read(db, file);
  // Both player parts hold rows 1 and 2; a count of 2 shows that the later part replaces the
  // earlier one and does not add to it.
  ASSERT_EQ(DbPlayer->Count(), 2);
  EXPECT_EQ(DbPlayer->ItemById(2).Name, "second");
  EXPECT_EQ(DbSwitch->Count(), 3);
}

TEST_F(DataBase, PartReadsInsideItsPayload) {
  // A part whose record runs past its own length fails instead of reading the next part.
  Bytes file = Signature();
  AddPart(file, 11, {0x01, 0x01});  // count 1, ID 1, record missing
  // Its bytes, 17 01 00, are what a reader that ran on past part 11 would take for the missing
  // record.
  AddPart(file, 23, {0x00});
  EXPECT_THROW(Read(db, file), EReadError);
}

// After a reset each table holds only row 1, so ID 2, or 0 for the common events, has no row. The
// two animation tables share one message.
TEST_F(DataBase, LookupsRaiseEachTablesMessage) {
  struct Case {
    std::function<void()> lookup;
    const char* message;
  } cases[] = {
      {[] { DbPlayer->ItemById(2); }, "指定了无效的主角。"},
      {[] { DbJob->ItemById(2); }, "指定了无效的职业。"},
      {[] { DbSkill->ItemById(2); }, "指定了无效的特殊技能。"},
      {[] { DbItem->ItemById(2); }, "指定了无效的物品。"},
      {[] { DbMonster->ItemById(2); }, "指定了无效的敌方角色。"},
      {[] { DbMonGroup->ItemById(2); }, "指定了无效的敌方群体。"},
      {[] { DbGround->ItemById(2); }, "指定了无效的地型。"},
      {[] { DbAttrib->ItemById(2); }, "指定了无效的属性。"},
      {[] { DbStatus->ItemById(2); }, "指定了无效的状态。"},
      {[] { DbAnimation->ItemById(2); }, "指定了无效的战斗动画。"},
      {[] { DbChipSet->ItemById(2); }, "指定了无效的元件。"},
      {[] { DbSwitch->ItemById(2); }, "指定了无效的开关。"},
      {[] { DbVariable->ItemById(2); }, "指定了无效的变数。"},
      {[] { DbCommonEvent->ItemById(0); }, "指定了无效的命令事件。"},
      {[] { DbAnimation2->ItemById(2); }, "指定了无效的战斗动画。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.lookup();
      ADD_FAILURE() << "no error";
    } catch (const EGameError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(DbPlayer->ItemById(1).ID, 1);
}

TEST_F(DataBase, WrittenDatabaseReadsBackByteForByte) {
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);
  for (const auto& p : parts) {
    if (!p.List) continue;
    p.List->SetCount(3);
    p.List->Delete(2);  // IDs 1, 2 after renumbering
    // The IDs are now 1, 2 and 7. The gap makes the test fail if a row's ID were taken from its
    // position and not from the file.
    p.List->GetOrCreate(7);
    for (const auto& item : p.List->AllItems()) item->Name = "row " + std::to_string(item->ID);
  }
  Bytes first = Written();
  db.ResetTables();
  Read(db, first);
  EXPECT_EQ(DbSkill->Count(), 3);
  EXPECT_EQ(DbItem->ItemById(7).Name, "row 7");
  // The system record counts every save; undo the count of the first.
  DbSystem->SaveCount -= 1;
  EXPECT_EQ(Written(), first);
}

// Damaged copies of a small database: every one loads or raises the program's
// error; none crashes, hangs or allocates beyond its size (the sanitizer
// build checks the memory).
TEST_F(DataBase, DamagedFilesRaiseOnlyTheProgramsErrors) {
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);
  for (const auto& p : parts) {
    if (!p.List) continue;
    p.List->SetCount(2);
    for (const auto& item : p.List->AllItems()) item->Name = "n";
  }
  Bytes good = Written();
  // The fixed seed gives the same damaged files on every run, so a failing round can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are shifted out before
    // the remainder is taken.
    return (seed >> 8) % n;
  };
  int errors = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes bad = good;
    switch (next(3)) {
      case 0:  // a few bytes changed
        for (uint32_t k = 0, n = 1 + next(4); k < n; ++k)
          bad[next(static_cast<uint32_t>(bad.size()))] = static_cast<uint8_t>(next(256));
        break;
      case 1:  // a byte becomes the start of a huge varint
        bad[next(static_cast<uint32_t>(bad.size()))] = 0x87;
        break;
      default:  // cut short
        bad.resize(next(static_cast<uint32_t>(bad.size())));
        break;
    }
    try {
      // The tables are not reset between rounds, so each file is read over whatever the one before
      // left behind. An exception other than EGameError leaves the loop and fails the test.
      Read(db, bad);
    } catch (const EGameError&) {
      ++errors;
    }
  }
  EXPECT_GT(errors, 0);
}

TEST_F(DataBase, ReloadResetsOnlyWhenTheFileChanged) {
  fs::path folder = fs::temp_directory_path() / "records_db_reload";
  fs::create_directories(folder);
  GameFolder = folder.string() + "/";
  std::string path = (folder / "ordwyn_rt.WKD").string();  // found without regard to case
  Bytes file = Signature();
  // One switch with ID 1, whose record is ended at once by the zero byte.
  AddPart(file, 23, {0x01, 0x01, 0x00});
  TMemoryStream(file).SaveToFile(path);

  db.LoadDataBase();
  EXPECT_EQ(db.LoadedSize, static_cast<int64_t>(file.size()));
  EXPECT_EQ(DbSwitch->Count(), 1);
  // These rows exist in memory only, so they survive the next load only if it does not reset the
  // tables.
  DbVariable->SetCount(5);  // the file has no variables part
  db.LoadDataBase();
  EXPECT_EQ(DbVariable->Count(), 5);  // unchanged file: no reset

  // Adds three bytes, ID 24, length 1 and a row count of 0, so the file differs in size from the
  // loaded one and also empties the variables.
  AddPart(file, 24, {0x00});
  TMemoryStream(file).SaveToFile(path);
  DbSwitch->SetCount(9);
  db.LoadDataBase();
  EXPECT_EQ(DbVariable->Count(), 0);
  EXPECT_EQ(DbSwitch->Count(), 1);

  // The load must fail although the tables are already filled: the file is looked for on each
  // call.
  fs::remove_all(folder);
  try {
    db.LoadDataBase();
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("无法打开"), std::string::npos);
  }
  GameFolder.clear();
}

// A data file larger than any game's is the read error, before anything is
// allocated for it (the files here are sparse: they take no room).
TEST_F(DataBase, DataFilesAboveTheBoundAreTheReadError) {
  const fs::path folder = fs::temp_directory_path() / ("records_db_big_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  GameFolder = folder.string() + "/";
  auto big = [&](const char* name) {
    const std::string path = (folder / name).string();
    TMemoryStream(Signature()).SaveToFile(path);
    // One byte above the bound is the smallest size that has to be refused.
    fs::resize_file(path, static_cast<uintmax_t>(kMaxDataFileBytes) + 1);
    return path;
  };
  const std::string database = big("Ordwyn_RT.wkd"), map = big("Map0001.wkm");
  // No path is kept, because LoadMapTree takes none and has to find the file through GameFolder.
  big("Ordwyn_RT.wkt");
  const std::pair<const char*, std::function<void()>> loads[] = {
      {"database", [&] { db.LoadFromFile(database); }},
      {"map tree", [] { TWukMapTree().LoadMapTree(); }},
      {"map", [&] { TWukMap().LoadFromFile(map); }},
  };
  for (const auto& [what, load] : loads) EXPECT_THROW(load(), EReadError) << what;
  fs::remove_all(folder);
  GameFolder.clear();
}

}  // namespace
