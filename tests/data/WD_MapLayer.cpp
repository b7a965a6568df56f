/*
 * Covers the arithmetic between tile ids and chip indexes, and the cell access of a map layer. The
 * layer tests fill a grid with values that identify their cell, then change the size or the wrap
 * flags and read back. Coordinates outside the grid get the closest look, since reading and
 * writing treat them differently.
 */
#include "data/WD_MapLayer.h"

#include <gtest/gtest.h>

TEST(TileIds, ChipIndexAtEveryRangeEdge) {
  struct Case {
    int32_t id, chip;
  };
  // Below 3000 a chip spans 1000 ids, from 3000 it spans 50, and from 5000 just one. So 3149 is 3
  // + 149 / 50 = 5, 4599 is 6 + 599 / 50 = 17, and 5143 is 18 + 143 = 161. Negative ids give -1.
  const Case cases[] = {{-5, -1},  {-1, -1},   {0, 0},     {999, 0},   {1000, 1},   {2999, 2},
                        {3000, 3}, {3049, 3},  {3050, 4},  {3149, 5},  {4000, 6},   {4049, 6},
                        {4050, 7}, {4550, 17}, {4599, 17}, {5000, 18}, {5143, 161}, {10000, 5018}};
  for (const Case& c : cases) EXPECT_EQ(TileToChipIndex(c.id), c.chip) << c.id;
}

TEST(TileIds, TileOfEveryChipRoundTrips) {
  // The way back gives the first id of a chip's range: chip 5 becomes 3100, although 3149 also
  // maps to 5.
  const int32_t tiles[][2] = {{0, 0},    {2, 2000},  {3, 3000},  {5, 3100},
                              {6, 4000}, {17, 4550}, {18, 5000}, {161, 5143}};
  for (const auto& t : tiles) EXPECT_EQ(ChipIndexToTile(t[0]), t[1]) << t[0];
  for (int32_t chip = 0; chip <= 161; ++chip) EXPECT_EQ(TileToChipIndex(ChipIndexToTile(chip)), chip) << chip;
}

TEST(MapLayer, ResetGivesTwentyByFifteenOfTheFillTile) {
  TWukMapLayer upper(10000, nullptr);
  EXPECT_EQ(upper.Width(), 20);
  EXPECT_EQ(upper.Height(), 15);
  EXPECT_EQ(upper.GetTile(19, 14), 10000);
  EXPECT_EQ(upper.GetTile(20, 0), -1);
}

TEST(MapLayer, GetTileWrapsOnlyOnWrappingAxes) {
  TWukMapLayer layer(0, nullptr);
  layer.Resize(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) layer.SetTile(x, y, 100 * y + x);
  struct Case {
    bool wrapH, wrapV;
    int32_t x, y, want;
  };
  // A cell holds 100 * y + x, so the result names the cell that was read: x = -16 on a width of 5
  // wraps to 4, giving 104 in row 1.
  const Case cases[] = {
      {false, false, -1, 0, -1},  {true, false, -1, 0, 4},   {true, false, 5, 0, 0},
      {true, false, -16, 1, 104}, {true, false, 0, -1, -1},  {false, true, 2, -1, 302},
      {false, true, 2, 9, 102},   {false, true, 5, 1, -1},   {true, true, -1, -1, 304},
      {true, true, 10, 8, 0},     {false, false, 4, 3, 304},
  };
  for (const Case& c : cases) {
    layer.SetWraps(c.wrapH, c.wrapV);
    EXPECT_EQ(layer.GetTile(c.x, c.y), c.want) << c.wrapH << c.wrapV << " " << c.x << "," << c.y;
  }
}

TEST(MapLayer, SetTileOutsideChangesNothingAlsoWhenWrapping) {
  TWukMapLayer layer(0, nullptr);
  // With both flags on, reading (-1, 0) would wrap; writing there must still be ignored.
  layer.SetWraps(true, true);
  layer.SetTile(-1, 0, 7);
  layer.SetTile(20, 0, 7);
  layer.SetTile(0, 15, 7);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(layer.GetTile(x, y), 0);
}

TEST(MapLayer, ResizeKeepsTheOverlapAndFillsTheRest) {
  TWukMapLayer layer(10000, nullptr);
  // The modulo applies to 20 * y alone, so the pattern repeats every five rows.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) layer.SetTile(x, y, 10000 + x + 20 * y % 100);
  layer.Resize(10, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(layer.GetTile(x, y), y < 15 ? 10000 + x + 20 * y % 100 : 10000) << x << "," << y;
}

TEST(MapLayer, EmptySizeHasNoCellsAndNeverLoops) {
  // Wrapping is on, so a careless modulo or loop over a width of 0 would crash or hang here. The
  // final resize shows that the layer is usable again.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 15}, std::pair{-3, 5}, std::pair{5, -1}}) {
    TWukMapLayer layer(0, nullptr);
    layer.SetWraps(true, true);
    layer.Resize(w, h);
    EXPECT_EQ(layer.GetTile(0, 0), -1);
    EXPECT_EQ(layer.GetTile(-7, 3), -1);
    layer.SetTile(0, 0, 1);
    layer.PlaceAutoTileAndRefresh(0, 0);
    layer.Fill();
    layer.Resize(2, 2);
    EXPECT_EQ(layer.GetTile(1, 1), 0);
  }
}
