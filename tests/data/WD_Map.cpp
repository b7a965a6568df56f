/*
 * Exercises map files from raw chunks up to a full load from the game folder. The MapFile tests
 * work mostly on memory streams: they build chunks by hand or save a map, read the bytes back and
 * compare layers, events and settings, or expect a read error. The MapLoadTest fixture puts small
 * images and saved maps in a temporary folder, so that LoadMap can also bind the tile set, the
 * wrap flags and the character sheets. The last test gathers dungeon settings from a map and a map
 * tree and generates a layer from them.
 */
#include "data/WD_Map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/GR_CharSet.h"
#include "data/GR_ChipSet.h"
#include "data/RuntimeData.h"
#include "data/WD_ChipSet.h"
#include "data/WD_MapTree.h"
#include "media/GameRandom.h"
#include "media/NimbalPng.h"

namespace fs = std::filesystem;

namespace {

// Frames a payload as the reader expects it: id, then byte length, both as variable-length
// integers, then the bytes. The length is what lets a reader step over a chunk it does not accept.
std::vector<uint8_t> Chunk(int id, const std::vector<uint8_t>& payload) {
  TMemoryStream s;
  WriteVarInt(s, static_cast<uint32_t>(id));
  WriteVarInt(s, static_cast<uint32_t>(payload.size()));
  s.Write(payload.data(), static_cast<int64_t>(payload.size()));
  return s.Bytes();
}
// A negative value is written as its unsigned 32-bit pattern, so -3 goes out as 0xFFFFFFFD and
// must come back as -3.
std::vector<uint8_t> IntChunk(int id, int32_t v) {
  TMemoryStream s;
  WriteVarInt(s, static_cast<uint32_t>(v));
  return Chunk(id, s.Bytes());
}
// A cell takes two bytes, low byte first: tile 10005 is 0x2715 and gives 15 27. The payload is
// therefore 2 * count bytes long.
std::vector<uint8_t> Cells(int count, uint16_t tile) {
  std::vector<uint8_t> b;
  for (int i = 0; i < count; ++i)
    b.insert(b.end(), {static_cast<uint8_t>(tile & 0xFF), static_cast<uint8_t>(tile >> 8)});
  return b;
}
// A map file from chunks.
std::vector<uint8_t> File(const std::vector<std::vector<uint8_t>>& chunks) {
  TMemoryStream s;
  WriteVarString(s, "WukMapUnit");
  for (const auto& c : chunks) s.Write(c.data(), static_cast<int64_t>(c.size()));
  // A zero id ends the chunk list; without this byte the reader runs off the end and raises a read
  // error.
  s.WriteByte(0);
  return s.Bytes();
}
// Goes through the stream reader alone, so neither a tile set nor character sheets are needed.
void Read(TWukMap& map, const std::vector<uint8_t>& bytes) {
  TMemoryStream s(bytes);
  map.LoadUnitFromStream(s);
}
std::vector<uint8_t> Write(TWukMap& map) {
  TMemoryStream s;
  map.SaveUnitToStream(s);
  return s.Bytes();
}

// Relies on a new event already having its first page, since the result of ItemAt(0) is used
// without a check.
void AddEvent(TWukMap& map, int id, int x, int y, const std::string& sheet) {
  auto* e = map.Events.GetOrCreate(id);
  e->X = x;
  e->Y = y;
  e->Pages.ItemAt(0)->CharSetName = sheet;
}

}  // namespace

