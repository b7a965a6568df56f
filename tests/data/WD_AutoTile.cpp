#include "data/WD_AutoTile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/WD_MapLayer.h"

namespace {

// The pattern table as the tile-set artist reads it, one quarter name per
// word, transcribed apart from the code's table.
const char* const kPatterns[47] = {
    "C C C C",     "I C C C",     "C I C C",     "I I C C",     "C C C I",     "I C C I",     "C I C I",
    "I I C I",     "C C I C",     "I C I C",     "C I I C",     "I I I C",     "C C I I",     "I C I I",
    "C I I I",     "I I I I",     "L L L L",     "L I L L",     "L L L I",     "L I L I",     "T T T T",
    "T T T I",     "T T I T",     "T T I I",     "R R R R",     "R R I R",     "I R R R",     "I R I R",
    "B B B B",     "I B B B",     "B I B B",     "I I B B",     "L R L R",     "T T B B",     "TL TL TL TL",
    "TL TL TL I",  "TR TR TR TR", "TR TR I TR",  "BR BR BR BR", "I BR BR BR",  "BL BL BL BL", "BL I BL BL",
    "TL TR TL TR", "TL TL BL BL", "BL BR BL BR", "TR TR BR BR", "TL TR BL BR",
};

// What a quarter visibly shows: the letters of the part's borders that lie on
// the quarter's own sides ("" for the centre), or "I".
std::string Shown(const std::string& part, int q) {
  if (part == "I") return "I";
  std::string out;
  const char vertical = q < 2 ? 'T' : 'B', horizontal = q % 2 == 0 ? 'L' : 'R';
  if (part.find(vertical) != std::string::npos) out += vertical;
  if (part.find(horizontal) != std::string::npos) out += horizontal;
  return out;
}

// What the neighbours ask each quarter to show.
std::string Asked(int mask, int q) {
  auto diff = [&](int dx, int dy) {
    const int bit[3][3] = {{1, 32, 2}, {16, 0, 64}, {8, 128, 4}};
    return (mask & bit[dy + 1][dx + 1]) != 0;
  };
  const int dx = q % 2 == 0 ? -1 : 1, dy = q < 2 ? -1 : 1;
  std::string out;
  if (diff(0, dy)) out += dy < 0 ? 'T' : 'B';
  if (diff(dx, 0)) out += dx < 0 ? 'L' : 'R';
  if (out.empty() && diff(dx, dy)) out = "I";
  return out;
}

std::vector<std::string> Parts(int pattern) {
  std::istringstream in(kPatterns[pattern]);
  std::vector<std::string> parts(4);
  for (auto& p : parts) in >> p;
  return parts;
}

}  // namespace

TEST(AutoTileTables, EveryMaskGivesTheOnePatternThatShowsIt) {
  for (int mask = 0; mask < 256; ++mask) {
    std::vector<int> matches;
    for (int p = 0; p < 47; ++p) {
      const auto parts = Parts(p);
      bool ok = true;
      for (int q = 0; q < 4; ++q) ok = ok && Shown(parts[q], q) == Asked(mask, q);
      if (ok) matches.push_back(p);
    }
    ASSERT_EQ(matches.size(), 1u) << mask;
    EXPECT_EQ(MaskToPattern(static_cast<uint8_t>(mask)), matches[0]) << mask;
  }
}

TEST(AutoTileTables, CodeTableAgreesWithTheTranscription) {
  const char* names[] = {"C", "L", "R", "T", "B", "TL", "TR", "BL", "BR", "I", "S"};
  for (int p = 0; p < 47; ++p) {
    const auto parts = Parts(p);
    for (int q = 0; q < 4; ++q) EXPECT_EQ(names[kPatternQuarters[p][q]], parts[q]) << p << " q" << q;
  }
  for (int p : {47, 48})
    for (int q = 0; q < 4; ++q) EXPECT_EQ(kPatternQuarters[p][q], qpC);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(kPatternQuarters[49][q], qpS);
}

TEST(AutoTileTables, MaskOfAPattern) {
  const int cases[][2] = {{16, 25}, {20, 35},  {24, 70}, {28, 140}, {32, 95}, {33, 175},
                          {34, 59}, {46, 255}, {47, 0},  {48, 0},   {49, 0}};
  for (int p = 0; p < 16; ++p) EXPECT_EQ(PatternToMask(p), p);
  for (const auto& c : cases) EXPECT_EQ(PatternToMask(c[0]), c[1]) << c[0];
  for (int p = 0; p < 47; ++p) EXPECT_EQ(MaskToPattern(PatternToMask(p)), p) << p;
  const int telling[][2] = {{0, 0}, {1, 1}, {16, 16}, {32, 20}, {33, 20}, {48, 34}, {255, 46}, {112, 42}};
  for (const auto& t : telling) EXPECT_EQ(MaskToPattern(static_cast<uint8_t>(t[0])), t[1]) << t[0];
}

namespace {

struct OneWayLink : TWukBlockLinks {
  int32_t LinkedBlock(int32_t block) const override { return block == 7 ? 6 : -1; }
};

TWukMapLayer Layer(int w, int h, int fill) {
  TWukMapLayer layer(0, nullptr);
  layer.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) layer.SetTile(x, y, fill);
  return layer;
}

}  // namespace

