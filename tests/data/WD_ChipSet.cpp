/*
 * Checks how a tile number becomes a chip index and how that index reads the terrain and
 * passability tables. The tile lookups chain the two steps, so a tile that maps outside a table
 * gives 0 instead of an error. The record tests cover which tables are written, how they are
 * stored and what happens to a chunk of the wrong length.
 */
#include "data/WD_ChipSet.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/data/RecordBytes.h"

using recbytes::Bytes;
using recbytes::Record;

TEST(WukChipSet, ChipIndexOfTile) {
  // Autotiles take one chip per 50 tiles from chip 6, so 4599 gives 6 + 599 / 50 = 17. Lower tiles
  // count singly from 18, so 5143 gives 18 + 143 = 161. Division drops the fraction towards zero,
  // which is why -5 gives 0 but -1000 gives -1. Upper tiles stop at 143.
  struct Case {
    int32_t tile;
    int32_t chip;
  } cases[] = {
      {0, 0},     {999, 0},     {1000, 1},    {2999, 2},  {-5, 0}, {-1000, -1},  // water
      {3000, 3},  {3050, 4},    {3149, 5},    {3150, 6},                         // animated
      {4000, 6},  {4049, 6},    {4599, 17},   {4999, 25},                        // autotiles
      {5000, 18}, {5143, 161},  {9999, 5017},                                    // lower tiles
      {10000, 0}, {10143, 143}, {10150, 143},                                    // upper tiles
  };
  for (const Case& c : cases) EXPECT_EQ(TWukChipSetItem::ChipIndexOfTile(c.tile), c.chip) << c.tile;
}

TEST(WukChipSet, DefaultsAndLookupsOutsideTheTables) {
  TWukChipSetItem t(1);
  EXPECT_EQ(t.TerrainAt(0), 1);
  EXPECT_EQ(t.TerrainAt(161), 1);
  EXPECT_EQ(t.LowerAt(161), 15);
  EXPECT_EQ(t.UpperAt(0), 31);
  EXPECT_EQ(t.UpperAt(143), 15);
  EXPECT_EQ(t.WaterAnimationOrder, 0);
  EXPECT_EQ(t.WaterAnimationSpeed, 0);
  // Terrain and lower passability hold 162 entries, 0 to 161; the upper table below holds 144.
  for (int32_t chip : {-1, 162}) {
    EXPECT_EQ(t.TerrainAt(chip), 0);
    EXPECT_EQ(t.LowerAt(chip), 0);
  }
  EXPECT_EQ(t.UpperAt(144), 0);
  EXPECT_EQ(t.UpperAt(-1), 0);
  EXPECT_EQ(t.TerrainOfTile(9999), 0);  // chip 5017
  EXPECT_EQ(t.LowerPassabilityOfTile(-1000), 0);
  EXPECT_EQ(t.UpperPassabilityOfTile(10000), 31);
  EXPECT_EQ(t.SaveToBytes(), Bytes{0});  // tables at their defaults are not written
}

TEST(WukChipSet, TablesAreWrittenOnlyWhenTheyDiffer) {
  TWukChipSetItem t(1);
  t.UpperPassability[0] = 0;  // entry 0 is not compared
  EXPECT_EQ(t.SaveToBytes(), Bytes{0});
  t.UpperPassability[0] = 31;
  t.UpperPassability[143] = 0x40;
  EXPECT_EQ(recbytes::ChunkIds(t.SaveToBytes()), std::vector<int32_t>{5});
  // Entry 0 does count in the lower table, unlike the upper one, so this change alone brings in
  // chunk 4.
  t.LowerPassability[0] = 0;
  t.Terrain[161] = 2;
  EXPECT_EQ(recbytes::ChunkIds(t.SaveToBytes()), (std::vector<int32_t>{3, 4, 5}));
}

TEST(WukChipSet, HandBuiltRecordDecodesAndRoundTrips) {
  // Terrain takes two bytes per chip, low byte first and signed: 162 * 2 = 324. The bytes 0x2C,
  // 0x01 read as 0x012C, which is 300.
  Bytes terrain(324, 0);
  for (int32_t i = 0; i < 162; ++i) terrain[2 * i] = 1;
  terrain[0] = 0xFE, terrain[1] = 0xFF;                  // chip 0: -2
  terrain[2 * 161] = 0x2C, terrain[2 * 161 + 1] = 0x01;  // chip 161: 300
  Bytes lower(162, 15);
  // Chips 0 to 2 are the water chips, so tile 2500 (chip 2) reads 0 and tile 3000 (chip 3) reads
  // 15.
  lower[0] = lower[1] = lower[2] = 0;
  Bytes upper(144, 15);  // equal to the defaults from entry 1 on: still read
  upper[0] = 0x10;
  const Bytes bytes = Record()
                          .Str(1, "World")
                          .Str(2, "world")
                          .Raw(3, terrain)
                          .Raw(4, lower)
                          .Raw(5, upper)
                          .Int(11, 1)
                          .Int(12, 2)
                          .End();
  TWukChipSet table;
  table.LoadFromBytes(recbytes::List({{1, bytes}}));
  const TWukChipSetItem& t = table.ItemById(1);
  EXPECT_EQ(t.Name, "World");
  EXPECT_EQ(t.SheetName, "world");
  EXPECT_EQ(t.TerrainOfTile(500), -2);
  EXPECT_EQ(t.TerrainOfTile(5143), 300);
  EXPECT_EQ(t.TerrainOfTile(5000), 1);
  EXPECT_EQ(t.LowerPassabilityOfTile(2500), 0);
  EXPECT_EQ(t.LowerPassabilityOfTile(3000), 15);
  EXPECT_EQ(t.UpperAt(0), 0x10);
  EXPECT_EQ(t.WaterAnimationOrder, 1);
  EXPECT_EQ(t.WaterAnimationSpeed, 2);
  // Chunk 5 now equals the defaults from entry 1 on, so the writer leaves it out.
  const Bytes expected =
      Record().Str(1, "World").Str(2, "world").Raw(3, terrain).Raw(4, lower).Int(11, 1).Int(12, 2).End();
  EXPECT_EQ(table.SaveToBytes(), recbytes::List({{1, expected}}));
}

TEST(WukChipSet, TableChunksOfTheWrongLengthAreSkipped) {
  TWukChipSetItem t(1);
  // One byte short of 162 and two bytes over 324: a table is taken whole or not at all, so both
  // keep their defaults.
  t.LoadFromBytes(Record().Raw(4, Bytes(161, 0)).Raw(3, Bytes(326, 0)).Int(11, 1).End());
  EXPECT_EQ(t.LowerAt(0), 15);
  EXPECT_EQ(t.TerrainAt(0), 1);
  EXPECT_EQ(t.WaterAnimationOrder, 1);  // the next chunk is still read
}

TEST(WukChipSet, AMissRaisesTheTableMessage) {
  TWukChipSet table;
  table.SetCount(1);
  try {
    table.ItemById(2);
    ADD_FAILURE() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的元件。");
  }
}