TEST(MapFile, RoundTripKeepsLayersEventsAndSettings) {
  TWukMap map;
  map.ChipSetId = 3;
  map.Width = 30;
  map.Height = 20;
  map.ScrollType = 3;
  map.PanoramaUsed = 1;
  map.PanoramaName = "Sky";
  map.PanoramaSpeedH = -4;
  map.GenerateOnEntry = 1;
  map.GeneratorKind = 2;
  map.GeneratorSolidBorder = 0;
  // A different value in each slot shows up any shift: slot 3 holds 4000 + 3 * 7 = 4021. The last
  // slot is then set to 65535, which comes back intact only if the tiles are read as unsigned.
  for (int i = 0; i < 18; ++i) map.GeneratorTiles[i] = static_cast<uint16_t>(4000 + i * 7);
  map.GeneratorTiles[17] = 65535;
  map.LowerLayer().Resize(30, 20);
  map.UpperLayer().Resize(30, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      // One step in x adds 131 and one step in y adds 977, so swapped axes or a wrong row length
      // would change the tiles.
      map.LowerLayer().SetTile(x, y, (x * 131 + y * 977) % 65536);
      map.UpperLayer().SetTile(x, y, 10000 + (x + y) % 144);
    }
  AddEvent(map, 1, 3, 4, "Hero");
  AddEvent(map, 7, 29, 19, "");
  auto* page = map.Events.Find(1)->Pages.GetOrCreate(2);
  page->CharSetName = "Slime";
  TWukEventScriptLine line;
  line.Code = 10110;
  line.Text = "\xC4\xE3\xBA\xC3";  // game text in its own code page
  line.Args = {1, -2};
  // Emptying the script first makes the new line number 0, which is where the checks after loading
  // look for it.
  page->Script.Clear();
  page->Script.Add(line);
  page->Script.Add(TWukEventScriptLine{});

  TWukMap loaded;
  Read(loaded, Write(map));
  EXPECT_EQ(loaded.ChipSetId, 3);
  EXPECT_EQ(loaded.ScrollType, 3);
  EXPECT_EQ(loaded.PanoramaName, "Sky");
  EXPECT_EQ(loaded.PanoramaSpeedH, -4);
  EXPECT_EQ(loaded.GeneratorKind, 2);
  EXPECT_EQ(loaded.GeneratorSolidBorder, 0);
  // Never set above, so this checks that the default of 1 survives a save and a load.
  EXPECT_EQ(loaded.GeneratorTwoCellWalls, 1);
  EXPECT_EQ(loaded.GeneratorTile(17), 65535);
  EXPECT_EQ(loaded.GeneratorTile(3), 4021);
  ASSERT_EQ(loaded.LowerLayer().Width(), 30);
  ASSERT_EQ(loaded.UpperLayer().Height(), 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(loaded.LowerLayer().GetTile(x, y), (x * 131 + y * 977) % 65536);
      ASSERT_EQ(loaded.UpperLayer().GetTile(x, y), 10000 + (x + y) % 144);
    }
  ASSERT_EQ(loaded.Events.Count(), 2);
  EXPECT_EQ(loaded.Events.Find(7)->X, 29);
  const auto* p2 = loaded.Events.Find(1)->Pages.Find(2);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(p2->CharSetName, "Slime");
  EXPECT_EQ(p2->Script.LineAt(0).Code, 10110);
  EXPECT_EQ(p2->Script.LineAt(0).Text, line.Text);
  EXPECT_EQ(p2->Script.LineAt(0).Arg(1), -2);
  // Stream reading alone leaves the wrap flags to the load.
  EXPECT_FALSE(loaded.LowerLayer().WrapsHorizontally());
}

