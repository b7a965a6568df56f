/*
 * Checks the common event record: its defaults, its byte form, the script nested in it and the
 * error for a lookup that misses. A record is built by hand, loaded through the table, compared
 * field by field and saved again; the result must equal the input, so reading and writing check
 * each other.
 */
#include "data/WD_CmnEvent.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

TEST(WukCommonEvent, NewEventDefaults) {
  TWukCommonEventItem e(1);
  EXPECT_EQ(e.Trigger, 5);
  EXPECT_EQ(e.NeedsSwitch, 0);
  EXPECT_EQ(e.SwitchId, 1);
  EXPECT_EQ(e.ScriptSize, 4);
  ASSERT_EQ(e.Script.Count(), 1);
  EXPECT_EQ(e.Script.LineAt(0).Code, 0);
  // The trigger byte and the script block are always written; the size 4 is
  // the default and omitted.
  EXPECT_EQ(e.SaveToBytes(), Record().Byte(11, 5).Raw(22, {0, 0, 0, 0}).End());
}

TEST(WukCommonEvent, HandBuiltEventDecodesAndRoundTrips) {
  // Line 10110 "Hi" with one argument, then the end line.
  const Bytes script = recbytes::Cat({recbytes::VarInt(10110), {0, 2, 'H', 'i', 1, 7}, {0, 0, 0, 0}});
  // The script takes 2 bytes for the code, 6 for indent, text and argument and 4 for the end line,
  // so chunk 21 holds 12. A size of 4 would be left out on saving and break the comparison below.
  const Bytes bytes = Record()
                          .Str(1, "Intro")
                          .Byte(11, 3)
                          .Byte(12, 1)
                          .Int(13, 42)
                          .Int(21, static_cast<int32_t>(script.size()))
                          .Raw(22, script)
                          .End();
  TWukCommonEvent table;
  table.LoadFromBytes(recbytes::List({{1, bytes}}));
  const TWukCommonEventItem& e = table.ItemById(1);
  EXPECT_EQ(e.Name, "Intro");
  EXPECT_EQ(e.Trigger, 3);
  EXPECT_EQ(e.NeedsSwitch, 1);
  EXPECT_EQ(e.SwitchId, 42);
  ASSERT_EQ(e.Script.Count(), 2);
  EXPECT_EQ(e.Script.LineAt(0).Code, 10110);
  EXPECT_EQ(e.Script.LineAt(0).Text, "Hi");
  EXPECT_EQ(e.Script.LineAt(0).Arg(0), 7);
  EXPECT_EQ(table.SaveToBytes(), recbytes::List({{1, bytes}}));
}

TEST(WukCommonEvent, AMissRaisesTheTableMessage) {
  TWukCommonEvent table;
  // The table holds only ID 1 at index 0, so ID 2 and index 1 are each one past the end.
  table.SetCount(1);
  for (auto lookup :
       {+[](TWukCommonEvent& t) { t.ItemById(2); }, +[](TWukCommonEvent& t) { t.ItemByIndex(1); }}) {
    try {
      lookup(table);
      ADD_FAILURE() << "no error";
    } catch (const EGameError& e) {
      EXPECT_STREQ(e.what(), "指定了无效的命令事件。");
    }
  }
}
