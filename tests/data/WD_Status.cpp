/*
 * Checks state records, whose defaults and reading rules depend on the ID given at construction.
 * State 1 starts with its own persistence, colour, priority and restriction, and it drops two
 * messages when read. The same full sample is loaded under different IDs to show the difference,
 * both directly and through a table. Saved bytes are compared with the input for an ordinary
 * state.
 */
#include "data/WD_Status.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

namespace {

// Every chunk of a state with a value other than the defaults of a state
// whose ID is not 1, in the order the writer emits them.
Bytes FullState() {
  // Persistence, colour, priority and restriction differ from the defaults 0, 6, 50 and 0 that the
  // loading item has. A value equal to its default, such as colour 6, would be left out on saving
  // and break the comparison.
  return Record()
      .Str(1, "Poison")
      .Raw(2, {1})
      .Int(3, 2)
      .Int(4, 70)
      .Raw(5, {3})
      .Int(11, 90)
      .Int(12, 70)
      .Int(13, 50)
      .Int(14, 20)
      .Int(15, 10)
      .Int(21, 2)
      .Int(22, 30)
      .Int(23, 40)
      .Int(30, 1)
      .Byte(31, 1)
      .Byte(32, 1)
      .Byte(33, 1)
      .Byte(34, 1)
      .Int(35, 60)
      .Byte(36, 1)
      .Byte(37, 1)
      .Byte(38, 1)
      .Int(39, 9)
      .Byte(41, 1)
      .Int(42, 5)
      .Byte(43, 1)
      .Int(44, 6)
      .Int(45, 1)
      .Int(46, 2)
      .Str(51, "is poisoned")
      .Str(52, "poisoned")
      .Str(53, "already")
      .Str(54, "recovers")
      .Str(55, "hurts")
      .Int(61, 10)
      .Int(62, 20)
      .Int(63, 3)
      .Int(64, 4)
      .Int(65, 5)
      .Int(66, 6)
      .Int(67, 7)
      .Int(68, 8)
      .End();
}

}  // namespace

TEST(WukStatusItem, StateOneHasItsOwnDefaults) {
  const struct {
    int32_t id;
    uint8_t persistence;
    int32_t color, priority;
    uint8_t restriction;
  } cases[] = {{1, 1, 5, 100, 1}, {2, 0, 6, 50, 0}, {0, 0, 6, 50, 0}};
  // ID 0 gets the ordinary defaults, so only an exact 1 is special here. A missing chunk 3 means
  // colour 5 for state 1 but 6 for the others, so a record must be read back under the ID it was
  // saved with.
  for (const auto& c : cases) {
    TWukStatusItem s(c.id);
    EXPECT_EQ(s.Persistence, c.persistence) << "state " << c.id;
    EXPECT_EQ(s.Color, c.color) << "state " << c.id;
    EXPECT_EQ(s.Priority, c.priority) << "state " << c.id;
    EXPECT_EQ(s.Restriction, c.restriction) << "state " << c.id;
    EXPECT_EQ(s.ChanceA, 100);
    EXPECT_EQ(s.ChanceB, 80);
    EXPECT_EQ(s.ChanceC, 60);
    EXPECT_EQ(s.ChanceD, 30);
    EXPECT_EQ(s.ChanceE, 0);
    EXPECT_EQ(s.HitRate, 100);
    EXPECT_EQ(s.BattlerPose, 6);
    // Each state writes only its one-byte chunks at its own defaults.
    EXPECT_EQ(recbytes::ChunkIds(s.SaveToBytes()), (std::vector<int32_t>{2, 5})) << "state " << c.id;
  }
  // A state 1 read from a record without chunks 3 and 4 has colour 5, priority 100.
  TWukStatusItem death(1);
  death.LoadFromBytes(Record().Raw(2, {0}).End());
  EXPECT_EQ(death.Color, 5);
  EXPECT_EQ(death.Priority, 100);
  // The stored 0 overrides the default of 1 that state 1 starts with; only absent chunks fall
  // back.
  EXPECT_EQ(death.Persistence, 0);
}