TEST(MapFile, LayerChunksAndSizes) {
  {  // no size chunks: 20 x 15 of the fill tiles
    TWukMap map;
    Read(map, File({}));
    EXPECT_EQ(map.Width, 20);
    EXPECT_EQ(map.LowerLayer().Width(), 20);
    EXPECT_EQ(map.LowerLayer().GetTile(19, 14), 0);
    EXPECT_EQ(map.UpperLayer().GetTile(0, 0), 10000);
  }
  {  // a size of its own and no layer chunks: layers of that size
    TWukMap map;
    // 280 cells are exactly 7 * 40, so the upper chunk is accepted, while the lower layer has no
    // chunk and gets its fill tile 0.
    Read(map, File({IntChunk(2, 7), IntChunk(3, 40), Chunk(72, Cells(280, 10005))}));
    EXPECT_EQ(map.LowerLayer().Width(), 7);
    EXPECT_EQ(map.LowerLayer().Height(), 40);
    EXPECT_EQ(map.LowerLayer().GetTile(6, 39), 0);
    EXPECT_EQ(map.UpperLayer().GetTile(6, 39), 10005);
  }
  {  // a layer chunk read before the size chunks still lands at the map's size
    TWukMap map;
    // Whether a layer chunk has the right length can be judged only once both sizes are known, so
    // the cells have to wait for the chunks that follow. Here 6 cells fit 3 x 2.
    Read(map, File({Chunk(71, Cells(6, 5001)), IntChunk(2, 3), IntChunk(3, 2)}));
    EXPECT_EQ(map.LowerLayer().Width(), 3);
    EXPECT_EQ(map.LowerLayer().GetTile(2, 1), 5001);
    EXPECT_EQ(map.UpperLayer().GetTile(2, 1), 10000);
  }
  {  // width or height of 0 or less: no cells
    for (auto [w, h] : {std::pair{0, 15}, std::pair{20, -3}}) {
      TWukMap map;
      Read(map, File({IntChunk(2, w), IntChunk(3, h)}));
      EXPECT_EQ(map.LowerLayer().GetTile(0, 0), -1);
      EXPECT_EQ(map.UpperLayer().GetTile(0, 0), -1);
    }
  }
  {  // a layer chunk of the wrong length is skipped: that layer keeps its fill tile
    struct Case {
      int w, h, chunk, length;
    };
    // A 4 x 4 layer needs 32 bytes, so 31 is one short and 33 one over. A 3 x 2 layer needs 12, so
    // 10 lacks one cell. A width of 0 needs none, so even a single cell is too much.
    for (const Case c : {Case{4, 4, 71, 31}, Case{4, 4, 72, 33}, Case{3, 2, 71, 10}, Case{0, 5, 71, 2}}) {
      TWukMap map;
      auto cells = Cells(c.length / 2, 5005);
      // Dividing by two loses the odd byte, and this adds it back: length 31 gives 15 cells, or 30
      // bytes, plus one 0x13. For an even length nothing changes.
      cells.resize(c.length, 0x13);
      // The other layer gets a chunk of the right length, which shows that skipping the bad one
      // does not disturb its neighbour.
      Read(map, File({IntChunk(2, c.w), IntChunk(3, c.h), Chunk(c.chunk, cells),
                      Chunk(c.chunk == 71 ? 72 : 71,
                            Cells(std::max(c.w * c.h, 0), c.chunk == 71 ? 10007 : 5007))}));
      EXPECT_EQ(map.LowerLayer().Width(), c.w) << c.length;
      const TWukMapLayer& skipped = c.chunk == 71 ? map.LowerLayer() : map.UpperLayer();
      const TWukMapLayer& other = c.chunk == 71 ? map.UpperLayer() : map.LowerLayer();
      const int fill = c.chunk == 71 ? 0 : 10000;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          EXPECT_EQ(skipped.GetTile(x, y), fill) << c.length << " at " << x << "," << y;
          EXPECT_EQ(other.GetTile(x, y), c.chunk == 71 ? 10007 : 5007);
        }
    }
  }
  // A size that the file cannot hold is a read error, raised before any cells
  // are allocated.
  const std::vector<std::vector<uint8_t>> bad[] = {
      {IntChunk(2, 100000), IntChunk(3, 100000)},
      {IntChunk(2, 65536), IntChunk(3, 32768), Chunk(71, std::vector<uint8_t>(0, 0))},
      {IntChunk(2, 0x7FFFFFFF), IntChunk(3, 0x7FFFFFFF)},
      {IntChunk(2, 3000), IntChunk(3, 3000), Chunk(71, Cells(16, 1))},
  };
  // 65536 * 32768 is 2^31, one more than a signed 32-bit integer holds, so a size check must
  // multiply in a wider type. The last case asks for 9,000,000 cells but carries just 16.
  for (const auto& chunks : bad) {
    TWukMap map;
    EXPECT_THROW(Read(map, File(chunks)), EReadError);
  }
}

TEST(MapFile, SignatureAndDamage) {
  TWukMap map;
  auto bytes = File({IntChunk(2, 2), IntChunk(3, 2), Chunk(71, Cells(4, 1))});
  auto wrong = bytes;
  // Byte 0 is the length of the signature, so index 1 is its first letter. Changing only the case
  // must be enough to refuse the file.
  wrong[1] = 'w';
  try {
    Read(map, wrong);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的署名。");
  }
  // Runs from an empty file to one that lacks just its final zero byte; the whole file is left out
  // because it loads.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TWukMap m;
    EXPECT_THROW(Read(m, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)), EReadError) << cut;
  }
  // Random damage to a real map gives a read error or a map, never a crash.
  TWukMap src;
  AddEvent(src, 1, 2, 2, "Hero");
  src.Events.Find(1)->Pages.GetOrCreate(2);
  const auto good = Write(src);
  // A fixed seed repeats the same damage on every run, so a failing round can be reproduced.
  gamerandom::SetSeed(99);
  for (int round = 0; round < 3000; ++round) {
    auto damaged = good;
    // Changes one to four bytes, and in about a quarter of the rounds also cuts the file, possibly
    // down to nothing. The indexing relies on Random(n) staying below n.
    for (int k = Random(4) + 1; k > 0; --k)
      damaged[Random(static_cast<int32_t>(damaged.size()))] = static_cast<uint8_t>(Random(256));
    if (Random(4) == 0) damaged.resize(Random(static_cast<int32_t>(damaged.size())));
    TWukMap m;
    try {
      // Only the game's own errors are swallowed. Any other exception, such as a failed allocation
      // from a damaged size, still fails the test.
      Read(m, damaged);
    } catch (const EGameError&) {}
  }
}

