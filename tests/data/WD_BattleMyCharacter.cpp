/*
 * Checks the sets of battler poses and weapons that each TWukAnimation2Item owns. A new set is
 * compared with its built-in defaults, then a hand-built record is loaded through the outer table
 * and saved again to the same bytes. Poses, weapons and the table itself are separate lists, and
 * the last test shows which message each raises on a miss.
 */
#include "data/WD_BattleMyCharacter.h"

#include <gtest/gtest.h>

#include "platform/codepage/code_page.h"
#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

TEST(WukAnimation2, NewSetHas32PosesOfWhichTwelveAreNamedAnd32Weapons) {
  TWukAnimation2Item set(1);
  EXPECT_EQ(set.PoseSpeed, 20);
  ASSERT_EQ(set.Poses.Count(), 32);
  ASSERT_EQ(set.Weapons.Count(), 32);
  // Data text is code-page bytes (936 here), never UTF-8.
  ASSERT_EQ(platform::CodePage(), 936);
  // The names are spelled as escaped bytes so that they stay in code page 936 whatever encoding
  // the source is compiled in. The assertion above stops the test early under another code page,
  // where comparing them would mean nothing.
  const char* names[12] = {"\xBB\xF9\xB1\xBE\xB6\xAF\xD7\xF7(\xB4\xFD\xC3\xFC)",
                           "\xD3\xD2\xCA\xD6\xB9\xA5\xBB\xF7",
                           "\xD7\xF3\xCA\xD6\xB9\xA5\xBB\xF7",
                           "\xCC\xD8\xCA\xE2\xBC\xBC\xC4\xDC",
                           "\xCB\xC0\xCD\xF6",
                           "\xCB\xF0\xBA\xA6",
                           "\xD2\xEC\xB3\xA3\xD7\xB4\xCC\xAC",
                           "\xB7\xC0\xD3\xF9",
                           "\xB2\xBD\xD0\xD0(\xD7\xF3)",
                           "\xB2\xBD\xD0\xD0(\xD3\xD2\xB1\xDF)",
                           "\xCA\xA4\xC0\xFB",
                           "\xB5\xC0\xBE\xDF"};
  for (int32_t i = 0; i < 32; ++i) {
    const TWukBattleMyCharacterItem& pose = set.Poses.ItemByIndex(i);
    EXPECT_EQ(pose.ID, i + 1);
    // Poses at index 12 to 31, IDs 13 to 32, exist but have an empty name.
    EXPECT_EQ(pose.Name, i < 12 ? names[i] : "") << i;
    EXPECT_EQ(pose.Kind, 0);
    EXPECT_EQ(pose.AnimationId, 1);
    EXPECT_EQ(set.Weapons.ItemByIndex(i).ID, i + 1);
  }
}

TEST(WukAnimation2, HandBuiltRecordDecodesAndRoundTrips) {
  const Bytes pose = Record().Str(1, "wave").Str(2, "hero_b").Int(3, 2).Int(4, 1).Int(5, 9).End();
  const Bytes weapon = Record().Str(1, "sword").Str(2, "blades").Int(3, 4).End();
  // The pose list stores ID 3 alone, to tell an item's ID from its position after loading.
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
  // The stored list replaces the 32 default poses, so one remains, at index 0 but with ID 3.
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
  // Index 11 is the last of the named poses.
  EXPECT_EQ(back.Poses.ItemByIndex(11).Name, "\xB5\xC0\xBE\xDF");
  EXPECT_EQ(back.SaveToBytes(), fresh.SaveToBytes());
}

TEST(WukAnimation2, LookupMissesRaiseEachTablesMessage) {
  TWukAnimation2 table;
  table.SetCount(1);
  TWukAnimation2Item& set = table.ItemById(1);
  // Copies the text into a string, because what() points into an exception that is gone once the
  // handler ends. Both returns must be std::string for the lambda's return type to be deduced.
  auto message = [](auto lookup) {
    try {
      lookup();
    } catch (const EGameError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Valid indexes run from 0 to 31, so 32 is the first to miss in both lists.
  EXPECT_EQ(message([&] { set.Poses.ItemByIndex(32); }), "指定了无效的 battle my char。");
  EXPECT_EQ(message([&] { set.Weapons.ItemByIndex(32); }), "指定了无效的 CBAWeapon。");
  EXPECT_EQ(message([&] { table.ItemById(2); }), "指定了无效的战斗动画。");
  EXPECT_EQ(message([&] { table.ItemByIndex(1); }), "指定了无效的战斗动画。");
}