TEST(WukStatusItem, EveryChunkDecodesAndWritesBackTheSameBytes) {
  const Bytes bytes = FullState();
  // ID 2 is needed for the byte comparison: state 1 would lose chunks 53 and 54 on reading.
  TWukStatusItem s(2);
  s.LoadFromBytes(bytes);
  EXPECT_EQ(s.Name, "Poison");
  EXPECT_EQ(s.Persistence, 1);
  EXPECT_EQ(s.Color, 2);
  EXPECT_EQ(s.Priority, 70);
  EXPECT_EQ(s.Restriction, 3);
  EXPECT_EQ(s.ChanceA, 90);
  EXPECT_EQ(s.ChanceB, 70);
  EXPECT_EQ(s.ChanceC, 50);
  EXPECT_EQ(s.ChanceD, 20);
  EXPECT_EQ(s.ChanceE, 10);
  EXPECT_EQ(s.MinTurns, 2);
  EXPECT_EQ(s.RecoveryChance, 30);
  EXPECT_EQ(s.DamageRecoveryChance, 40);
  EXPECT_EQ(s.ParameterMode, 1);
  for (uint8_t flag : {s.ChangesAttack, s.ChangesDefence, s.ChangesSpirit, s.ChangesAgility, s.EvadesAttacks,
                       s.ReflectsSkills, s.LocksEquipment, s.LimitsAttackSkills, s.LimitsSpiritSkills})
    EXPECT_EQ(flag, 1);
  EXPECT_EQ(s.HitRate, 60);
  EXPECT_EQ(s.BattlerPose, 9);
  EXPECT_EQ(s.AttackSkillLimit, 5);
  EXPECT_EQ(s.SpiritSkillLimit, 6);
  EXPECT_EQ(s.HpEffectMode, 1);
  EXPECT_EQ(s.SpEffectMode, 2);
  EXPECT_EQ(s.Message1, "is poisoned");
  EXPECT_EQ(s.Message2, "poisoned");
  EXPECT_EQ(s.Message3, "already");
  EXPECT_EQ(s.Message4, "recovers");
  EXPECT_EQ(s.Message5, "hurts");
  // Both arrays follow chunk order, the four HP numbers first and then the four SP numbers, so
  // index k belongs to chunk 61 + k. Index 2, for instance, is chunk 63, the HP step interval of
  // 3. An entry added to one array must be added to the other at the same place.
  const int32_t expected[] = {10, 20, 3, 4, 5, 6, 7, 8};
  const int32_t actual[] = {s.HpTurnPercent, s.HpTurnPoints, s.HpStepInterval, s.HpStepPoints,
                            s.SpTurnPercent, s.SpTurnPoints, s.SpStepInterval, s.SpStepPoints};
  for (size_t k = 0; k < std::size(expected); ++k) EXPECT_EQ(actual[k], expected[k]) << "chunk " << 61 + k;
  EXPECT_EQ(s.SaveToBytes(), bytes);
}

TEST(WukStatusItem, StateOneDropsItsThirdAndFourthMessagesWhenRead) {
  TWukStatusItem death(1);
  // Chunks 53 and 54 are present in the input but ignored. Messages 1, 2 and 5 and the colour show
  // that reading carries on normally around them.
  death.LoadFromBytes(FullState());
  EXPECT_EQ(death.Message1, "is poisoned");
  EXPECT_EQ(death.Message2, "poisoned");
  EXPECT_EQ(death.Message3, "");
  EXPECT_EQ(death.Message4, "");
  EXPECT_EQ(death.Message5, "hurts");
  EXPECT_EQ(death.Color, 2);

  // Through a table too: the item is created with its ID before it is read.
  TWukStatus table;
  // Both entries carry identical bytes, so the different messages can come only from the ID. Were
  // the ID set after reading, state 1 would keep its third message.
  table.LoadFromBytes(recbytes::List({{1, FullState()}, {2, FullState()}}));
  EXPECT_EQ(table.ItemById(1).Message3, "");
  EXPECT_EQ(table.ItemById(2).Message3, "already");
  EXPECT_EQ(table.ItemById(2).Message4, "recovers");
}

TEST(WukStatus, MissingStateRaisesTheTableMessage) {
  TWukStatus table;
  table.SetCount(1);
  try {
    table.ItemById(2);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的状态。");
  }
}