TEST(MapFile, FileNames) {
  EXPECT_EQ(TWukBaseMapUnit::FileNameOf(1), "Map0001.wkm");
  EXPECT_EQ(TWukBaseMapUnit::FileNameOf(9999), "Map9999.wkm");
  EXPECT_EQ(TWukBaseMapUnit::FileNameOf(12345), "Map12345.wkm");
  // The digits are padded to four and the sign comes on top, so -5 becomes -0005.
  EXPECT_EQ(TWukBaseMapUnit::FileNameOf(-5), "Map-0005.wkm");
}

TEST(MapFile, ScrollTypeSetsBothLayersWrapFlags) {
  TWukMap map;
  // The row is the scroll type and the columns are horizontal and vertical wrapping: type 1 wraps
  // vertically, 2 horizontally and 3 both ways.
  const bool want[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (int type = 0; type < 4; ++type) {
    map.SetScrollType(static_cast<uint8_t>(type));
    for (TWukMapLayer* layer : {&map.LowerLayer(), &map.UpperLayer()}) {
      EXPECT_EQ(layer->WrapsHorizontally(), want[type][0]) << type;
      EXPECT_EQ(layer->WrapsVertically(), want[type][1]) << type;
    }
  }
  // Type 3 has just switched wrapping on, so an unknown type must clear the flag and not merely
  // leave it alone.
  map.SetScrollType(7);
  EXPECT_FALSE(map.LowerLayer().WrapsHorizontally());
}

namespace {

// Gives each test a throwaway game folder with sheet images, a tile set table and a map bound to
// that table. GameFolder and the runtime registry are global, so TearDown puts the folder back and
// closes the registry before deleting the files.
class MapLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("mapload_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "CharSet");
    fs::create_directories(dir_ / "ChipSet");
    OpenRuntimeRegistry((dir_ / "registry.ini").string());
    savedFolder_ = GameFolder;
    GameFolder = dir_.string() + "/";
    TBitmap small;
    small.SetPixelFormat(TPixelFormat::pf8bit);
    small.SetSize(8, 8);
    small.ScanLine(0)[0] = 3;
    // Enough distinct sheets to push the cache past the size at which it drops unused ones.
    for (int i = 0; i < 30; ++i)
      WritePngFile(small, (dir_ / "CharSet" / ("C" + std::to_string(i) + ".png")).string());
    WritePngFile(small, (dir_ / "CharSet" / "Hero.png").string());
    WritePngFile(small, (dir_ / "ChipSet" / "Basic.png").string());
    // Id 1 is the tile set a map asks for when its ChipSetId is left alone, as the maps saved in
    // most of these tests do.
    auto* tiles = chipSets_.GetOrCreate(1);
    tiles->SheetName = "Basic";
    map_.SetChipSetTable(&chipSets_);
  }
  void TearDown() override {
    GameFolder = savedFolder_;
    CloseRuntimeRegistry();
    fs::remove_all(dir_);
  }
  void Save(int id, TWukMap& m) { m.SaveToFile((dir_ / TWukBaseMapUnit::FileNameOf(id)).string()); }

  fs::path dir_;
  std::string savedFolder_;
  TWukChipSet chipSets_;
  TWukMap map_;
};

}  // namespace

