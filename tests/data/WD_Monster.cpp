/*
 * Exercises enemy records by building their chunk bytes by hand, loading them into an item and
 * saving it again. Absent chunks leave fields at their defaults, and saving leaves default values
 * out apart from a few chunks that are written regardless. Saving also changes the item, since the
 * writer shortens the rank tables in place, so the order of saves and checks matters in the
 * trimming test.
 */
#include "data/WD_Monster.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"
#include "tests/data/ScopedTables.h"

using recbytes::Bytes;
using recbytes::List;
using recbytes::Record;

TEST(WukMonsterItem, NewEnemyHasItsDefaults) {
  TWukMonsterItem m(1);
  for (int32_t v : {m.MaxHp, m.MaxSp, m.Attack, m.Defence, m.Spirit, m.Agility}) EXPECT_EQ(v, 10);
  EXPECT_EQ(m.DropItemId, 0);
  EXPECT_EQ(m.DropChance, 100);
  EXPECT_EQ(m.CriticalHits, 0);
  EXPECT_EQ(m.CriticalChance, 30);
  ASSERT_EQ(m.Actions.Count(), 1);
  TWukMonsterActItem* act = m.Actions.ItemAt(0);
  EXPECT_EQ(act->ID, 1);
  EXPECT_EQ(act->Kind, 0);
  EXPECT_EQ(act->BasicAction, 0);  // attack
  EXPECT_EQ(act->SkillId, 1);
  EXPECT_EQ(act->TransformId, 1);
  EXPECT_EQ(act->ConditionSwitchId, 1);
  EXPECT_EQ(act->SwitchOnId, 1);
  EXPECT_EQ(act->SwitchOffId, 1);
  EXPECT_EQ(act->Rating, 50);
  // ItemAt counts positions from 0 and answers nullptr past the end, whereas ItemById raises an
  // error on a miss.
  EXPECT_EQ(m.Actions.ItemAt(1), nullptr);
  // Both rank blocks (32, 34) are written even when empty, and so is the action list (42). The
  // counts in 31 and 33 are left out while they are zero.
  EXPECT_EQ(recbytes::ChunkIds(m.SaveToBytes()), (std::vector<int32_t>{32, 34, 42}));
  // An action writes its three one-byte chunks even at their defaults.
  EXPECT_EQ(recbytes::ChunkIds(act->SaveToBytes()), (std::vector<int32_t>{1, 2, 5}));
}

TEST(WukMonsterItem, EveryChunkDecodesAndWritesBackTheSameBytes) {
  // Each value differs from the action's default. A default rating of 50, for example, would be
  // left out on saving and the bytes would no longer match.
  const Bytes action = Record()
                           .Raw(1, {1})
                           .Raw(2, {6})
                           .Int(3, 12)
                           .Int(4, 3)
                           .Raw(5, {4})
                           .Int(6, 10)
                           .Int(7, 50)
                           .Int(8, 7)
                           .Byte(9, 1)
                           .Int(10, 8)
                           .Byte(11, 1)
                           .Int(12, 9)
                           .Int(13, 1)
                           .End();
  // Chunks stand in the writer's order because the result is compared byte for byte. Action 1
  // holds just the three chunks that are written at their defaults, and action 2 sets the rest.
  // Both rank blocks end in a non-default value, so trimming takes nothing away.
  const Bytes bytes =
      Record()
          .Str(1, "Slime")
          .Str(2, "slime")
          .Int(3, 120)
          .Int(4, 100)
          .Int(5, 20)
          .Int(6, 30)
          .Int(7, 40)
          .Int(8, 50)
          .Int(9, 60)
          .Byte(10, 1)
          .Int(11, 7)
          .Int(12, 15)
          .Int(13, 2)
          .Int(14, 25)
          .Byte(21, 1)
          .Int(22, 5)
          .Byte(26, 1)
          .Byte(28, 1)
          .Int(31, 2)
          .Raw(32, {0, 4})
          .Int(33, 3)
          .Raw(34, {2, 2, 0})
          .Raw(42, List({{1, Record().Raw(1, {0}).Raw(2, {0}).Raw(5, {0}).End()}, {2, action}}))
          .End();
  TWukMonsterItem m(1);
  m.LoadFromBytes(bytes);
  EXPECT_EQ(m.Name, "Slime");
  EXPECT_EQ(m.GraphicName, "slime");
  EXPECT_EQ(m.Hue, 120);
  EXPECT_EQ(m.MaxHp, 100);
  EXPECT_EQ(m.MaxSp, 20);
  EXPECT_EQ(m.Attack, 30);
  EXPECT_EQ(m.Defence, 40);
  EXPECT_EQ(m.Spirit, 50);
  EXPECT_EQ(m.Agility, 60);
  EXPECT_EQ(m.Translucent, 1);
  EXPECT_EQ(m.Exp, 7);
  EXPECT_EQ(m.Gold, 15);
  EXPECT_EQ(m.DropItemId, 2);
  EXPECT_EQ(m.DropChance, 25);
  EXPECT_EQ(m.CriticalHits, 1);
  EXPECT_EQ(m.CriticalChance, 5);
  EXPECT_EQ(m.OftenMisses, 1);
  EXPECT_EQ(m.Flying, 1);
  // Ranks are looked up by ID counted from 1: state 2 reads the second byte of {0, 4}, and
  // attribute 3 the third byte of {2, 2, 0}.
  EXPECT_EQ(m.StateRank(2), 4);
  EXPECT_EQ(m.AttributeRank(3), 0);
  ASSERT_EQ(m.Actions.Count(), 2);
  const TWukMonsterActItem* a = m.Actions.ItemAt(1);
  EXPECT_EQ(a->Kind, 1);
  EXPECT_EQ(a->BasicAction, 6);
  EXPECT_EQ(a->SkillId, 12);
  EXPECT_EQ(a->TransformId, 3);
  EXPECT_EQ(a->ConditionKind, 4);
  EXPECT_EQ(a->ConditionA, 10);
  EXPECT_EQ(a->ConditionB, 50);
  EXPECT_EQ(a->ConditionSwitchId, 7);
  EXPECT_EQ(a->SwitchOnAfter, 1);
  EXPECT_EQ(a->SwitchOnId, 8);
  EXPECT_EQ(a->SwitchOffAfter, 1);
  EXPECT_EQ(a->SwitchOffId, 9);
  EXPECT_EQ(a->Rating, 1);
  EXPECT_EQ(m.SaveToBytes(), bytes);
}

