/*
 * Tests the running map of a game: scrolling, looping edges, passability, tile events, chip
 * substitution, the character list, map setup, the panorama and loading of saves. A test writes a
 * map file and lets the party enter it, through Open or with WriteMap and Enter directly, then
 * changes live state and checks the answers. Three units of position meet here: whole cells,
 * scroll positions of 256 to a cell, and panorama positions of 32 to a pixel. The screen covers 20
 * x 15 cells, or 5120 x 3840 in scroll units, and the expected bounds follow from that. The save
 * tests go through SaveToBytes, Clear and LoadFromBytes on the fixture's Root.
 */
#include "game/WGD_Map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "data/GR_ChipSet.h"
#include "media/GameRandom.h"
#include "media/NimbalBoard.h"
#include "tests/support/LiveMapFixture.h"

using namespace livemap;

namespace {

// GoogleTest builds a new object of this class for each test, so the game state in f does not
// carry over from one test to the next. Within one test it does, even when Open is called in a
// loop.
class LiveMapTest : public ::testing::Test {
 protected:
  void Open(int32_t w, int32_t h, uint8_t scrollType = 0, const std::function<void(TWukMap&)>& fill = {},
            int32_t x = 0, int32_t y = 0) {
    f.WriteMap(1, w, h, fill, scrollType);
    // Map id 0 means the party is on no map. Resetting it makes the next Enter an arrival on map 1
    // even when the party already stands there, as in the tests that call Open once per case.
    f.Party().MapId = 0;
    f.Enter(1, x, y);
  }
  // An 8-bit panorama picture of w x h whose pixel (x, y) is x % 200 + 1.
  void WritePanorama(const std::string& name, int32_t w, int32_t h) {
    std::filesystem::create_directories(f.Folder.Path / "Panorama");
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf8bit);
    picture.SetSize(w, h);
    // Index 0 is never written, so a pixel that was not copied from the picture cannot pass for
    // one that was. Each row is the same; only the column can be told from a value.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) picture.ScanLine(y)[x] = static_cast<uint8_t>(x % 200 + 1);
    WritePngFile(picture, f.Folder / ("Panorama/" + name + ".png"));
  }
  TLiveMapFixture f;
};

}  // namespace

TEST_F(LiveMapTest, ScrollClampsOrWrapsByTheMapsSize) {
  struct Case {
    int32_t w, h;
    uint8_t scroll;
    int32_t request;  // both axes
    int32_t x, y;
  };
  // With looping the result is the request modulo the map size, brought to 0 or above. For -38403
  // on the 20-cell axis, seven lengths (35840) are too few, so eight are added: 40960 - 38403 =
  // 2557. Without looping the upper bound is the map size less the screen, which for 10 x 5 cells
  // is -2560 on both axes.
  const Case cases[] = {
      {20, 15, 0, 5000, 0, 0},  // exactly a screen: always 0
      {40, 30, 0, 99999, 40 * 256 - 5120, 30 * 256 - 3840},
      {40, 30, 0, -77, 0, 0},
      {30, 20, kScrollLoopsBoth, -256, 29 * 256, 19 * 256},
      {30, 20, kScrollLoopsBoth, 30 * 256 * 5 + 3, 3, (30 * 256 * 5 + 3) % (20 * 256)},
      {30, 20, kScrollLoopsBoth, -30 * 256 * 5 - 3, 30 * 256 - 3, 20 * 256 * 8 - 30 * 256 * 5 - 3},
      // Smaller than the screen: below 0 gives 0, anything else the
      // negative bound.
      {10, 5, 0, -1, 0, 0},
      {10, 5, 0, 12, 10 * 256 - 5120, 5 * 256 - 3840},
  };
  for (const Case& c : cases) {
    Open(c.w, c.h, c.scroll);
    f.Map().SetScrollX(c.request);
    f.Map().SetScrollY(c.request);
    EXPECT_EQ(f.Map().ScrollX, c.x) << c.w << "x" << c.h << " " << c.request;
    EXPECT_EQ(f.Map().ScrollY, c.y) << c.w << "x" << c.h << " " << c.request;
  }
}

