/*
 * Checks the item record: defaults, byte form, who may use an item, equipment slots and what
 * saving cuts off. FullItem supplies a record with every chunk set, which must decode into the
 * expected fields and save back unchanged. The sets need the most care: a missing entry in the
 * actor or class set allows use, so zeros at their end carry meaning, while state and attribute
 * sets can lose theirs. The trimming test therefore installs state and attribute tables of known
 * size before it saves.
 */
#include "data/WD_Item.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"
#include "tests/data/ScopedTables.h"

using recbytes::Bytes;
using recbytes::List;
using recbytes::Record;

namespace {

// Every chunk of an item with a value other than its default, in the order
// the writer emits them.
Bytes FullItem() {
  // Each set is a pair of chunks, a count and then one byte per entry: 61 with 62, 63 with 64, 65
  // with 66 and 72 with 73. The count has to match the bytes, or saving would give another record.
  // Chunks 6, 57 and 69 hold 0 because their defaults are 1, 1 and -1.
  return Record()
      .Str(1, "Sword")
      .Str(2, "A blade")
      .Raw(3, {1})
      .Int(5, 120)
      .Int(6, 0)
      .Int(11, 5)
      .Int(12, 6)
      .Int(13, 7)
      .Int(14, 8)
      .Raw(15, {1})
      .Int(16, 2)
      .Int(17, 95)
      .Int(18, 10)
      .Int(20, 3)
      .Byte(21, 1)
      .Byte(22, 1)
      .Byte(23, 1)
      .Byte(24, 1)
      .Byte(25, 1)
      .Byte(26, 1)
      .Byte(27, 1)
      .Byte(28, 1)
      .Byte(29, 1)
      .Raw(31, {1})
      .Int(32, 10)
      .Int(33, 50)
      .Int(34, 20)
      .Int(35, 30)
      .Byte(37, 1)
      .Byte(38, 1)
      .Int(41, 1)
      .Int(42, 2)
      .Int(43, 3)
      .Int(44, 4)
      .Int(45, 5)
      .Int(46, 6)
      .Raw(51, {1})
      .Int(53, 9)
      .Int(55, 8)
      .Byte(57, 0)
      .Byte(58, 1)
      .Int(61, 3)
      .Raw(62, {1, 0, 0})
      .Int(63, 2)
      .Raw(64, {0, 1})
      .Int(65, 1)
      .Raw(66, {1})
      .Int(67, 40)
      .Int(68, 1)
      .Int(69, 0)
      .Raw(70, List({{2, Record().Int(3, 1).Int(4, 5).Byte(8, 1).Int(9, 2).Int(12, 1).Int(13, 7).End()}}))
      .Byte(71, 1)
      .Int(72, 2)
      .Raw(73, {0, 1})
      .Int(75, 1)
      .Int(76, 3)
      .End();
}

}  // namespace

TEST(WukItemItem, NewItemHasItsDefaults) {
  TWukItemItem i(1);
  EXPECT_EQ(i.Kind, kItemCommon);
  EXPECT_EQ(i.Price, 0);
  EXPECT_EQ(i.Uses, 1);
  EXPECT_EQ(i.HitRate, 90);
  EXPECT_EQ(i.AnimationId, 1);
  EXPECT_EQ(i.SkillId, 1);
  EXPECT_EQ(i.SwitchId, 1);
  EXPECT_EQ(i.SwitchOnField, 1);
  EXPECT_EQ(i.SwitchInBattle, 0);
  EXPECT_EQ(i.Stored69, -1);
  ASSERT_EQ(i.BattleAnimationData.Count(), 1);
  EXPECT_EQ(i.BattleAnimationData.ItemAt(0)->ID, 1);
  // These nine chunks are written even for a new item. The count chunks 61, 63, 65 and 72 are
  // missing because the sets are empty.
  EXPECT_EQ(recbytes::ChunkIds(i.SaveToBytes()), (std::vector<int32_t>{3, 15, 31, 51, 62, 64, 66, 70, 73}));
}

