/*
 * Tests skill records by loading hand-built chunks, reading fields and flag lookups, and saving
 * again. A skill nests a sound record and a list of battle animation entries, so the round trip
 * covers those formats too. State and attribute flags default to 0 and are trimmed inside the
 * skill on saving. The last test covers a failed table lookup.
 */
#include "data/WD_Skill.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"
#include "tests/data/ScopedTables.h"

using recbytes::Bytes;
using recbytes::List;
using recbytes::Record;

namespace {

// Every chunk of a skill with a value other than its default, in the order
// the writer emits them.
Bytes FullSkill() {
  // Several values are 0 because their defaults are not: chunk 18 defaults to 1, 22 to 3, 23 to 4
  // and 49 to -1. Both flag blocks end in 1 so that trimming keeps them. The animation IDs 1 and 3
  // leave a gap on purpose-built ground for lookup by ID.
  return Record()
      .Str(1, "Heal")
      .Str(2, "Restores HP")
      .Str(3, " casts Heal")
      .Str(4, "!")
      .Int(7, 3)
      .Raw(8, {7})
      .Int(9, 1)
      .Int(10, 20)
      .Int(11, 5)
      .Raw(12, {3})
      .Int(13, 4)
      .Int(14, 6)
      .Raw(16, Record().Str(1, "heal").Int(3, 80).End())
      .Byte(18, 0)
      .Byte(19, 1)
      .Int(20, 1)
      .Int(21, 2)
      .Int(22, 0)
      .Int(23, 0)
      .Int(24, 20)
      .Int(25, 90)
      .Byte(31, 1)
      .Byte(32, 1)
      .Byte(33, 1)
      .Byte(34, 1)
      .Byte(35, 1)
      .Byte(36, 1)
      .Byte(37, 1)
      .Byte(38, 1)
      .Byte(39, 1)
      .Int(41, 2)
      .Raw(42, {1, 1})
      .Int(43, 1)
      .Raw(44, {1})
      .Byte(45, 1)
      .Int(49, 0)
      .Raw(50, List({{1, Record().Int(5, 3).Int(14, 7).End()}, {3, Record().End()}}))
      .End();
}

}  // namespace

TEST(WukSkillItem, NewSkillHasItsDefaults) {
  TWukSkillItem s(1);
  EXPECT_EQ(s.Kind, 0);
  EXPECT_EQ(s.Scope, 0);
  EXPECT_EQ(s.SwitchId, 1);
  EXPECT_EQ(s.AnimationId, 1);
  EXPECT_EQ(s.Sound.Name, "(OFF)");
  EXPECT_EQ(s.UsableOnField, 1);
  EXPECT_EQ(s.UsableInBattle, 0);
  EXPECT_EQ(s.SpiritInfluence, 3);
  EXPECT_EQ(s.Variance, 4);
  EXPECT_EQ(s.HitRate, 100);
  EXPECT_EQ(s.Stored49, -1);
  ASSERT_EQ(s.BattleAnimationData.Count(), 1);
  EXPECT_EQ(s.BattleAnimationData.ItemAt(0)->ID, 1);
  // Written even at their defaults: the one-byte chunks 8 and 12, the nested sound 16, the flag
  // blocks 42 and 44, and the list 50, which starts with one entry.
  EXPECT_EQ(recbytes::ChunkIds(s.SaveToBytes()), (std::vector<int32_t>{8, 12, 16, 42, 44, 50}));
}

