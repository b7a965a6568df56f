/*
 * Checks how a class record fares on its way between memory and chunked bytes. The tests build
 * records by hand with the recbytes helpers, load them into a TWukJobItem, read the fields back
 * and save again. Others save a fresh or edited item and look at which chunks come out. Saving
 * also consults the global state and attribute tables, so the trimming test installs its own for
 * its scope.
 */
#include "data/WD_Job.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"
#include "tests/data/ScopedTables.h"

using recbytes::Bytes;
using recbytes::List;
using recbytes::Record;

namespace {

// Lays out 32-bit values low byte first, as chunk 80 holds them: 1 becomes 01 00 00 00 and -1
// becomes four FF bytes.
Bytes Int32s(std::initializer_list<int32_t> values) {
  Bytes b;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return b;
}

// Fills six curves of 99 levels with one value, two bytes per level and low byte first. 700 is
// 0x02BC, so the 1188 bytes repeat BC 02.
Bytes CurvesOf(int32_t value) {
  Bytes b;
  for (int i = 0; i < 6 * 99; ++i) {
    b.push_back(static_cast<uint8_t>(value & 0xFF));
    b.push_back(static_cast<uint8_t>(value >> 8));
  }
  return b;
}

}  // namespace

TEST(WukJobItem, NewClassHasItsDefaults) {
  TWukJobItem j(1);
  EXPECT_EQ(j.ExpBase, 300);
  EXPECT_EQ(j.ExpIncrease, 300);
  EXPECT_EQ(j.ExpCorrection, 0);
  EXPECT_EQ(j.BattleGraphicSet, 1);
  EXPECT_EQ(j.Parameter(0, 1), 1);
  EXPECT_EQ(j.Parameter(1, 99), 0);
  EXPECT_EQ(j.StateRank(3), 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(j.BattleCommand(i), -1);
  // Unlike an actor's, the stored seventh command of a class is 0.
  EXPECT_EQ(Bytes(j.BattleCommandData, j.BattleCommandData + 28), Int32s({-1, -1, -1, -1, -1, -1, 0}));
  // Fields at their default are left out of a save; these five chunks are written even for an
  // untouched class.
  EXPECT_EQ(recbytes::ChunkIds(j.SaveToBytes()), (std::vector<int32_t>{31, 63, 72, 74, 80}));
}

TEST(WukJobItem, EveryChunkDecodesAndWritesBackTheSameBytes) {
  const Bytes bytes = Record()
                          .Str(1, "Fighter")
                          .Str(2, "note")
                          .Byte(21, 1)
                          .Byte(22, 1)
                          .Byte(23, 1)
                          .Byte(24, 3)
                          .Raw(31, CurvesOf(700))
                          .Int(41, 10)
                          .Int(42, 20)
                          .Int(43, 30)
                          .Int(62, 4)
                          .Raw(63, List({{1, Record().Int(1, 3).Int(2, 9).End()}}))
                          .Int(71, 1)
                          .Raw(72, {4})
                          .Int(73, 2)
                          .Raw(74, {2, 0})
                          .Raw(80, Int32s({1, 2, 3, 4, 5, 6, 7}))
                          .End();
  TWukJobItem j(1);
  j.LoadFromBytes(bytes);
  EXPECT_EQ(j.Name, "Fighter");
  EXPECT_EQ(j.Stored2, "note");
  EXPECT_EQ(j.TwoWeapons, 1);
  EXPECT_EQ(j.EquipmentLocked, 1);
  EXPECT_EQ(j.AutoBattle, 1);
  EXPECT_EQ(j.StrongDefense, 3);
  EXPECT_EQ(j.Parameter(1, 50), 700);
  EXPECT_EQ(j.ExpBase, 10);
  EXPECT_EQ(j.ExpIncrease, 20);
  EXPECT_EQ(j.ExpCorrection, 30);
  EXPECT_EQ(j.BattleGraphicSet, 4);
  ASSERT_NE(j.Learnings.ItemAt(0), nullptr);
  EXPECT_EQ(j.Learnings.ItemAt(0)->Level, 3);
  EXPECT_EQ(j.Learnings.ItemAt(0)->SkillId, 9);
  // ItemAt counts positions from 0, so the learning stored under id 1 sits at position 0.
  EXPECT_EQ(j.Learnings.ItemAt(1), nullptr);
  EXPECT_EQ(j.StateRank(1), 4);
  // The state block holds one byte, so state 2 lies past it and reads as rank 2. Attribute 2 below
  // is a stored 0.
  EXPECT_EQ(j.StateRank(2), 2);
  EXPECT_EQ(j.AttributeRank(2), 0);
  EXPECT_EQ(j.BattleCommand(5), 6);
  // The block stores a seventh command, 7, but index 6 is outside the six readable ones and gives
  // -1.
  EXPECT_EQ(j.BattleCommand(6), -1);
  EXPECT_EQ(j.SaveToBytes(), bytes);
}

TEST(WukJobItem, SavingTrimsRankTablesAgainstTheTables) {
  ScopedStateAndAttributeTables tables(8, 1);
  TWukJobItem j(1);
  j.SetStateRankCount(4);
  // Trailing ranks of 2 are what a missing entry reads as, so saving drops them and leaves {1}.
  j.StateRanks = {1, 2, 2, 2};
  j.SetAttributeRankCount(3);
  j.AttributeRanks = {0, 0, 0};
  TWukJobItem k(1);
  k.LoadFromBytes(j.SaveToBytes());
  EXPECT_EQ(k.StateRanks, (std::vector<uint8_t>{1}));
  EXPECT_EQ(k.AttributeRanks, (std::vector<uint8_t>{0}));  // one attribute in the table
  EXPECT_EQ(k.AttributeRankCount, 1);
}

TEST(WukJob, MissingClassRaisesTheTableMessage) {
  TWukJob table;
  table.SetCount(2);
  try {
    table.ItemById(3);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的职业。");
  }
}
