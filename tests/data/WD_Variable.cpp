/*
 * Round-trips a two-entry list of variable names, one entry having no name chunk, and checks the
 * exact error text raised for an id outside the table.
 */
#include "data/WD_Variable.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Record;

TEST(WukVariable, NamesRoundTripAndAMissRaisesTheTableMessage) {
  const auto bytes = recbytes::List({{1, Record().Str(1, "gold").End()}, {2, Record().End()}});
  TWukVariable table;
  table.LoadFromBytes(bytes);
  EXPECT_EQ(table.ItemById(1).Name, "gold");
  EXPECT_EQ(table.SaveToBytes(), bytes);
  try {
    table.ItemById(3);
    ADD_FAILURE() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的变数。");
  }
}