TEST_F(MapLoadTest, LoadMapBindsTileSetScrollAndSheets) {
  TWukMap src;
  src.ScrollType = 2;
  AddEvent(src, 1, 1, 1, "Hero");
  src.Events.Find(1)->Pages.GetOrCreate(2)->CharSetName = "C3";
  Save(4, src);
  // Each save raises the counter before writing it, so after the second save the file itself holds
  // 2.
  EXPECT_EQ(src.SaveCounter, 1);
  Save(4, src);

  map_.LoadMap(4);
  EXPECT_EQ(map_.ID, 4);
  EXPECT_EQ(map_.SaveCounter, 2);
  EXPECT_TRUE(map_.LowerLayer().WrapsHorizontally());
  EXPECT_FALSE(map_.UpperLayer().WrapsVertically());
  EXPECT_EQ(map_.ChipSetGraphic().ChipSet(), chipSets_.Find(1));
  EXPECT_EQ(map_.ChipSetGraphic().SheetName(), "Basic");
  // Hero comes from the event's first page and C3 from its second, so the sheets of later pages
  // are loaded as well.
  EXPECT_EQ(map_.CharSetGraphic().Count(), 2);
  EXPECT_GE(map_.CharSetGraphic().IndexOfName("hero"), 0);

  EXPECT_THROW(map_.LoadMap(5), EFOpenError);
}

TEST_F(MapLoadTest, MissingTileSetRaisesAfterTheFileWasRead) {
  TWukMap src;
  src.ChipSetId = 9;
  src.Width = 5;
  Save(2, src);
  try {
    map_.LoadMap(2);
    FAIL();
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的元件。");
  }
  // The width from the file is in place even though the call threw: after such a failure the map
  // holds the new contents without a valid tile set.
  EXPECT_EQ(map_.Width, 5);
}

TEST_F(MapLoadTest, SharedSheetLoadsOnceAndPurgeRunsAfterAFailure) {
  TWukMap a, b;
  AddEvent(a, 1, 0, 0, "Hero");
  AddEvent(b, 1, 0, 0, "HERO");
  Save(1, a);
  Save(2, b);
  map_.LoadMap(1);
  // With the image gone, the second load can succeed only from the cache. It also has to match
  // HERO to Hero, because names are compared without regard to case.
  fs::remove(dir_ / "CharSet" / "Hero.png");
  map_.LoadMap(2);  // taken from the cache, not read again
  EXPECT_EQ(map_.CharSetGraphic().Count(), 1);

  auto& cache = map_.CharSetGraphic();
  // Hero and these 25 make 26 entries, and the missing sheet of map 3 becomes the 27th.
  for (int i = 0; i < 25; ++i) cache.Acquire("C" + std::to_string(i));
  TWukMap c;
  AddEvent(c, 1, 0, 0, "Missing");
  Save(3, c);
  EXPECT_THROW(map_.LoadMap(3), EGameError);
  // 27 cached, the unused ones dropped down to 19; the failed newest stays.
  EXPECT_EQ(cache.Count(), 19);
  EXPECT_EQ(cache.Name(18), "Missing");
}

TEST(MapDungeon, SettingsComeFromTheMapItsEventsAndTheTree) {
  TWukMap map(6);
  map.GeneratorKind = 3;
  map.GeneratorTwoCellWalls = 0;
  map.GeneratorFloorA = map.GeneratorFloorB = 0;
  map.GeneratorTiles[3] = 5000;
  AddEvent(map, 1, 4, 5, "");
  TWukMapTree tree;
  // A row holds map id, x and y. The map counts as the ship's place because its own id is 6. Row 2
  // fills vehicle slot 1 and row 1 fills slot 0, so the indexes differ by one.
  tree.StartPosition.Values[2][0] = 6;  // the ship starts here
  tree.StartPosition.Values[2][1] = 8;
  tree.StartPosition.Values[2][2] = 9;
  tree.StartPosition.Values[1][0] = 7;  // the boat elsewhere
  const auto s = map.DungeonSettings(&tree);
  EXPECT_EQ(s.layoutKind, 3);
  EXPECT_FALSE(s.twoCellWalls);
  EXPECT_EQ(s.tiles[3], 5000);
  ASSERT_EQ(s.eventCells.size(), 1u);
  EXPECT_EQ(s.eventCells[0].x, 4);
  EXPECT_FALSE(s.vehicleHere[0]);
  EXPECT_TRUE(s.vehicleHere[1]);
  EXPECT_EQ(s.vehicleCells[1].y, 9);
  gamerandom::SetSeed(1);
  // The ship's start cell (8, 9) must come out as the tile from slot 3, which is 5000.
  map.LowerLayer().GenerateDungeon(false, 10, 10, s);
  EXPECT_EQ(map.LowerLayer().GetTile(8, 9), 5000);
}
