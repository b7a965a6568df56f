#include "data/WD_BattleMyCharacter.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

TEST(WukAnimation2, NewSetHas32PosesOfWhichTwelveAreNamedAnd32Weapons) {
  TWukAnimation2Item set(1);
  EXPECT_EQ(set.PoseSpeed, 20);
  ASSERT_EQ(set.Poses.Count(), 32);
  ASSERT_EQ(set.Weapons.Count(), 32);
  const char* names[12] = {"基本动作(待命)", "右手攻击", "左手攻击", "特殊技能",   "死亡", "损害",
                           "异常状态",       "防御",     "步行(左)", "步行(右边)", "胜利", "道具"};
  for (int32_t i = 0; i < 32; ++i) {
    const TWukBattleMyCharacterItem& pose = set.Poses.ItemByIndex(i);
    EXPECT_EQ(pose.ID, i + 1);
    EXPECT_EQ(pose.Name, i < 12 ? names[i] : "") << i;
    EXPECT_EQ(pose.Kind, 0);
    EXPECT_EQ(pose.AnimationId, 1);
    EXPECT_EQ(set.Weapons.ItemByIndex(i).ID, i + 1);
  }
}

TEST(WukAnimation2, HandBuiltRecordDecodesAndRoundTrips) {
  const Bytes pose = Record().Str(1, "wave").Str(2, "hero_b").Int(3, 2).Int(4, 1).Int(5, 9).End();
  const Bytes weapon = Record().Str(1, "sword").Str(2, "blades").Int(3, 4).End();
  const Bytes bytes = Record()
                          .Str(1, "Hero")
                          .Int(2, 8)
                          .Raw(10, recbytes::List({{3, pose}}))
                          .Raw(11, recbytes::List({{1, weapon}}))
                          .End();
  TWukAnimation2 table;
  table.LoadFromBytes(recbytes::List({{1, bytes}}));
  const TWukAnimation2Item& set = table.ItemById(1);
  EXPECT_EQ(set.Name, "Hero");
  EXPECT_EQ(set.PoseSpeed, 8);
  ASSERT_EQ(set.Poses.Count(), 1);
  const TWukBattleMyCharacterItem& p = set.Poses.ItemByIndex(0);
  EXPECT_EQ(p.ID, 3);
  EXPECT_EQ(p.Name, "wave");
  EXPECT_EQ(p.SheetName, "hero_b");
  EXPECT_EQ(p.SheetIndex, 2);
  EXPECT_EQ(p.Kind, 1);
  EXPECT_EQ(p.AnimationId, 9);
  const TWukCBAWeaponItem& w = set.Weapons.ItemByIndex(0);
  EXPECT_EQ(w.Name, "sword");
  EXPECT_EQ(w.SheetName, "blades");
  EXPECT_EQ(w.SheetIndex, 4);
  EXPECT_EQ(table.SaveToBytes(), recbytes::List({{1, bytes}}));

  // A default set round-trips too (the named poses are written).
  TWukAnimation2Item fresh(2), back(2);
  back.LoadFromBytes(fresh.SaveToBytes());
  EXPECT_EQ(back.Poses.ItemByIndex(11).Name, "道具");
  EXPECT_EQ(back.SaveToBytes(), fresh.SaveToBytes());
}

TEST(WukAnimation2, LookupMissesRaiseEachTablesMessage) {
  TWukAnimation2 table;
  table.SetCount(1);
  TWukAnimation2Item& set = table.ItemById(1);
  auto message = [](auto lookup) {
    try {
      lookup();
    } catch (const EGameError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { set.Poses.ItemByIndex(32); }), "指定了无效的 battle my char。");
  EXPECT_EQ(message([&] { set.Weapons.ItemByIndex(32); }), "指定了无效的 CBAWeapon。");
  EXPECT_EQ(message([&] { table.ItemById(2); }), "指定了无效的战斗动画。");
  EXPECT_EQ(message([&] { table.ItemByIndex(1); }), "指定了无效的战斗动画。");
}