TEST_F(LiveMapTest, AMapWithoutCellsNeverLoops) {
  Open(20, 15, kScrollLoopsBoth);
  // The size is emptied after entry, while the loop flags stay set, so the answers below depend on
  // the current size and not on the flags alone.
  f.MapFile.Width = 0;
  f.MapFile.Height = 0;
  EXPECT_FALSE(f.Map().LoopsHorizontally());
  EXPECT_EQ(f.Map().RoundX(-5), -5);
  f.Map().SetScrollX(700);  // no division by the empty size: clamped as a small map
  // The small-map rule with width 0: a request of 0 or more gives 0 * 256 - 5120.
  EXPECT_EQ(f.Map().ScrollX, -5120);
  EXPECT_FALSE(f.Map().IsValidCell(0, 0));
}

TEST_F(LiveMapTest, RoundAndValidCellsOnEachAxis) {
  for (uint8_t scroll : {uint8_t{0}, uint8_t{kScrollLoopsVertically}, uint8_t{kScrollLoopsHorizontally},
                         uint8_t{kScrollLoopsBoth}}) {
    Open(20, 15, scroll);
    // Bit 2 loops the X axis and bit 1 the Y axis, each without touching the other. On 20 columns,
    // column 45 becomes 45 - 2 * 20 = 5, while row 15 is one past the last and becomes 0.
    const bool h = scroll & 2, v = scroll & 1;
    EXPECT_EQ(f.Map().RoundX(-1), h ? 19 : -1);
    EXPECT_EQ(f.Map().RoundX(45), h ? 5 : 45);
    EXPECT_EQ(f.Map().RoundY(15), v ? 0 : 15);
    EXPECT_EQ(f.Map().IsValidCell(-1, 3), h);
    EXPECT_EQ(f.Map().IsValidCell(3, 15), v);
    EXPECT_TRUE(f.Map().IsValidCell(19, 14));
  }
}

