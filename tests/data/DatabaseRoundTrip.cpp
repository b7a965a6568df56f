// A whole database with a value other than its default in every field of
// every part reads back equal, field for field and byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "data/CatalogDump.h"
#include "data/DataBaseObj.h"
#include "data/DataBaseObjWriter.h"
#include "tools/dbfuzz/FillRecord.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fields of a record's own level ("ID Kind value"), by chunk ID; nested
// rows are indented and left out.
std::map<std::string, std::string> TopFields(const std::string& dump) {
  std::map<std::string, std::string> fields;
  for (const std::string& line : Lines(dump)) {
    if (line.empty() || line[0] == ' ') continue;
    fields[line.substr(0, line.find(' '))] = line;
  }
  return fields;
}

std::string DumpPart(const TWukDataBase::Part& p) {
  return p.List ? DumpList(*p.List) : DumpRecord(*p.Record);
}

Bytes Written() {
  TMemoryStream m;
  WriteDataBase(m);
  return m.Bytes();
}

TEST(DatabaseRoundTrip, EveryFieldOfEveryPartReadsBackEqual) {
  TWukDataBase db;
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);

  // The battle animations delete only from their end when read, so the row a
  // reset leaves stays beside the rows read (2 and 5).
  const std::string animationReset = DumpList(*DbAnimation);

  // The defaults, from the one row (or the record) a reset leaves.
  std::map<int32_t, std::map<std::string, std::string>> defaults;
  for (const auto& p : parts)
    defaults[p.ID] = TopFields(p.List ? DumpRecord(*p.List->ItemAt(0)) : DumpRecord(*p.Record));

  for (const auto& p : parts) {
    if (p.List) fillrecord::FillList(*p.List, p.ID * 100);
    else fillrecord::Fill(*p.Record, p.ID * 100);
  }
  const Bytes first = Written();  // the writer's trimming and counting happen here

  std::map<int32_t, std::string> before;
  for (const auto& p : parts) {
    SCOPED_TRACE("part " + std::to_string(p.ID));
    before[p.ID] = DumpPart(p);
    // Every field of every row is off its default (nested records are
    // compared through their own fields, below their chunk line).
    std::vector<TCatalogBaseItem*> rows;
    if (p.List)
      for (const auto& item : p.List->AllItems()) rows.push_back(item.get());
    else rows.push_back(p.Record);
    ASSERT_EQ(rows.size(), p.List ? 2u : 1u);
    for (TCatalogBaseItem* row : rows) {
      const auto fields = TopFields(DumpRecord(*row));
      EXPECT_EQ(fields.size(), defaults[p.ID].size());
      for (const auto& [id, line] : fields) {
        if (line.find(" Record ") != std::string::npos) continue;
        EXPECT_NE(line, defaults[p.ID][id]) << "chunk " << id << " kept its default";
      }
    }
  }

  db.ResetTables();
  TMemoryView view(first.data(), static_cast<int64_t>(first.size()));
  db.ReadDataBase(view);
  for (const auto& p : parts) {
    SCOPED_TRACE("part " + std::to_string(p.ID));
    EXPECT_EQ(DumpPart(p), (p.List == DbAnimation ? animationReset : "") + before[p.ID]);
  }
  // Read into an empty animation table and written again, the same bytes
  // (the system record counts each save).
  DbAnimation->Clear();
  TMemoryView again(first.data(), static_cast<int64_t>(first.size()));
  db.ReadDataBase(again);
  DbSystem->SaveCount -= 1;
  EXPECT_EQ(Written(), first);
}

// Reading into tables that hold other rows (a reload) gives exactly what
// reading into freshly reset tables gives: nothing of the old rows remains.
TEST(DatabaseRoundTrip, ReadingOverOtherRowsGivesWhatAFreshReadGives) {
  TWukDataBase db;
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);
  for (const auto& p : parts) {
    if (!p.List) continue;
    p.List->SetCount(3);
    for (const auto& item : p.List->AllItems()) item->Name = "row " + std::to_string(item->ID);
  }
  const Bytes plain = Written();

  db.ResetTables();
  TMemoryView fresh(plain.data(), static_cast<int64_t>(plain.size()));
  db.ReadDataBase(fresh);
  std::map<int32_t, std::string> want;
  for (const auto& p : parts) want[p.ID] = DumpPart(p);

  // Rows 1 to 4 with every field set, then the plain file over them.
  for (const auto& p : parts) {
    if (p.List) {
      p.List->SetCount(4);
      for (const auto& item : p.List->AllItems()) fillrecord::Fill(*item, p.ID * 100 + item->ID);
    } else {
      fillrecord::Fill(*p.Record, p.ID * 100);
    }
  }
  TMemoryView over(plain.data(), static_cast<int64_t>(plain.size()));
  db.ReadDataBase(over);
  for (const auto& p : parts) {
    SCOPED_TRACE("part " + std::to_string(p.ID));
    EXPECT_EQ(DumpPart(p), want[p.ID]);
  }
}

// The scripts of common events and troop pages come back line for line.
TEST(DatabaseRoundTrip, ScriptsReadBackLineForLine) {
  TWukDataBase db;
  fillrecord::FillList(*DbCommonEvent, 2500);
  fillrecord::FillList(*DbMonGroup, 1500);
  const Bytes first = Written();
  db.ResetTables();
  TMemoryView view(first.data(), static_cast<int64_t>(first.size()));
  db.ReadDataBase(view);

  auto same = [](const TWukEventScriptList& got, const TWukEventScriptList& want) {
    ASSERT_EQ(got.Count(), want.Count());
    for (int32_t i = 0; i < got.Count(); ++i) {
      EXPECT_EQ(got.LineAt(i).Code, want.LineAt(i).Code);
      EXPECT_EQ(got.LineAt(i).Indent, want.LineAt(i).Indent);
      EXPECT_EQ(got.LineAt(i).Text, want.LineAt(i).Text);
      EXPECT_EQ(got.LineAt(i).Args, want.LineAt(i).Args);
    }
  };
  for (TWukCommonEventItem* ev : *DbCommonEvent)
    same(ev->Script, fillrecord::SampleScript(2500 + ev->ID * 7));
  ASSERT_EQ(DbMonGroup->Count(), 2);
  for (TWukMonGroupItem* troop : *DbMonGroup) {
    ASSERT_GT(troop->BattleEvents.Count(), 0);
    for (const auto& page : troop->BattleEvents.AllItems())
      EXPECT_EQ(static_cast<TWukBaseEventPageItem&>(*page).Script.Count(), 5);
  }
}

// The animation table keeps the items it holds across loads: only the
// surplus at its end goes, so row 1 of a reset stays though the file lacks it.
TEST(DatabaseRoundTrip, AnimationReloadKeepsTheRowsTheListDoesNotName) {
  TWukAnimation source;
  source.GetOrCreate(2)->Name = "two";
  source.GetOrCreate(5)->Name = "five";
  const Bytes sparse = source.SaveToBytes();

  TWukAnimation list;
  list.SetCount(3);
  TWukAnimationItem* two = list.Find(2);
  list.LoadFromBytes(sparse);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemAt(0)->ID, 1);
  EXPECT_EQ(list.Find(2), two);
  EXPECT_EQ(two->Name, "two");
  EXPECT_EQ(list.Find(3), nullptr);  // the surplus at the end
  ASSERT_NE(list.Find(5), nullptr);
  EXPECT_EQ(list.Find(5)->Name, "five");
}

}  // namespace