TEST(WukItemItem, EveryChunkDecodesAndWritesBackTheSameBytes) {
  const Bytes bytes = FullItem();
  TWukItemItem i(1);
  i.LoadFromBytes(bytes);
  EXPECT_EQ(i.Name, "Sword");
  EXPECT_EQ(i.Description, "A blade");
  EXPECT_EQ(i.Kind, kItemWeapon);
  EXPECT_EQ(i.Price, 120);
  EXPECT_EQ(i.Uses, 0);
  EXPECT_EQ(i.Attack, 5);
  EXPECT_EQ(i.Defence, 6);
  EXPECT_EQ(i.Spirit, 7);
  EXPECT_EQ(i.Agility, 8);
  EXPECT_EQ(i.TwoHanded, 1);
  EXPECT_EQ(i.SpCost, 2);
  EXPECT_EQ(i.HitRate, 95);
  EXPECT_EQ(i.CriticalBonus, 10);
  EXPECT_EQ(i.AnimationId, 3);
  // The thirteen flags come from chunks 21 to 29, 37, 38, 58 and 71, each stored as 1 above while
  // its default is 0.
  for (uint8_t flag : {i.FirstStrike, i.AttackTwice, i.AttackAll, i.IgnoreEvasion, i.PreventCritical,
                       i.RaiseEvasion, i.HalfSpCost, i.NoTerrainDamage, i.Cursed, i.FieldOnly, i.DeadOnly,
                       i.SwitchInBattle, i.UsableWhenEquipped})
    EXPECT_EQ(flag, 1);
  EXPECT_EQ(i.MedicineScope, 1);
  EXPECT_EQ(i.HpRecoveryPercent, 10);
  EXPECT_EQ(i.HpRecovery, 50);
  EXPECT_EQ(i.SpRecoveryPercent, 20);
  EXPECT_EQ(i.SpRecovery, 30);
  EXPECT_EQ(i.MaxHpGain, 1);
  EXPECT_EQ(i.MaxSpGain, 2);
  EXPECT_EQ(i.AttackGain, 3);
  EXPECT_EQ(i.DefenceGain, 4);
  EXPECT_EQ(i.SpiritGain, 5);
  EXPECT_EQ(i.AgilityGain, 6);
  EXPECT_EQ(i.UseSkillMessage, 1);
  EXPECT_EQ(i.SkillId, 9);
  EXPECT_EQ(i.SwitchId, 8);
  EXPECT_EQ(i.SwitchOnField, 0);
  // Entries count from 1, so actor 1 reads the first byte of {1, 0, 0} and actor 2 the second.
  EXPECT_EQ(i.UsableByActor(1), 1);
  EXPECT_EQ(i.UsableByActor(2), 0);
  EXPECT_EQ(i.StateFlag(2), 1);
  EXPECT_EQ(i.AttributeFlag(1), 1);
  EXPECT_EQ(i.StateChance, 40);
  EXPECT_EQ(i.StateMode, 1);
  EXPECT_EQ(i.Stored69, 0);
  ASSERT_EQ(i.BattleAnimationData.Count(), 1);
  // The list has one entry, but its ID is 2: the lookup goes by the stored ID and not by position.
  const TWukCBADataItem& cba = i.BattleAnimationData.ItemById(2);
  EXPECT_EQ(cba.DrawAsAnimation, 1);
  EXPECT_EQ(cba.WeaponPicture, 5);
  EXPECT_EQ(cba.Ranged, 1);
  EXPECT_EQ(cba.ProjectilePicture, 2);
  EXPECT_EQ(cba.ProjectileSpeed, 1);
  EXPECT_EQ(cba.WeaponAnimation, 7);
  EXPECT_EQ(i.UsableByClass(1), 0);
  EXPECT_EQ(i.UsableByClass(2), 1);
  EXPECT_EQ(i.ProjectileArc, 1);
  EXPECT_EQ(i.ProjectileTargetMode, 3);
  EXPECT_EQ(i.SaveToBytes(), bytes);
}