TEST_F(LiveMapTest, PassabilityFlagRules) {
  // Chips: lower 20 (tile 5002) and upper 3 (tile 10003) take the flags of
  // each case; autotile block 0 (tiles 4000-4049) for the top-edge rule.
  struct Case {
    const char* name;
    int32_t lower, upper;  // tiles
    uint8_t g, h;          // their passability bytes
    bool pass[5];          // down, left, right, up, none
  };
  // Bit d of a byte opens direction d: 1 down, 2 left, 4 right, 8 up. The upper byte is asked
  // first; 0x09 refuses left and right although the lower 0x0F allows them. Only if it passes and
  // holds 0x10 is the lower byte asked too. Direction 4, none, passes when some direction bit is
  // set. Pattern 20 of an autotile passes on 0x20 without direction bits, but pattern 19 does not.
  const Case cases[] = {
      {"upper 1F lets a free lower decide", 5002, 10003, 0x0F, 0x1F, {1, 1, 1, 1, 1}},
      {"upper 1F over a blocked lower", 5002, 10003, 0x00, 0x1F, {0, 0, 0, 0, 0}},
      {"upper without 10 decides alone", 5002, 10003, 0x00, 0x0F, {1, 1, 1, 1, 1}},
      {"upper down and up only", 5002, 10003, 0x0F, 0x09, {1, 0, 0, 1, 1}},
      {"upper 10 alone passes nothing", 5002, 10003, 0x0F, 0x10, {0, 0, 0, 0, 0}},
      {"lower left only", 5002, 10003, 0x02, 0x1F, {0, 1, 0, 0, 1}},
      {"top edge of an autotile", 4020, 10003, 0x20, 0x1F, {1, 1, 1, 1, 1}},
      {"no top edge at pattern 19", 4019, 10003, 0x20, 0x1F, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Open(10, 10, 0, [&](TWukMap& m) {
      m.LowerLayer().SetTile(4, 4, c.lower);
      m.UpperLayer().SetTile(4, 4, c.upper);
    });
    // The flags are written after the map is entered, so IsPassable has to read the tile set's
    // current tables. The two tables are indexed by chip and not by tile: 10003 is upper entry 3.
    f.ChipSet().LowerPassability[TWukChipSetItem::ChipIndexOfTile(c.lower)] = c.g;
    f.ChipSet().UpperPassability[c.upper - 10000] = c.h;
    for (int32_t d = 0; d < 5; ++d)
      EXPECT_EQ(f.Map().IsPassable(4, 4, d, 0), c.pass[d]) << c.name << " d " << d;
    // A direction number past 4 is refused whatever the flags say.
    EXPECT_FALSE(f.Map().IsPassable(4, 4, 7, 0)) << c.name;
  }
  EXPECT_FALSE(f.Map().IsPassable(-1, 4, kBitRight, 0));  // outside the map
  EXPECT_FALSE(f.Map().IsPassable(4, 10, kBitUp, 0));
}

TEST_F(LiveMapTest, TileEventsActAsTheUpperTileBelowCharacters) {
  Open(
      10, 10, 0,
      [](TWukMap& m) {
        TWukEventPageItem& wall = TLiveMapFixture::AddEvent(m, 1, 3, 3);
        wall.CharSetIndex = 1;  // upper chip 1: blocks
        wall.Priority = 0;
        TWukEventPageItem& bridge = TLiveMapFixture::AddEvent(m, 2, 5, 5);
        bridge.CharSetIndex = 4;  // upper chip 4: 0x10, the lower decides
        bridge.Priority = 0;
        TWukEventPageItem& high = TLiveMapFixture::AddEvent(m, 3, 7, 7);
        high.CharSetIndex = 1;
        high.Priority = 1;  // same level: not a tile of the cell
        m.LowerLayer().SetTile(5, 5, kWall);
      },
      9, 9);
  f.ChipSet().UpperPassability[4] = 0x10;
  EXPECT_EQ(f.Map().TileEventAt(3, 3, 0), 10001);
  EXPECT_FALSE(f.Map().IsPassable(3, 3, kBitDown, 0));
  // The last argument is an event id to leave out, so that an event asking about its own cell is
  // not blocked by its own tile. With 0 no event is left out.
  EXPECT_TRUE(f.Map().IsPassable(3, 3, kBitDown, 1));  // the event itself is not counted
  EXPECT_EQ(f.Map().TileEventAt(5, 5, 0), 10004);
  EXPECT_FALSE(f.Map().IsPassable(5, 5, kBitDown, 0));  // 0x10: the walled lower tile decides
  EXPECT_EQ(f.Map().TileEventAt(7, 7, 0), 0);
  EXPECT_TRUE(f.Map().IsPassable(7, 7, kBitDown, 0));
  // A walk-through event is no tile of the cell; the last in list order is.
  f.Event(1).EffectiveWalkThrough = 1;
  EXPECT_EQ(f.Map().TileEventAt(3, 3, 0), 0);
  // Event 3 joins event 2 on the same cell and drops to layer 0, where it counts as a tile. Both
  // qualify now, and the later one in the list wins: 10001 from event 3 instead of 10004 from
  // event 2.
  f.Event(3).SetPosition(1, 5, 5);
  f.Event(3).Layer = 0;
  EXPECT_EQ(f.Map().TileEventAt(5, 5, 0), 10001);
  EXPECT_EQ(f.Map().EventIdAt(5, 5), 3);
  EXPECT_EQ(f.Map().EventIdAt(0, 0), 0);
}

TEST_F(LiveMapTest, SubstitutionsRedirectTiles) {
  Open(10, 10, 0, [](TWukMap& m) {
    m.LowerLayer().SetTile(1, 1, 5005);
    m.LowerLayer().SetTile(2, 1, 5010);
    m.UpperLayer().SetTile(1, 1, 10007);
    m.LowerLayer().SetTile(3, 1, 4021);
  });
  TWukgMap& map = f.Map();
  map.ReplaceTile(0, 5, 10);
  // ReplaceTile goes by the chip an entry shows now, not by the entry's own number. After the
  // first call entries 5 and 10 both show 10, so the second call turns both to 5. Changing entry
  // 10 alone would leave tile 5005 reading as 5010.
  map.ReplaceTile(0, 10, 5);
  EXPECT_EQ(map.LowerTile(1, 1), 5005);
  EXPECT_EQ(map.LowerTile(2, 1), 5005);  // both entries show chip 5 now
  map.ReplaceTile(1, 7, 2);
  EXPECT_EQ(map.UpperTile(1, 1), 10002);
  EXPECT_EQ(map.LowerTile(3, 1), 4021);  // autotiles are never substituted
  // A cell outside the map gives -1 instead of a tile.
  EXPECT_EQ(map.LowerTile(-1, 1), -1);
  // Chips past the tables are refused.
  map.ReplaceTile(0, 5, 200);
  // The first argument picks the layer, 0 for lower and 1 for upper; 2 names none and changes
  // nothing.
  map.ReplaceTile(2, 5, 6);
  EXPECT_EQ(map.LowerTile(1, 1), 5005);
}

TEST_F(LiveMapTest, CharactersInListOrderWithTheVehiclesOnThePartysMap) {
  Open(10, 10, 0, [](TWukMap& m) {
    for (int id = 1; id <= 3; ++id) TLiveMapFixture::AddEvent(m, id, id, 1);
  });
  TWukgMap& map = f.Map();
  // All three vehicles are sent to another map first, so the count starts as three events plus the
  // party.
  for (TWukgShip* ship : {f.State.Boat.get(), f.State.Ship.get(), f.State.Airship.get()}) ship->MapId = 2;
  ASSERT_EQ(map.CharacterCount(), 4);
  EXPECT_EQ(map.CharacterAt(0), &f.Event(1));
  EXPECT_EQ(map.CharacterAt(2), &f.Event(3));
  EXPECT_EQ(map.CharacterAt(3), &f.Party());
  EXPECT_EQ(map.CharacterAt(4), nullptr);
  f.State.Ship->MapId = 1;
  ASSERT_EQ(map.CharacterCount(), 5);
  // A vehicle on the party's map comes after the party, so the indexes of the events and the party
  // do not move when one arrives or leaves.
  EXPECT_EQ(map.CharacterAt(4), f.State.Ship.get());
}

TEST_F(LiveMapTest, SetupCentresThePartyAndMakesTheEventsAnew) {
  f.WriteMap(1, 40, 30, [](TWukMap& m) {
    TLiveMapFixture::AddEvent(m, 2, 1, 1);
    TLiveMapFixture::AddEvent(m, 5, 2, 2);
  });
  f.Enter(1, 20, 1);
  TWukgMap& map = f.Map();
  // 2304 is 9 * 256: the party's cell is placed nine columns from the left edge of the screen.
  // Here that gives 5120 - 2304 = 2816, within the 0 to 5120 this 40-cell map allows.
  EXPECT_EQ(map.ScrollX, 20 * 256 - 2304);
  EXPECT_EQ(map.ScrollY, 0);  // clamped at the top
  ASSERT_EQ(map.Events.Count(), 2);
  EXPECT_EQ(map.Events.Item(0)->ID, 2);
  EXPECT_EQ(map.Events.Item(1)->ID, 5);
  EXPECT_EQ(map.Events.Item(1)->X, 2);
  // The generation number changes with each setup, which tells events made before it from those
  // made after. The moved X of 9 below must be lost with the old event.
  const uint32_t generation = map.Generation();
  f.Event(2).X = 9;
  f.Party().MapId = 0;
  f.Enter(1, 20, 1);
  EXPECT_NE(map.Generation(), generation);
  EXPECT_EQ(f.Event(2).X, 1);  // from the map file again
  EXPECT_EQ(f.Scripts.MapChanges, 2);

  f.Party().MapId = 0;
  // The exception is caught by hand to compare its text as well as its type. FAIL ends the test if
  // nothing was thrown.
  try {
    map.SetupMap(true);
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的地图。");
  }
}

TEST_F(LiveMapTest, AMapGeneratedOnEntryIsTheGeneratorsWithThePartysCell) {
  auto generated = [](TWukMap& m) {
    m.GenerateOnEntry = 1;
    m.GeneratorKind = 1;
    for (int i = 0; i < 18; ++i) m.GeneratorTiles[i] = static_cast<uint16_t>(i < 6 ? 5000 + i : 10000 + i);
  };
  f.WriteMap(3, 30, 24, generated);
  // The generator draws from the shared random sequence, so the seed is set right before entry and
  // again right before the second run. The layers match only if entry draws no random number ahead
  // of the generator, and only with the same party cell, 5, 6.
  gamerandom::SetSeed(99);
  f.Enter(3, 5, 6);
  const std::vector<uint16_t> lower(f.MapFile.LowerLayer().Cells(), f.MapFile.LowerLayer().Cells() + 30 * 24);
  const std::vector<uint16_t> upper(f.MapFile.UpperLayer().Cells(), f.MapFile.UpperLayer().Cells() + 30 * 24);
  TWukMap again;
  again.LoadMap(3);
  gamerandom::SetSeed(99);
  again.GenerateDungeon(&f.Tree, 5, 6);
  EXPECT_EQ(lower, std::vector<uint16_t>(again.LowerLayer().Cells(), again.LowerLayer().Cells() + 30 * 24));
  EXPECT_EQ(upper, std::vector<uint16_t>(again.UpperLayer().Cells(), again.UpperLayer().Cells() + 30 * 24));
  // Guards against an empty success: two maps left as plain floor would also be equal.
  EXPECT_NE(lower, std::vector<uint16_t>(30 * 24, static_cast<uint16_t>(kFloor)));
}

TEST_F(LiveMapTest, PanoramaParallaxAutoScrollAndCells) {
  WritePanorama("Sky", 640, 240);
  Open(40, 15, 0, [](TWukMap& m) {
    m.PanoramaUsed = 1;
    m.PanoramaName = "Sky";
  });
  TWukgPanorama& p = *f.State.Panorama;
  EXPECT_EQ(p.PictureWidth, 640);
  // The sheet is 16 pixels, one cell, wider than the picture. The margin repeats the first
  // columns, so a cell that starts near the right edge can be copied without wrapping in the
  // middle.
  EXPECT_EQ(p.Sheet.Width(), 656);
  // The picture slides from its left edge to its right edge: a = 320.
  f.Map().SetScrollX(320 * 16);
  p.UpdateParallax();
  // The map can scroll 20 cells and the picture 640 - 320 = 320 pixels. At the far end of the
  // scroll the picture has moved all 320 pixels, stored as 320 * 32.
  EXPECT_EQ(p.PositionX, 320 * 32);
  // The cell beyond the right edge is read from the repeated margin.
  TNimbalBoard board;
  board.SetSize(320, 240);
  // Starting at picture column 632, board columns 0 to 7 show 632 to 639 and column 8 is the first
  // of the margin. Column 639 holds 639 % 200 + 1 = 40, and the margin starts again with 1.
  p.PositionX = 632 * 32;
  p.DrawCell(board, 0, 0, 0, 0);
  EXPECT_EQ(board.ScanLine(0)[7], p.Sheet.ColorTable()[static_cast<size_t>(639 % 200 + 1)]);
  EXPECT_EQ(board.ScanLine(0)[8], p.Sheet.ColorTable()[1]);
  // A shake wider than the picture still reads inside it.
  p.DrawCell(board, 0, 16, -5000, 0);

  // Automatic scroll at speed -3: 8 thirty-seconds of a pixel a frame.
  f.Map().SetPanoramaScrollsH(true);
  f.Map().SetPanoramaAutoH(true);
  // The size of a speed is an exponent: 3 gives a step of 2^3 = 8, and 2 gives 2^2 = 4. Each
  // change of speed is followed by SetPanorama before the next step is taken.
  f.Map().SetPanoramaSpeedH(-3);
  f.Map().SetPanorama("Sky");
  p.PositionX = 0;
  p.UpdateAutoScroll();
  EXPECT_EQ(p.PositionX, 8);
  f.Map().SetPanoramaSpeedH(2);
  f.Map().SetPanorama("Sky");
  p.UpdateAutoScroll();
  EXPECT_EQ(p.PositionX, 4);
  // Speeds past what a position holds stay in range.
  for (int32_t speed : {40, -40, INT32_MIN, INT32_MAX}) {
    f.Map().SetPanoramaSpeedH(speed);
    f.Map().SetPanorama("Sky");
    p.UpdateAutoScroll();
    EXPECT_GE(p.PositionX, 0);
    EXPECT_LT(p.PositionX, 640 * 32);
  }
}

TEST_F(LiveMapTest, ParallaxOnAWideMapNeedsSixtyFourBits) {
  WritePanorama("Wide", 4000, 16);
  Open(3000, 15, 0, [](TWukMap& m) {
    m.PanoramaUsed = 1;
    m.PanoramaName = "Wide";
  });
  TWukgPanorama& p = *f.State.Panorama;
  f.Map().SetScrollX(2980 * 256);
  p.UpdateParallax();
  // The product 3680 * 762880 is 2807398400, already above the 32-bit limit of 2147483647 before
  // it is doubled. Divided by 47680 the result is 117760, or 3680 * 32: the picture's right end.
  const int64_t a = (3000 - 20) * 16, c = 4000 - 320;
  EXPECT_EQ(p.PositionX, c * (2980 * 256) * 2 / a);
}

TEST_F(LiveMapTest, ALoadedTileSetOverrideIsBoundAgain) {
  TWukChipSetItem& other = *DbChipSet->GetOrCreate(2);
  // The cells tested here have upper chip 0, so clearing that one byte blocks them although the
  // lower tile is free.
  other.UpperPassability[0] = 0;  // nothing passes on tile set 2
  Open(20, 15);
  f.Map().SetChipSet(2);
  EXPECT_FALSE(f.Map().IsPassable(3, 3, kBitDown, 0));
  const std::vector<uint8_t> saved = f.Root->SaveToBytes();
  f.Root->Clear();
  f.Root->LoadFromBytes(saved.data(), saved.size());
  EXPECT_EQ(f.Map().ChipSetId(), 2);
  // The restored id alone is not enough: the map and the map file's graphic each hold a pointer to
  // the tile set, and both have to point at the override after a load.
  EXPECT_EQ(f.Map().ChipSet(), &other);
  EXPECT_EQ(f.MapFile.ChipSetGraphic().ChipSet(), &other);
  EXPECT_FALSE(f.Map().IsPassable(3, 3, kBitDown, 0));
  try {
    f.Map().SetChipSet(9);
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的元件。");
  }
}

// A game whose party has not entered a map yet (the title's, before New
// Game) is read back without a map: it is what a load that fails at the
// title restores.
TEST_F(LiveMapTest, AGameOnNoMapLoadsWithoutAMap) {
  Open(20, 15, 0, [](TWukMap& m) { TLiveMapFixture::AddEvent(m, 2, 3, 3); });
  // A face that does not exist makes loading these bytes fail, so the load has to undo what it has
  // begun.
  f.State.System->FaceName = "NoSuchFace";
  const std::vector<uint8_t> failing = f.Root->SaveToBytes();
  f.Root->Clear();
  ASSERT_EQ(f.Party().MapId, 0);
  // The 7 marks the title's game. It shows below that a failed load brought this state back, and
  // later that the title's own save was read.
  f.State.System->SetVariable(3, 7);
  const std::vector<uint8_t> title = f.Root->SaveToBytes();
  EXPECT_THROW(f.Root->LoadFromBytes(failing.data(), failing.size()), EGameError);
  EXPECT_EQ(f.Party().MapId, 0);
  EXPECT_EQ(f.State.System->Variable(3), 7) << "the game before the load is back";

  f.Enter(1, 2, 2);
  // One event must be present here, or the count of 0 after the load would prove nothing.
  ASSERT_EQ(f.Map().Events.Count(), 1);
  ASSERT_NO_THROW(f.Root->LoadFromBytes(title.data(), title.size()));
  EXPECT_EQ(f.Party().MapId, 0);
  EXPECT_EQ(f.Map().Events.Count(), 0);
  EXPECT_EQ(f.State.System->Variable(3), 7);
}

TEST_F(LiveMapTest, ASaveWhoseTileSetOverrideTheDatabaseDroppedLoadsWithTheMapsOwn) {
  DbChipSet->GetOrCreate(2)->UpperPassability[0] = 0;  // nothing passes on tile set 2
  Open(20, 15, 0, {}, 4, 6);
  f.Map().SetChipSet(2);
  const std::vector<uint8_t> saved = f.Root->SaveToBytes();
  // The save still names tile set 2. SetChipSet throws for an id it cannot find, but a load must
  // go on with the map's own tile set, 1, and keep the rest of the save, such as the party's cell
  // 4, 6.
  DbChipSet->Delete(2);  // the game's database was edited since
  f.Root->Clear();
  ASSERT_NO_THROW(f.Root->LoadFromBytes(saved.data(), saved.size()));
  EXPECT_EQ(f.Party().X, 4);
  EXPECT_EQ(f.Party().Y, 6);
  EXPECT_EQ(f.Map().ChipSetId(), 1);
  EXPECT_EQ(f.Map().ChipSet(), &f.ChipSet());
  EXPECT_EQ(f.MapFile.ChipSetGraphic().ChipSet(), &f.ChipSet());
  // Passable again, since tile set 1 does not have the cleared byte. The flags come from the set
  // now bound and not from the one in use when the game was saved.
  EXPECT_TRUE(f.Map().IsPassable(3, 3, kBitDown, 0));
}
