/*
 * Checks an attribute's five damage rates, its record bytes and the error for a missing ID.
 */
#include "data/WD_Attrib.h"

#include <gtest/gtest.h>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

TEST(WukAttribItem, DefaultsChunksAndRatesByRank) {
  TWukAttribItem a(1);
  // Ranks outside 0 to 4 give 0. Rank 4 also defaults to 0, so the -5 loaded below is what tells
  // it from rank 5.
  const struct {
    int32_t rank, rate;
  } defaults[] = {{-1, 0}, {0, 300}, {1, 200}, {2, 100}, {3, 50}, {4, 0}, {5, 0}};
  for (const auto& c : defaults) EXPECT_EQ(a.RateOfRank(c.rank), c.rate) << "rank " << c.rank;
  EXPECT_EQ(a.Kind, 0);
  // Kind, chunk 2, is written even at its default of 0.
  EXPECT_EQ(recbytes::ChunkIds(a.SaveToBytes()), (std::vector<int32_t>{2}));

  const Bytes bytes =
      Record().Str(1, "Fire").Raw(2, {1}).Int(11, 1).Int(12, 2).Int(13, 3).Int(14, 4).Int(15, -5).End();
  a.LoadFromBytes(bytes);
  EXPECT_EQ(a.Name, "Fire");
  EXPECT_EQ(a.Kind, 1);
  for (int32_t rank = 0; rank < 4; ++rank) EXPECT_EQ(a.RateOfRank(rank), rank + 1);
  EXPECT_EQ(a.RateOfRank(4), -5);
  EXPECT_EQ(a.RateOfRank(5), 0);
  EXPECT_EQ(a.SaveToBytes(), bytes);
}

TEST(WukAttrib, MissingAttributeRaisesTheTableMessage) {
  TWukAttrib table;
  table.SetCount(1);
  try {
    table.ItemById(2);
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的属性。");
  }
}