TEST(AutoTiler, PlacementCases) {
  {  // An autotile in water: water and autotiles differ on every side.
    auto layer = Layer(3, 3, 0);
    layer.PlaceAutoTile(1, 1, 4000, 255, true);
    EXPECT_EQ(layer.GetTile(1, 1), 4046);
  }
  {  // Deep water left and above counts as the same terrain and fills that corner.
    auto layer = Layer(3, 3, 0);
    layer.SetTile(0, 1, 2000);
    layer.SetTile(1, 0, 2000);
    layer.PlaceAutoTile(1, 1, 0, 255, true);
    EXPECT_EQ(layer.GetTile(1, 1), 50);
  }
  {  // Deep water in shallow water, and the outside counts as shallow.
    auto layer = Layer(3, 3, 0);
    layer.PlaceAutoTile(1, 1, 2000, 255, true);
    EXPECT_EQ(layer.GetTile(1, 1), 2750);
    layer.PlaceAutoTile(0, 0, 2000, 255, true);
    EXPECT_EQ(layer.GetTile(0, 0), 2000 + 7 * 50);  // deep water below-right: no deep piece there
    auto fresh = Layer(3, 3, 0);
    fresh.PlaceAutoTile(0, 0, 2000, 255, true);
    EXPECT_EQ(fresh.GetTile(0, 0), 2750);
  }
  {  // Pattern 49 is placed as its pattern-0 form with the computed pattern.
    auto layer = Layer(3, 3, 4000);
    layer.PlaceAutoTile(1, 1, 1049, 255, true);
    EXPECT_EQ(layer.GetTile(1, 1), 1046);
  }
  {  // Only the bits of the update mask are recomputed.
    auto layer = Layer(3, 3, 4000);
    layer.PlaceAutoTile(1, 1, 4046, 0, true);
    EXPECT_EQ(layer.GetTile(1, 1), 4046);
    layer.PlaceAutoTile(1, 1, 4046, 255, true);
    EXPECT_EQ(layer.GetTile(1, 1), 4000);
    layer.PlaceAutoTile(1, 1, 4046, kNbLeft | kNbAboveLeft | kNbBelowLeft, true);
    EXPECT_EQ(layer.GetTile(1, 1), 4000 + MaskToPattern(255 & ~(kNbLeft | kNbAboveLeft | kNbBelowLeft)));
  }
  {  // Lower tiles are placed as they are; place = false and outside cells do nothing.
    auto layer = Layer(3, 3, 0);
    layer.PlaceAutoTile(1, 1, 5005, 255, true);
    EXPECT_EQ(layer.GetTile(1, 1), 5005);
    layer.PlaceAutoTile(0, 0, 4000, 255, false);
    layer.PlaceAutoTile(3, 0, 4000, 255, true);
    EXPECT_EQ(layer.GetTile(0, 0), 0);
  }
}

TEST(AutoTiler, OutsideTheLayerIsTheSameTerrainUnlessItWraps) {
  auto layer = Layer(3, 3, 4000);
  for (int y = 0; y < 3; ++y) layer.SetTile(2, y, 0);
  layer.PlaceAutoTile(0, 1, 4000, 255, true);
  EXPECT_EQ(layer.GetTile(0, 1), 4000);  // the water to its right is two cells away
  layer.SetWraps(true, false);
  layer.PlaceAutoTile(0, 1, 4000, 255, true);
  EXPECT_EQ(layer.GetTile(0, 1), 4016);  // now the water is its left neighbour
}

TEST(AutoTiler, LinksJoinOneWayOnly) {
  OneWayLink links;
  auto layer = Layer(2, 1, 0);
  layer.SetLinks(&links);
  layer.SetTile(1, 0, 4050);  // block 7, whose marker names block 6
  layer.PlaceAutoTile(0, 0, 4000, 255, true);
  EXPECT_EQ(layer.GetTile(0, 0), 4000);
  layer.PlaceAutoTile(1, 0, 4050, 255, true);
  EXPECT_EQ(layer.GetTile(1, 0), 4050 + MaskToPattern(kNbLeft));
}

TEST(AutoTiler, RefreshRepatternsNeighboursAcrossTheWrap) {
  for (bool wraps : {false, true}) {
    auto layer = Layer(4, 3, 0);
    layer.SetWraps(wraps, false);
    layer.SetAutoTileTerrain(4000);
    layer.PlaceAutoTileAndRefresh(0, 1);
    EXPECT_EQ(layer.GetTile(0, 1),
              wraps ? 4046 : 4000 + MaskToPattern(kNbAbove | kNbRight | kNbBelow | 2 | 4));
    EXPECT_EQ(layer.GetTile(1, 1), 16);  // shore on its left
    EXPECT_EQ(layer.GetTile(3, 1), wraps ? 24 : 0);
    EXPECT_EQ(layer.GetTile(0, 0), 28);  // shore below
    EXPECT_EQ(layer.GetTile(1, 0), 8);   // inner corner below-left
  }
}
