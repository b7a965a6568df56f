/*
 * Runs the dungeon generator on small map layers and checks the tiles and the random draws it
 * leaves behind. Settings gives each tile role its own id, and Generate seeds the shared random
 * generator and fills a lower layer, so a test can tell floor from wall by the id alone. Where the
 * number of draws matters, a test reads the seed after generation, seeds again, makes the expected
 * number of draws and compares the two seeds. Upper layers are built by hand, because Generate
 * only makes lower ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "data/WD_MapLayer.h"
#include "media/GameRandom.h"

namespace {

// Base terrain and walls are autotile blocks, floors are lower tiles, so a
// cell's chip tells what the generator put there whatever pattern it got.
constexpr uint16_t kBase = 4000, kWall = 4050, kUpperWall = 4100, kFloor = 5000, kFloorA = 5001,
                   kFloorB = 5002;

TWukDungeonSettings Settings(int kind) {
  TWukDungeonSettings s;
  s.layoutKind = kind;
  // The order is fixed by slot: base, wall, upper wall and three floors in slots 0 to 5, then
  // twelve decoration tiles. Tests that overwrite tiles[0] or tiles[3] rely on these positions.
  const uint16_t tiles[18] = {kBase, kWall, kUpperWall, kFloor, kFloorA, kFloorB, 10001, 10002, 10003,
                              10004, 10005, 10006,      10007,  10008,   10009,   10010, 10011, 10012};
  for (int i = 0; i < 18; ++i) s.tiles[i] = tiles[i];
  return s;
}

bool IsFloor(const TWukMapLayer& l, int x, int y) {
  const int t = l.GetTile(x, y);
  return t >= 5000 && t <= 5002;
}

TWukMapLayer Generate(int w, int h, const TWukDungeonSettings& s, uint32_t seed, int px = -1, int py = -1) {
  TWukMapLayer lower(0, nullptr);
  lower.Resize(w, h);
  // Seeding comes directly before generation, so the layer depends on the arguments alone and not
  // on draws made by an earlier test.
  gamerandom::SetSeed(seed);
  lower.GenerateDungeon(false, px, py, s);
  return lower;
}

}  // namespace

TEST(Dungeon, EventsPartyAndTheirNeighboursGetFloor) {
  for (int kind = 0; kind < 4; ++kind) {
    for (bool border : {false, true}) {
      for (uint32_t seed = 1; seed <= 40; ++seed) {
        auto s = Settings(kind);
        s.solidBorder = border;
        // The remainders by 2 and 3 give all four combinations within six seeds: seed 1 is wide
        // with two-cell walls, 2 narrow with two-cell walls, 3 wide with single walls and 6 narrow
        // with single walls.
        s.widePassages = seed % 2;
        s.twoCellWalls = seed % 3 != 0;
        s.eventCells = {{0, 0}, {12, 7}, {29, 19}, {5, 19}};
        const int w = 30, h = 20;
        auto l = Generate(w, h, s, seed, 0, 10);
        EXPECT_TRUE(IsFloor(l, 0, 10)) << "party, kind " << kind << " seed " << seed;
        for (const auto& e : s.eventCells) {
          // The 3x3 floor block is centred on the cell after it is pulled one step inside the map:
          // {0, 0} becomes (1, 1) and {29, 19} becomes (28, 18), so the block still fits in the
          // grid.
          const int ex = std::clamp(e.x, 1, w - 2), ey = std::clamp(e.y, 1, h - 2);
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int x = ex + dx, y = ey + dy;
              const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
              // A solid border wins over the block around an event, so cells on the outer ring
              // need not be floor.
              if (border && ring) continue;
              ASSERT_TRUE(IsFloor(l, x, y)) << "kind " << kind << " seed " << seed << " at " << x << "," << y;
            }
        }
        if (border) {
          // The party's own cell (0, 10) is the one opening allowed in a solid border; the first
          // check above needs it to be floor.
          for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
              if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !(x == 0 && y == 10)) {
                ASSERT_FALSE(IsFloor(l, x, y)) << kind << " " << seed << " " << x << "," << y;
              }
        }
      }
    }
  }
}

TEST(Dungeon, SameSeedSameLayoutOtherSeedAnother) {
  for (int kind = 0; kind < 4; ++kind) {
    auto s = Settings(kind);
    auto a = Generate(40, 30, s, 77), b = Generate(40, 30, s, 77), c = Generate(40, 30, s, 78);
    const std::vector<uint16_t> va(a.Cells(), a.Cells() + 1200), vb(b.Cells(), b.Cells() + 1200),
        vc(c.Cells(), c.Cells() + 1200);
    EXPECT_EQ(va, vb) << kind;
    EXPECT_NE(va, vc) << kind;
  }
}

TEST(Dungeon, OpenField) {
  for (bool border : {false, true}) {
    auto s = Settings(3);
    s.solidBorder = border;
    s.twoCellWalls = false;
    const int w = 20, h = 15;
    auto l = Generate(w, h, s, 5);
    for (int y = 1; y < h; ++y)
      for (int x = 1; x < w; ++x) {
        // With a border, column w - 1 and row h - 1 must be closed; without one, the floor runs to
        // the right and bottom edges.
        const bool inner = x <= w - 2 && y <= h - 2;
        EXPECT_EQ(IsFloor(l, x, y), !border || inner) << border << " " << x << "," << y;
      }
    // With single walls the wall face takes only row 0, which is why floor is expected from row 1
    // on. The last column is skipped when it belongs to the border.
    for (int x = 1; x < (border ? w - 1 : w); ++x)
      EXPECT_EQ(TileToChipIndex(l.GetTile(x, 0)), 7) << x;  // wall face
  }
}

TEST(Dungeon, FloorVariantsOnlyWhenEnabled) {
  for (bool variants : {false, true}) {
    auto s = Settings(3);
    s.floorVariantA = s.floorVariantB = variants;
    auto l = Generate(30, 20, s, 9);
    std::set<int> floors;
    // The 600 cells are the whole 30x20 layer. Base and wall ids lie below 5000, so only floors
    // enter the set.
    for (int i = 0; i < 600; ++i)
      if (l.Cells()[i] >= 5000) floors.insert(l.Cells()[i]);
    const std::set<int> want = variants ? std::set<int>{kFloor, kFloorA, kFloorB} : std::set<int>{kFloor};
    EXPECT_EQ(floors, want);
  }
}

TEST(Dungeon, FloorTileZeroStillDrawsAVariantForEveryCellHoldingIt) {
  // With floor tile 0 and no layout every cell holds the floor tile, so every
  // cell draws once for its variant, and some become variant floors.
  auto s = Settings(99);
  s.tiles[3] = 0;
  s.floorVariantA = s.floorVariantB = true;
  auto l = Generate(20, 15, s, 77);
  const uint32_t after = gamerandom::Seed();
  gamerandom::SetSeed(77);
  // Each waypoint costs two draws for its position and one for the shuffle, 15 in all; the 300
  // cells bring the total to 315.
  const int prepare = 2 * 5 + 5;  // five waypoints, their shuffle
  // The replay uses Random(2) whatever range the generator asked for, so it relies on every draw
  // moving the seed by the same step.
  for (int i = 0; i < prepare + 20 * 15; ++i) Random(2);
  EXPECT_EQ(after, gamerandom::Seed());
  int variants = 0;
  for (int i = 0; i < 300; ++i) variants += l.Cells()[i] == kFloorA || l.Cells()[i] == kFloorB;
  EXPECT_GT(variants, 30);
}

TEST(Dungeon, BaseTerrainIsAutotiledWhateverItsId) {
  // Water with deep bits and ids outside every block are placed by the
  // autotiler like any other base: none stays as it was given.
  for (uint16_t base : {uint16_t{1050}, uint16_t{450}, uint16_t{3150}, uint16_t{4600}}) {
    auto s = Settings(99);
    s.tiles[0] = base;
    auto l = Generate(20, 15, s, 5);
    // The autotiler replaces the given id by a tile of its choice, so the raw id must be gone from
    // all 300 cells.
    EXPECT_EQ(std::count(l.Cells(), l.Cells() + 300, base), 0) << base;
  }
}

TEST(Dungeon, WaypointCountDecidesTheDraws) {
  // Outside the open field the upper run draws only the waypoints (x and y
  // each) and their shuffle: three draws per waypoint.
  struct Case {
    int w, h, events, waypoints;
  };
  // Event cells count as waypoints on top of the random ones, whose number grows with the map: 5
  // at 20x15, 6 at 60x40 and 7 at 150x100, where two events make 9.
  const Case cases[] = {{20, 15, 0, 5}, {20, 15, 3, 8}, {60, 40, 0, 6}, {150, 100, 2, 9}};
  for (const Case& c : cases) {
    auto s = Settings(0);
    s.eventCells.assign(c.events, {3, 3});
    TWukMapLayer upper(10000, nullptr);
    upper.Resize(c.w, c.h);
    gamerandom::SetSeed(1234);
    upper.GenerateDungeon(true, -1, -1, s);
    const uint32_t after = gamerandom::Seed();
    gamerandom::SetSeed(1234);
    // An event's position is known, so it takes part only in the shuffle. With 3 events and 8
    // waypoints that is 2 * 5 + 8 = 18 draws.
    const int draws = 2 * (c.waypoints - c.events) + c.waypoints;
    for (int i = 0; i < draws; ++i) Random(2);
    EXPECT_EQ(after, gamerandom::Seed()) << c.w << "x" << c.h << " " << c.events;
    // Layout 0 places no decorations, so the upper layer keeps the empty tile 10000 everywhere.
    for (int i = 0; i < c.w * c.h; ++i) ASSERT_EQ(upper.Cells()[i], 10000);
  }
}

TEST(Dungeon, DecorationsAreWhole2x2BlocksOffWaypointsAndWalls) {
  int placed = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    auto s = Settings(3);
    s.eventCells = {{4, 4}, {10, 8}};
    const int w = 30, h = 20;
    TWukMapLayer upper(10000, nullptr);
    upper.Resize(w, h);
    gamerandom::SetSeed(seed);
    upper.GenerateDungeon(true, -1, -1, s);
    for (const auto& e : s.eventCells) EXPECT_EQ(upper.GetTile(e.x, e.y), 10000);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int t = upper.GetTile(x, y);
        if (t == 10000) continue;
        ASSERT_GE(y, 2);  // two-cell walls keep rows 0 and 1 clear
        // Decorations come in groups of four ids, and the first of each group is the top left
        // cell: 10001, 10005 and 10009 pass this test, while 10006 leaves remainder 1 and is
        // checked as part of its block.
        if ((t - 10001) % 4 == 0) {
          ++placed;
          EXPECT_EQ(upper.GetTile(x + 1, y), t + 1);
          EXPECT_EQ(upper.GetTile(x, y + 1), t + 2);
          EXPECT_EQ(upper.GetTile(x + 1, y + 1), t + 3);
        }
      }
  }
  // Without this the loops above would also pass if no decoration were ever placed.
  EXPECT_GT(placed, 0);
}

TEST(Dungeon, HostileInputsStayInsideTheGrid) {
  // Tiny maps, cells far outside, every generator tile 0 (the maze then has
  // no visible fence) and odd room sizes: nothing may be written outside,
  // and every run ends.
  for (int w = 1; w <= 4; ++w)
    for (int h = 1; h <= 5; ++h)
      for (int kind = -1; kind <= 4; ++kind)
        for (bool zeros : {false, true}) {
          // Kinds -1 and 4 lie just outside the layouts 0 to 3.
          auto s = Settings(kind);
          if (zeros)
            for (auto& t : s.tiles) t = 0;
          s.widePassages = (w + h) % 2;
          s.roomWidth = (h % 2) ? -100000 : 100000;
          s.eventCells = {{-50, 3}, {1000000, -1000000}, {0, 0}};
          // Vehicle 1 stays off while 0 and 2 get cells outside the grid, so the flags and cells
          // are also tried with a gap between them.
          s.vehicleHere[0] = s.vehicleHere[2] = true;
          s.vehicleCells[0] = {-1, -1};
          s.vehicleCells[2] = {99, 99};
          for (bool upper : {true, false}) {
            TWukMapLayer layer(upper ? 10000 : 0, nullptr);
            layer.Resize(w, h);
            gamerandom::SetSeed(static_cast<uint32_t>(w * 100 + h * 10 + kind));
            layer.GenerateDungeon(upper, upper ? -1 : -7, upper ? -1 : 500, s);
            EXPECT_EQ(layer.Width(), w);
          }
        }
  auto maze = Settings(2);
  for (auto& t : maze.tiles) t = 0;
  // A larger maze with all tiles 0 has many more cells to carve than the tiny maps above; the test
  // passes when every seed returns.
  for (uint32_t seed = 0; seed < 20; ++seed) Generate(41, 33, maze, seed);
}