TEST(WukSkillItem, EveryChunkDecodesAndWritesBackTheSameBytes) {
  const Bytes bytes = FullSkill();
  TWukSkillItem s(1);
  s.LoadFromBytes(bytes);
  EXPECT_EQ(s.Name, "Heal");
  EXPECT_EQ(s.Description, "Restores HP");
  EXPECT_EQ(s.UseMessage1, " casts Heal");
  EXPECT_EQ(s.UseMessage2, "!");
  EXPECT_EQ(s.FailureKind, 3);
  EXPECT_EQ(s.Kind, 7);
  EXPECT_EQ(s.CostIsPercent, 1);
  EXPECT_EQ(s.CostPercent, 20);
  EXPECT_EQ(s.Cost, 5);
  EXPECT_EQ(s.Scope, 3);
  EXPECT_EQ(s.SwitchId, 4);
  EXPECT_EQ(s.AnimationId, 6);
  EXPECT_EQ(s.Sound.Name, "heal");
  EXPECT_EQ(s.Sound.Volume, 80);
  EXPECT_EQ(s.UsableOnField, 0);
  EXPECT_EQ(s.UsableInBattle, 1);
  EXPECT_EQ(s.ReverseStateEffect, 1);
  EXPECT_EQ(s.AttackInfluence, 2);
  EXPECT_EQ(s.SpiritInfluence, 0);
  EXPECT_EQ(s.Variance, 0);
  EXPECT_EQ(s.BasePower, 20);
  EXPECT_EQ(s.HitRate, 90);
  for (uint8_t flag : {s.AffectsHp, s.AffectsSp, s.AffectsAttack, s.AffectsDefence, s.AffectsSpirit,
                       s.AffectsAgility, s.Absorb, s.IgnoreDefence, s.Stored39, s.ShiftsAttributeResistance})
    EXPECT_EQ(flag, 1);
  EXPECT_EQ(s.StateFlag(2), 1);
  EXPECT_EQ(s.AttributeFlag(1), 1);
  EXPECT_EQ(s.Stored49, 0);
  ASSERT_EQ(s.BattleAnimationData.Count(), 2);
  EXPECT_EQ(s.BattleAnimationData.ItemById(1).Movement, 3);
  EXPECT_EQ(s.BattleAnimationData.ItemById(1).Pose, 7);
  // Entry 3 sits at position 1, so this lookup goes by ID. Its record has no chunks, which leaves
  // Pose at its default of 3.
  EXPECT_EQ(s.BattleAnimationData.ItemById(3).Pose, 3);
  EXPECT_EQ(s.SaveToBytes(), bytes);
}

TEST(WukSkillItem, OnlyTeleportEscapeAndSwitchAreSpecialKinds) {
  const struct {
    uint8_t kind;
    bool normal;
  } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}, {7, true}, {255, true}};
  TWukSkillItem s(1);
  for (const auto& c : cases) {
    s.Kind = c.kind;
    // The cast makes the message print a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(s.IsNormalKind(), c.normal) << "kind " << int(c.kind);
  }
}

TEST(WukSkillItem, FlagSetsReadZeroOutsideAndAreTrimmedOnSave) {
  TWukSkillItem s(1);
  // Flag 2 is set in the block. Flag 5 lies within the count of 9 but past the four bytes, 10 is
  // past both, and 0 comes before the first ID.
  s.LoadFromBytes(Record().Int(41, 9).Raw(42, {0, 1, 0, 0}).End());  // count beyond the block
  EXPECT_EQ(s.StateFlag(2), 1);
  EXPECT_EQ(s.StateFlag(5), 0);
  EXPECT_EQ(s.StateFlag(10), 0);
  EXPECT_EQ(s.StateFlag(0), 0);
  s.SetAttributeFlagCount(3);
  EXPECT_EQ(s.Attributes, (std::vector<uint8_t>{0, 0, 0}));

  TWukSkillItem t(1);
  // The states {0, 1, 0, 0} shrink to {0, 1}, and the stored count follows the block, from 9 to 2.
  // The three zero attribute flags vanish entirely.
  t.LoadFromBytes(s.SaveToBytes());
  EXPECT_EQ(t.StateCount, 2);
  EXPECT_EQ(t.States, (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(t.AttributeCount, 0);

  ScopedStateAndAttributeTables tables(1, 5);
  s.States = {1, 1, 1};
  s.StateCount = 3;
  // The returned bytes are not needed; the call is made for its effect on s. One state in the
  // table cuts {1, 1, 1} to {1}.
  s.SaveToBytes();
  EXPECT_EQ(s.States, (std::vector<uint8_t>{1}));
}

TEST(WukSkill, MissingSkillRaisesTheTableMessage) {
  TWukSkill table;
  table.SetCount(1);
  try {
    // IDs start at 1, so 0 is a miss even though the table has an entry.
    table.ItemById(0);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的特殊技能。");
  }
}