TEST(WukItemItem, ActorAndClassSetsAllowWhatTheyDoNotStore) {
  TWukItemItem i(1);
  // Class set entry 1 is for actors without a class, entry n for class n - 1.
  i.LoadFromBytes(Record().Int(61, 2).Raw(62, {0, 1}).Int(72, 4).Raw(73, {1, 0, 1, 0}).End());
  const struct {
    // The same entry number is put to both sets, {0, 1} for actors and {1, 0, 1, 0} for classes.
    // Entry 4 is past the actor set and so allowed, but it is the last class entry, which holds 0
    // and refuses.
    int32_t entry;
    uint8_t actor, klass;
  } cases[] = {
      {1, 0, 1},  // actor 1 refused; no class allowed
      {2, 1, 0},  // class 1 refused
      {4, 1, 0},  // class 3 governed by entry 4
      {5, 1, 1},  // beyond both sets: allowed
      {0, 1, 1},  // no such entry: allowed
      {-3, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(i.UsableByActor(c.entry), c.actor) << "entry " << c.entry;
    EXPECT_EQ(i.UsableByClass(c.entry), c.klass) << "entry " << c.entry;
  }
  // A class set shorter than the entry allows it.
  i.ClassSet.resize(3);
  EXPECT_EQ(i.UsableByClass(4), 1);
}

TEST(WukItemItem, EquipmentSlotsAndKinds) {
  // Slot 0 is the weapon and 1 to 4 are the armour pieces; -1 means the item cannot be equipped.
  // An unknown kind such as 200 is treated like a common item.
  const struct {
    uint8_t kind;
    int32_t slot;
    bool weapon, armor;
  } cases[] = {
      {kItemCommon, -1, false, false},   {kItemWeapon, 0, true, false},   {kItemShield, 1, false, true},
      {kItemArmour, 2, false, true},     {kItemHelmet, 3, false, true},   {kItemAccessory, 4, false, true},
      {kItemMedicine, -1, false, false}, {kItemSwitch, -1, false, false}, {200, -1, false, false},
  };
  TWukItemItem i(1);
  for (const auto& c : cases) {
    i.Kind = c.kind;
    EXPECT_EQ(i.EquipSlot(), c.slot) << "kind " << int(c.kind);
    EXPECT_EQ(i.IsWeapon(), c.weapon) << "kind " << int(c.kind);
    EXPECT_EQ(i.IsArmor(), c.armor) << "kind " << int(c.kind);
  }
  // Two-handed needs both the flag and the weapon kind, so a shield with the flag set does not
  // count.
  i.TwoHanded = 1;
  i.Kind = kItemWeapon;
  EXPECT_TRUE(i.IsTwoHanded());
  i.Kind = kItemShield;
  EXPECT_FALSE(i.IsTwoHanded());
  i.Kind = kItemWeapon;
  i.TwoHanded = 2;  // only exactly 1 is two-handed
  EXPECT_FALSE(i.IsTwoHanded());
}

TEST(WukItemItem, SavingTrimsStateAndAttributeSetsButNotActorOrClassSets) {
  // The tables must be in place during saving, because the state set is cut to the number of
  // states they hold, here two.
  ScopedStateAndAttributeTables tables(2, 10);
  TWukItemItem i(1);
  i.LoadFromBytes(Record()
                      .Int(61, 3)
                      .Raw(62, {1, 0, 0})
                      .Int(63, 4)
                      .Raw(64, {0, 1, 1, 0})
                      .Int(65, 3)
                      .Raw(66, {1, 0, 0})
                      .Int(72, 2)
                      .Raw(73, {1, 0})
                      .End());
  TWukItemItem j(1);
  // Reading the saved bytes into a second item shows what was really written, apart from what the
  // first one still holds in memory.
  j.LoadFromBytes(i.SaveToBytes());
  EXPECT_EQ(j.States, (std::vector<uint8_t>{0, 1}));  // two states in the table
  // The table has ten attributes, so its size cuts nothing here; {1, 0, 0} becomes {1} because
  // zeros at the end are dropped, and the stored count follows.
  EXPECT_EQ(j.Attributes, (std::vector<uint8_t>{1}));
  EXPECT_EQ(j.AttributeCount, 1);
  // A stored 0 in these sets refuses: cutting it would allow.
  EXPECT_EQ(j.ActorSet, (std::vector<uint8_t>{1, 0, 0}));
  // Had the set been cut to {1}, actor 3 would lie beyond it and be allowed.
  EXPECT_EQ(j.UsableByActor(3), 0);
  EXPECT_EQ(j.ClassSet, (std::vector<uint8_t>{1, 0}));
}

TEST(WukItem, MissingItemRaisesTheTableMessage) {
  TWukItem table;
  // Three items get the IDs 1 to 3, so 4 is the first one that misses.
  table.SetCount(3);
  try {
    table.ItemById(4);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的物品。");
  }
}
