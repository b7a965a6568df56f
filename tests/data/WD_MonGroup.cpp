/*
 * Follows an enemy troop record and its nested parts, which are members, battle event pages,
 * triggers and scripts, between bytes and fields. FullTroop supplies one rich record: one test
 * decodes it, compares the fields and writes it back, and another cuts it at every length. The
 * remaining tests look at what a new troop holds, how terrain flags read beyond the stored ones,
 * how a malformed flag block is treated, and the error for a missing id.
 */
#include "data/WD_MonGroup.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::List;
using recbytes::Record;

namespace {

// A script line with code 0, no text and no arguments, which closes a script.
const Bytes kEndLine = {0, 0, 0, 0};

// Script of two lines: 10110 "Hi" with argument -1, then the end line.
Bytes TwoLineScript() {
  // After the code come a zero, the text length with the text, and the argument count with the
  // arguments. The argument -1 is written as its unsigned 32-bit pattern.
  Bytes b = recbytes::Cat({recbytes::VarInt(10110), {0, 2, 'H', 'i', 1}, recbytes::VarInt(0xFFFFFFFFu)});
  b.insert(b.end(), kEndLine.begin(), kEndLine.end());
  return b;
}

// Every chunk of a troop, its members, pages and triggers with a value other
// than its default, in the order the writer emits them.
Bytes FullTroop() {
  // The chunk numbers matter below: the test lists the integers of chunks 2 to 23 in this order.
  const Bytes trigger = Record()
                            .Raw(1, {0x01, 0x02})
                            .Int(2, 3)
                            .Int(3, 4)
                            .Int(4, 5)
                            .Int(5, -7)
                            .Int(6, 2)
                            .Int(7, 1)
                            .Int(8, 10)
                            .Int(9, 90)
                            .Int(10, 2)
                            .Int(11, 5)
                            .Int(12, 50)
                            .Int(13, 3)
                            .Int(14, 6)
                            .Int(15, 60)
                            .Int(16, 1)
                            .Int(17, 3)
                            .Int(18, 2)
                            .Int(19, 4)
                            .Int(20, 5)
                            .Int(21, 6)
                            .Int(22, 2)
                            .Int(23, 3)
                            .End();
  const Bytes script = TwoLineScript();
  // Chunk 11 carries the byte length of the script in chunk 12, so it is computed from the script
  // and stays right if the script changes.
  const Bytes page =
      Record().Raw(2, trigger).Int(11, static_cast<int32_t>(script.size())).Raw(12, script).End();
  // Parts at their default are absent, or the written bytes would differ from these: the first
  // member omits monster id 1, and page 1 omits its script size of 4. The page ids 1 and 3 leave a
  // gap on purpose.
  return Record()
      .Str(1, "Slimes")
      .Raw(2, List({{1, Record().Int(2, 160).Int(3, 120).End()},
                    {2, Record().Int(1, 3).Int(2, -8).Int(3, 100).Byte(4, 1).End()}}))
      .Int(3, 1)
      .Int(4, 2)
      .Raw(5, {0, 1})
      .Byte(6, 1)
      .Raw(11, List({{1, Record().Raw(2, Record().Raw(1, {0, 0}).End()).Raw(12, kEndLine).End()}, {3, page}}))
      .End();
}

}  // namespace

