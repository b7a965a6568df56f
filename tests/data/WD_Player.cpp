/*
 * Checks actor records from hand-built bytes through loading, access and saving. One full sample,
 * with its growth curves, equipment, learnings and battle commands, serves the round trip, the
 * range checks and the truncation test. Accessors answer a fallback value outside their ranges
 * instead of failing. Saving shortens the rank tables inside the actor itself, so checks made
 * after a save see the trimmed state.
 */
#include "data/WD_Player.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/data/RecordBytes.h"
#include "tests/data/ScopedTables.h"

using recbytes::Bytes;
using recbytes::List;
using recbytes::Record;

namespace {

// Curve value of kind k at level L: 100k + L, except kind 0 at level 1, which
// uses all 16 bits.
Bytes Curves() {
  // The layout is six kinds of 99 levels at two bytes each, 1188 bytes, low byte first. Kind 3 at
  // level 42 is 342 = 0x0156, stored as 56 01 at offset (3 * 99 + 41) * 2 = 676.
  Bytes b;
  for (int k = 0; k < 6; ++k)
    for (int L = 1; L <= 99; ++L) {
      int v = (k == 0 && L == 1) ? 65535 : 100 * k + L;
      b.push_back(static_cast<uint8_t>(v & 0xFF));
      b.push_back(static_cast<uint8_t>(v >> 8));
    }
  return b;
}

Bytes Int32s(std::initializer_list<int32_t> values) {
  Bytes b;
  // The cast to unsigned comes before the shift so that -1 yields four 0xFF bytes without shifting
  // a negative number. The low byte goes first.
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return b;
}

// Every chunk of an actor with a value other than its default, in the order
// the writer emits them.
Bytes FullActor() {
  // Zeros appear where the default is something else, as in chunk 9, whose default is 1. The rank
  // blocks end in 4 and 0, neither of them the default 2, so trimming leaves them whole. The
  // second learning omits chunk 1 because its level is the default 1.
  return Record()
      .Str(1, "Hero")
      .Str(2, "Brave")
      .Str(3, "hero")
      .Int(4, 3)
      .Byte(5, 1)
      .Int(7, 5)
      .Int(8, 50)
      .Byte(9, 0)
      .Int(10, 10)
      .Str(15, "faces")
      .Int(16, 2)
      .Byte(21, 1)
      .Byte(22, 1)
      .Byte(23, 2)
      .Byte(24, 1)
      .Raw(31, Curves())
      .Int(41, 400)
      .Int(42, 200)
      .Int(43, -5)
      .Raw(51, {2, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF})
      .Int(56, 7)
      .Int(57, 1)
      .Int(58, 9)
      .Int(59, 200)
      .Int(60, 100)
      .Int(62, 2)
      .Raw(63, List({{1, Record().Int(1, 10).Int(2, 7).End()}, {2, Record().Int(2, 8).End()}}))
      .Int(64, 4)
      .Byte(66, 1)
      .Str(67, "x")
      .Int(71, 3)
      .Raw(72, {0, 2, 4})
      .Int(73, 2)
      .Raw(74, {1, 0})
      .Raw(80, Int32s({1, 2, 3, -1, 5, 6, 7}))
      .End();
}

}  // namespace

TEST(WukPlayerItem, NewActorHasItsDefaults) {
  TWukPlayerItem a(1);
  EXPECT_EQ(a.Name, "");
  EXPECT_EQ(a.InitialLevel, 1);
  EXPECT_EQ(a.MaxLevel, 99);
  EXPECT_EQ(a.CriticalHits, 1);
  EXPECT_EQ(a.CriticalChance, 30);
  EXPECT_EQ(a.ExpBase, 300);
  EXPECT_EQ(a.ExpIncrease, 300);
  EXPECT_EQ(a.ExpCorrection, 0);
  EXPECT_EQ(a.UnarmedAnimation, 1);
  EXPECT_EQ(a.ClassId, 0);
  EXPECT_EQ(a.BattleX, 220);
  EXPECT_EQ(a.BattleY, 120);
  EXPECT_EQ(a.BattleGraphicSet, 1);
  EXPECT_EQ(a.Learnings.Count(), 0);
  // Levels run from 1 to 99, with no entry for level 0.
  for (int L = 1; L <= 99; ++L) {
    EXPECT_EQ(a.Parameter(0, L), 1);
    EXPECT_EQ(a.Parameter(1, L), 0);  // maximum SP starts at 0
    EXPECT_EQ(a.Parameter(5, L), 1);
  }
  for (int s = 0; s < 5; ++s) EXPECT_EQ(a.InitialEquipment(s), 0);
  // -1 means no command, so 0 stays available as a real value.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a.BattleCommand(i), -1);
  EXPECT_EQ(a.StateRank(1), 2);
  EXPECT_EQ(a.AttributeRank(1), 2);
  // Fixed, Block and List chunks are always written (an empty rank table as
  // a chunk of length 0); every other default is omitted.
  EXPECT_EQ(recbytes::ChunkIds(a.SaveToBytes()), (std::vector<int32_t>{31, 51, 63, 72, 74, 80}));
}