TEST(WukMonsterItem, StateRanksDefaultToOneAndAttributeRanksToTwo) {
  TWukMonsterItem m(1);
  EXPECT_EQ(m.StateRank(1), 1);
  EXPECT_EQ(m.AttributeRank(1), 2);
  m.SetStateRankCount(2);
  m.SetAttributeRankCount(2);
  EXPECT_EQ(m.StateRanks, (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(m.AttributeRanks, (std::vector<uint8_t>{2, 2}));
  // The counts claim five ranks but each block carries one byte. A lookup has to respect the real
  // block length as well as the count.
  m.LoadFromBytes(Record().Int(31, 5).Raw(32, {3}).Int(33, 5).Raw(34, {3}).End());
  EXPECT_EQ(m.StateRank(2), 1);  // inside the count, past the block
  EXPECT_EQ(m.AttributeRank(2), 2);
  EXPECT_EQ(m.StateRank(9), 1);
  EXPECT_EQ(m.AttributeRank(9), 2);
}

TEST(WukMonsterItem, SavingTrimsEachRankTableToItsOwnDefault) {
  TWukMonsterItem m(1);
  // Trailing defaults go, while a default in front stays because position gives the ID: {1, 2, 1,
  // 1} becomes {1, 2}, and {2, 1, 2, 2} becomes {2, 1}.
  m.StateRanks = {1, 2, 1, 1};  // 2 is not the state default
  m.StateRankCount = 4;
  m.AttributeRanks = {2, 1, 2, 2};
  m.AttributeRankCount = 4;
  TWukMonsterItem n(1);
  n.LoadFromBytes(m.SaveToBytes());
  EXPECT_EQ(n.StateRanks, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(n.AttributeRanks, (std::vector<uint8_t>{2, 1}));

  // With one state and one attribute in the tables, saving first cuts each rank table to one entry
  // and then trims defaults. The earlier save already left AttributeRanks at {2, 1}.
  ScopedStateAndAttributeTables tables(1, 1);
  m.StateRanks = {0, 0};
  m.StateRankCount = 2;
  const Bytes first = m.SaveToBytes();
  EXPECT_EQ(m.StateRankCount, 1);
  EXPECT_EQ(m.AttributeRankCount, 0);  // cut to {2}, the default: nothing left
  EXPECT_EQ(m.SaveToBytes(), first);
}

TEST(WukMonster, MissingEnemyRaisesTheTableMessage) {
  TWukMonster table;
  try {
    // The table is empty, so ID 1 is a miss. FAIL returns from the test, so a lookup that does not
    // throw is reported rather than passing unnoticed.
    table.ItemById(1);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的敌方角色。");
  }
}