TEST(WukMonGroupItem, NewTroopHasOnePageAndNoMembers) {
  TWukMonGroupItem g(1);
  EXPECT_EQ(g.Members.Count(), 0);
  EXPECT_EQ(g.AutoArrange, 0);
  EXPECT_EQ(g.RandomAppearance, 0);
  ASSERT_EQ(g.BattleEvents.Count(), 1);
  const TWukBattleEventPageItem* page = g.BattleEvents.Find(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(g.BattleEvents.Find(2), nullptr);
  // The size counts bytes, not lines: the single end line takes four.
  EXPECT_EQ(page->ScriptSize, 4);
  EXPECT_EQ(page->ScriptData, kEndLine);
  ASSERT_EQ(page->Script.Count(), 1);
  EXPECT_EQ(page->Script.LineAt(0).Code, 0);
  const TWukBattleEventTrigger& t = page->Trigger;
  EXPECT_EQ(t.Flags, 0);
  EXPECT_EQ(t.FatigueMax, 100);
  EXPECT_EQ(t.EnemyHpMax, 100);
  EXPECT_EQ(t.ActorHpMax, 100);
  EXPECT_EQ(t.ActorId, 1);
  EXPECT_EQ(t.CommandId, 1);
  // Members, terrain set and pages are written even when they hold nothing beyond the defaults.
  EXPECT_EQ(recbytes::ChunkIds(g.SaveToBytes()), (std::vector<int32_t>{2, 5, 11}));
}

TEST(WukMonGroupItem, EveryChunkDecodesAndWritesBackTheSameBytes) {
  const Bytes bytes = FullTroop();
  TWukMonGroupItem g(1);
  g.LoadFromBytes(bytes);
  EXPECT_EQ(g.Name, "Slimes");
  ASSERT_EQ(g.Members.Count(), 2);
  EXPECT_EQ(g.Members.ItemAt(0)->MonsterId, 1);
  EXPECT_EQ(g.Members.ItemAt(0)->X, 160);
  EXPECT_EQ(g.Members.ItemAt(0)->Y, 120);
  EXPECT_EQ(g.Members.ItemAt(1)->MonsterId, 3);
  EXPECT_EQ(g.Members.ItemAt(1)->X, -8);
  EXPECT_EQ(g.Members.ItemAt(1)->Hidden, 1);
  EXPECT_EQ(g.Members.ItemAt(2), nullptr);
  EXPECT_EQ(g.AutoArrange, 1);
  EXPECT_EQ(g.TerrainFlag(1), 0);
  EXPECT_EQ(g.TerrainFlag(2), 1);
  EXPECT_EQ(g.RandomAppearance, 1);

  ASSERT_EQ(g.BattleEvents.Count(), 2);
  // Find goes by id, so page 2 is missing although the troop has two pages.
  EXPECT_EQ(g.BattleEvents.Find(2), nullptr);
  const TWukBattleEventPageItem* p = g.BattleEvents.Find(3);
  ASSERT_NE(p, nullptr);
  const TWukBattleEventTrigger& t = p->Trigger;
  // The bytes 01 02 read as 0x0201, which sets the lowest bit for switch A and 0x200 for the
  // command.
  EXPECT_EQ(t.Flags, 0x0201);  // little-endian
  EXPECT_TRUE(t.Has(kTriggerSwitchA));
  EXPECT_TRUE(t.Has(kTriggerCommand));
  EXPECT_FALSE(t.Has(kTriggerSwitchB));
  const int32_t expected[] = {3, 4, 5, -7, 2, 1, 10, 90, 2, 5, 50, 3, 6, 60, 1, 3, 2, 4, 5, 6, 2, 3};
  const int32_t actual[] = {
      t.SwitchAId,         t.SwitchBId,  t.VariableId,     t.VariableValue,     t.TurnInterval, t.Turn,
      t.FatigueMin,        t.FatigueMax, t.EnemyIndex,     t.EnemyHpMin,        t.EnemyHpMax,   t.ActorId,
      t.ActorHpMin,        t.ActorHpMax, t.TurnEnemyIndex, t.EnemyTurnInterval, t.EnemyTurn,    t.TurnActorId,
      t.ActorTurnInterval, t.ActorTurn,  t.CommandActorId, t.CommandId};
  // Element k belongs to chunk k + 2, because chunk 1 holds the flags; the message therefore names
  // the chunk that went wrong. Both arrays must keep the chunk order.
  for (size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(actual[k], expected[k]) << "chunk " << k + 2;
  ASSERT_EQ(p->Script.Count(), 2);
  EXPECT_EQ(p->Script.LineAt(0).Code, 10110);
  EXPECT_EQ(p->Script.LineAt(0).Text, "Hi");
  EXPECT_EQ(p->Script.LineAt(0).Arg(0), -1);

  // Also shows that the gap in the page ids is kept and the pages are not renumbered.
  EXPECT_EQ(g.SaveToBytes(), bytes);
}

TEST(WukMonGroupItem, AnEmptyTerrainSetAllowsEveryTerrain) {
  TWukMonGroupItem g(1);
  // With nothing stored, even ids that no terrain can have, such as -1 and 0, read as allowed.
  for (int32_t id : {-1, 0, 1, 2, 1000}) EXPECT_EQ(g.TerrainFlag(id), 1) << "terrain " << id;
  // The count says 6 but the block has two bytes. Terrain 2 reads its stored 0, while terrain 3
  // has no byte and counts as allowed.
  g.LoadFromBytes(Record().Int(4, 6).Raw(5, {0, 0}).End());
  EXPECT_EQ(g.TerrainFlag(2), 0);
  EXPECT_EQ(g.TerrainFlag(3), 1);  // inside the count, past the block
  // Growing the set fills the new entry with 1, the same answer a missing one gave before.
  g.SetTerrainFlagCount(3);
  EXPECT_EQ(g.TerrainSet, (std::vector<uint8_t>{0, 0, 1}));
}

TEST(WukBattleEventTrigger, FlagsOfTheWrongLengthAreSkipped) {
  TWukBattleEventTrigger t;
  // The flags need two bytes and get one. The block is passed over whole, so chunk 2 after it is
  // still read correctly.
  t.LoadFromBytes(Record().Raw(1, {0xFF}).Int(2, 9).End());
  EXPECT_EQ(t.Flags, 0);
  EXPECT_EQ(t.SwitchAId, 9);
  // Runs through the ten bits from 1 to 0x200.
  for (uint16_t bit = 1; bit != 0x400; bit <<= 1) EXPECT_FALSE(t.Has(bit));
}

TEST(WukMonGroupItem, EveryTruncationRaisesTheReadError) {
  const Bytes bytes = FullTroop();
  // Cuts fall inside nested lists, triggers and scripts too, so the inner readers must also report
  // running out of data. The uncut record is not part of the loop.
  for (size_t n = 0; n < bytes.size(); ++n) {
    TWukMonGroupItem g(1);
    EXPECT_THROW(g.LoadFromBytes(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n))),
                 EReadError)
        << "cut at " << n;
  }
}

TEST(WukMonGroup, MissingTroopRaisesTheTableMessage) {
  TWukMonGroup table;
  // The table holds just id 1, so id 2 is the first one past its end.
  table.SetCount(1);
  try {
    table.ItemById(2);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的敌方群体。");
  }
}