TEST(WukPlayerItem, EveryChunkDecodesAndWritesBackTheSameBytes) {
  const Bytes bytes = FullActor();
  TWukPlayerItem a(1);
  a.LoadFromBytes(bytes);
  EXPECT_EQ(a.Name, "Hero");
  EXPECT_EQ(a.Title, "Brave");
  EXPECT_EQ(a.CharSetName, "hero");
  EXPECT_EQ(a.CharSetIndex, 3);
  EXPECT_EQ(a.CharSetTranslucent, 1);
  EXPECT_EQ(a.InitialLevel, 5);
  EXPECT_EQ(a.MaxLevel, 50);
  EXPECT_EQ(a.CriticalHits, 0);
  EXPECT_EQ(a.CriticalChance, 10);
  EXPECT_EQ(a.FaceName, "faces");
  EXPECT_EQ(a.FaceIndex, 2);
  EXPECT_EQ(a.TwoWeapons, 1);
  EXPECT_EQ(a.EquipmentLocked, 1);
  EXPECT_EQ(a.AutoBattle, 2);  // a byte, not a bool
  EXPECT_EQ(a.StrongDefense, 1);
  EXPECT_EQ(a.Parameter(0, 1), 65535);
  EXPECT_EQ(a.Parameter(0, 99), 99);
  // Follows the sample's formula: 100 * 3 + 42. A mistake in the kind stride or in the level
  // offset would give another number.
  EXPECT_EQ(a.Parameter(3, 42), 342);
  EXPECT_EQ(a.Parameter(5, 99), 599);
  EXPECT_EQ(a.ExpBase, 400);
  EXPECT_EQ(a.ExpIncrease, 200);
  EXPECT_EQ(a.ExpCorrection, -5);
  EXPECT_EQ(a.InitialEquipment(0), 2);
  // Slot 1 holds the bytes 00 01, which read low byte first give 256. Slot 4 is FF FF and must
  // come out as 65535, not -1.
  EXPECT_EQ(a.InitialEquipment(1), 256);
  EXPECT_EQ(a.InitialEquipment(4), 65535);
  EXPECT_EQ(a.UnarmedAnimation, 7);
  EXPECT_EQ(a.ClassId, 1);
  EXPECT_EQ(a.Stored58, 9);
  EXPECT_EQ(a.BattleX, 200);
  EXPECT_EQ(a.BattleY, 100);
  EXPECT_EQ(a.BattleGraphicSet, 2);
  ASSERT_EQ(a.Learnings.Count(), 2);
  EXPECT_EQ(a.Learnings.ItemAt(0)->Level, 10);
  EXPECT_EQ(a.Learnings.ItemAt(0)->SkillId, 7);
  EXPECT_EQ(a.Learnings.ItemAt(1)->Level, 1);
  EXPECT_EQ(a.Learnings.ItemAt(1)->SkillId, 8);
  EXPECT_EQ(a.Learnings.ItemAt(2), nullptr);
  EXPECT_EQ(a.Stored64, 4);
  EXPECT_EQ(a.Stored66, 1);
  EXPECT_EQ(a.Stored67, "x");
  EXPECT_EQ(a.StateRank(1), 0);
  EXPECT_EQ(a.StateRank(2), 2);
  EXPECT_EQ(a.StateRank(3), 4);
  EXPECT_EQ(a.AttributeRank(1), 1);
  EXPECT_EQ(a.AttributeRank(2), 0);
  EXPECT_EQ(a.BattleCommand(0), 1);
  EXPECT_EQ(a.BattleCommand(3), -1);
  EXPECT_EQ(a.BattleCommand(5), 6);

  EXPECT_EQ(a.SaveToBytes(), bytes);
  TWukPlayerItem copy(1);
  // Comparing saved bytes checks the copy across the whole record, including the learnings list
  // and the raw blocks.
  copy.Assign(a);
  EXPECT_EQ(copy.SaveToBytes(), bytes);
}

