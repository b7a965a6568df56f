/*
 * Round-trips a table of switch names, non-ASCII text included, and checks the error for an absent
 * ID.
 */
#include "data/WD_Switch.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Record;

TEST(WukSwitch, NamesRoundTripAndAMissRaisesTheTableMessage) {
  const auto bytes = recbytes::List({{1, Record().Str(1, "门开了").End()}, {3, Record().End()}});
  TWukSwitch table;
  table.LoadFromBytes(bytes);
  EXPECT_EQ(table.ItemById(1).Name, "门开了");
  EXPECT_EQ(table.ItemById(3).Name, "");
  EXPECT_EQ(table.SaveToBytes(), bytes);
  try {
    // The stored IDs 1 and 3 leave a gap, and 2 must not find a neighbour.
    table.ItemById(2);
    ADD_FAILURE() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的开关。");
  }
}