TEST(WukPlayerItem, AccessorsAnswerOutsideTheirRanges) {
  TWukPlayerItem a(1);
  a.LoadFromBytes(FullActor());
  EXPECT_EQ(a.Parameter(0, 100), 0);
  EXPECT_EQ(a.Parameter(0, 0), 0);
  EXPECT_EQ(a.Parameter(6, 1), 0);
  EXPECT_EQ(a.Parameter(-1, 1), 0);
  // The whole curve block is compared because a stray write could land on a valid entry. In the
  // flat layout, kind 0 at level 100 would be the slot of kind 1 at level 1.
  uint8_t before[kCurveBytes];
  std::memcpy(before, a.ParameterCurves, sizeof before);
  a.SetParameter(6, 1, 5);
  a.SetParameter(0, 100, 5);
  a.SetParameter(-1, 0, 5);
  EXPECT_EQ(std::memcmp(before, a.ParameterCurves, sizeof before), 0);
  // 0x12345 & 0xFFFF leaves 0x2345, since an entry has only two bytes.
  a.SetParameter(2, 7, 0x12345);  // kept to 16 bits
  EXPECT_EQ(a.Parameter(2, 7), 0x2345);

  EXPECT_EQ(a.InitialEquipment(5), 0);
  EXPECT_EQ(a.InitialEquipment(-1), 0);
  a.SetInitialEquipment(5, 9);
  a.SetInitialEquipment(2, 300);
  EXPECT_EQ(a.InitialEquipment(2), 300);

  // Seven commands are stored (the seventh is 7 here) but only six are read;
  // a negative index is no command either.
  EXPECT_EQ(a.BattleCommand(6), -1);
  EXPECT_EQ(a.BattleCommand(-1), -1);
  EXPECT_EQ(a.BattleCommand(INT32_MIN), -1);
}

TEST(WukPlayerItem, RanksOutsideTheTableReadAsNormal) {
  TWukPlayerItem a(1);
  // Rank 3 is the last one in the block. ID 4 lies within the count of 10 only, 11 lies beyond
  // both, and 0 and -1 come before the first ID; each of these falls back to the normal rank 2.
  a.LoadFromBytes(Record().Int(71, 10).Raw(72, {0, 1, 3}).End());  // count larger than the block
  EXPECT_EQ(a.StateRank(3), 3);
  EXPECT_EQ(a.StateRank(4), 2);  // inside the count, past the block
  EXPECT_EQ(a.StateRank(11), 2);
  EXPECT_EQ(a.StateRank(0), 2);
  EXPECT_EQ(a.StateRank(-1), 2);

  // Growing fills the new entries with rank 2. Shrinking drops entries from the end, so the 4 at
  // index 0, which is attribute 1, survives.
  a.SetAttributeRankCount(3);
  EXPECT_EQ(a.AttributeRanks, (std::vector<uint8_t>{2, 2, 2}));
  a.AttributeRanks[0] = 4;
  a.SetAttributeRankCount(1);
  EXPECT_EQ(a.AttributeRankCount, 1);
  EXPECT_EQ(a.AttributeRank(1), 4);
  EXPECT_EQ(a.AttributeRank(2), 2);
}

TEST(WukPlayerItem, SavingTrimsRankTables) {
  TWukPlayerItem a(1);
  a.SetStateRankCount(5);
  // Trimming stops at the last rank that is not 2, giving {2, 2, 0}. The leading twos must stay,
  // or the 0 would move from state 3 to state 1.
  a.StateRanks = {2, 2, 0, 2, 2};
  a.SetAttributeRankCount(2);  // all normal: nothing stored
  const Bytes bytes = a.SaveToBytes();
  TWukPlayerItem b(1);
  b.LoadFromBytes(bytes);
  EXPECT_EQ(b.StateRankCount, 3);
  EXPECT_EQ(b.StateRanks, (std::vector<uint8_t>{2, 2, 0}));
  EXPECT_EQ(b.AttributeRankCount, 0);
  EXPECT_TRUE(b.AttributeRanks.empty());
  EXPECT_EQ(a.StateRankCount, 3);  // the writer trims the record itself

  // Never longer than the state table, and no trailing default after the
  // cut either: a second save gives the same bytes as the first.
  ScopedStateAndAttributeTables tables(2, 8);
  // With two states in the table, {0, 2, 0, 1} is cut to {0, 2}, and the trailing 2 then goes as a
  // default. Trimming before the cut would leave that 2 for the next save to remove, and the bytes
  // would differ.
  TWukPlayerItem c(1);
  c.SetStateRankCount(4);
  c.StateRanks = {0, 2, 0, 1};
  const Bytes first = c.SaveToBytes();
  EXPECT_EQ(c.StateRanks, (std::vector<uint8_t>{0}));
  EXPECT_EQ(c.StateRankCount, 1);
  EXPECT_EQ(c.SaveToBytes(), first);
}

TEST(WukPlayerItem, EveryTruncationRaisesTheReadError) {
  const Bytes bytes = FullActor();
  // Runs from empty input up to a record lacking only its final byte. Even a cut between two
  // chunks must throw, because the terminating zero is missing.
  for (size_t n = 0; n < bytes.size(); ++n) {
    // A new actor for each length keeps fields from a partly read record out of the next attempt.
    TWukPlayerItem a(1);
    EXPECT_THROW(a.LoadFromBytes(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n))),
                 EReadError)
        << "cut at " << n;
  }
}

TEST(WukPlayer, MissingActorRaisesTheTableMessage) {
  TWukPlayer table;
  // A count of 1 creates the entry with ID 1, which makes 2 the first ID past the end.
  table.SetCount(1);
  EXPECT_EQ(table.ItemById(1).ID, 1);
  try {
    table.ItemById(2);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的主角。");
  }
}
