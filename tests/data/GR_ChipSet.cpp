/*
 * Checks which part of a tile-set picture each tile id is drawn from, by painting a sheet whose
 * pixels carry their own coordinates and reading them back off the board. The fixture writes that
 * sheet as a PNG into a temporary game folder; each test hands the record to SetChipSet, which
 * loads it, and only then draws. Drawn clears the board, draws one tile and lets Read turn the
 * colours of its four quarters back into sheet units, to be compared with hand-worked tables. The
 * last tests cover the blank, opaque and link queries and when the picture is loaded again.
 */
#include "data/GR_ChipSet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "data/RuntimeData.h"
#include "data/WD_ChipSet.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "media/NimbalSheet.h"

namespace fs = std::filesystem;

namespace {

// A probe tile-set picture: in every 8 x 8 unit the first pixel's index is
// 1 + the unit's x and the second's 100 + its y, so a drawn quarter tells
// where on the sheet it came from. Everything else is index 200, except
// the blank lower chip 20 (5002), the blank upper chip 5 (10005) and block
// 7's link marker, a copy of block 6's first 16 x 16.
TBitmap ProbePicture() {
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::pf8bit);
  b.SetSize(480, 256);
  // Read has to turn a colour back into its index, so all 256 entries must stay distinct in 16-bit
  // colour: red holds the upper five bits of i, green the lower three. Index 13 becomes red 8,
  // green 160.
  for (int i = 0; i < 256; ++i)
    b.Palette[i] =
        TPaletteEntry{static_cast<uint8_t>((i >> 3) << 3), static_cast<uint8_t>((i & 7) << 5), 0, 0};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 480; ++x) {
      uint8_t v = 200;
      if (y % 8 == 0 && x % 8 == 0) v = static_cast<uint8_t>(1 + x / 8);
      if (y % 8 == 0 && x % 8 == 1) v = static_cast<uint8_t>(100 + y / 8);
      b.ScanLine(y)[x] = v;
    }
  auto clear = [&](int ux, int uy) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) b.ScanLine(uy * 8 + y)[ux * 8 + x] = 0;
  };
  clear(28, 0);   // lower chip 20
  clear(46, 16);  // upper chip 5
  // The marker sits 16 pixels into block 7, whose corner is at x = 48. No autotile pattern draws
  // from that square, so the copy does not upset the quarters expected of block 7.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) b.ScanLine(128 + y)[64 + x] = b.ScanLine(128 + y)[x];
  return b;
}

class ChipSetGraphicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("chipset_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "ChipSet");
    OpenRuntimeRegistry((dir_ / "registry.ini").string());
    savedFolder_ = GameFolder;
    // The picture is looked up under this global, so it must be set before a test calls
    // SetChipSet; TearDown puts the old value back for the tests that follow.
    GameFolder = dir_.string() + "/";
    WritePngFile(ProbePicture(), (dir_ / "ChipSet" / "Probe.png").string());
    record_.SheetName = "probe";  // names match without regard to case
    board_.SetSize(32, 32);
  }
  void TearDown() override {
    GameFolder = savedFolder_;
    CloseRuntimeRegistry();
    fs::remove_all(dir_);
  }

  struct Unit {
    int x, y;
    bool operator==(const Unit&) const = default;
  };
  // The sheet units the four quarters of a 16 x 16 tile at (0, 0) came from.
  std::array<Unit, 4> Drawn(int id, int frame) {
    board_.Clear();
    graphic_.DrawTile(board_, 0, 0, 16, id, frame);
    return Read(8);
  }
  // Takes the quarters in the order top left, top right, bottom left, bottom right, and half is a
  // quarter's side on the board. The second marker pixel is one pixel in at normal size and two at
  // double size. A colour missing from the table is looked up as 0 and gives {-1, -100}, which
  // matches no sheet unit.
  std::array<Unit, 4> Read(int half) {
    std::map<uint16_t, int> index;
    const auto& table = graphic_.Sheet().ColorTable();
    for (int i = 1; i < 256; ++i) index[table[i]] = i;
    std::array<Unit, 4> out{};
    for (int q = 0; q < 4; ++q) {
      const uint16_t* row = board_.ScanLine((q / 2) * half);
      const int x = (q % 2) * half;
      out[q] = Unit{index[row[x]] - 1, index[row[x + (half == 8 ? 1 : 2)]] - 100};
    }
    return out;
  }
  static std::array<Unit, 4> Square(int x, int y) {
    return {Unit{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
  }

  fs::path dir_;
  std::string savedFolder_;
  TWukChipSetItem record_{1};
  TWukChipSetGraphic graphic_;
  TNimbalBoard board_;
};

}  // namespace

TEST_F(ChipSetGraphicTest, WaterShoresDeepPiecesAndAnimation) {
  graphic_.SetChipSet(&record_);
  using U = std::array<Unit, 4>;
  struct Case {
    int id, frame;
    U want;
  };
  // An id is block * 1000 + deep * 50 + pattern, where deep has a bit for each quarter: 750 is
  // deep 15, all four. Pattern 34 takes the corner (0, 0), the top edge (1, 4), the left edge (0,
  // 3) and open water (1, 9). Block 1 has its shores 6 units to the right but shares block 0's
  // open water.
  const Case cases[] = {
      {34, 0, U{{{0, 0}, {1, 4}, {0, 3}, {1, 9}}}},        // block 0, pattern 34
      {1016, 0, U{{{6, 2}, {1, 8}, {6, 3}, {1, 9}}}},      // block 1, pattern 16
      {2000, 0, U{{{0, 14}, {1, 14}, {0, 15}, {1, 15}}}},  // block 2, pattern 0
      {1, 0, U{{{0, 6}, {1, 8}, {0, 9}, {1, 9}}}},         // inner corner
      {1001, 0, U{{{6, 6}, {1, 8}, {0, 9}, {1, 9}}}},      // block 1's inner corner
      {49, 0, U{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},        // single tile: the outer corners
      {2049, 0, U{{{0, 12}, {1, 12}, {0, 13}, {1, 13}}}},
      {0, 0, Square(0, 8)},
      {0, 23, Square(0, 8)},
      {0, 24, Square(2, 8)},  // 16 pixels on
      {0, 48, Square(4, 8)},
      {0, 72, Square(2, 8)},  // step 3 goes back to frame 1
      {0, 96, Square(0, 8)},
      {50, 0, U{{{0, 10}, {1, 8}, {0, 9}, {1, 9}}}},  // deep piece in q0 only
      {750, 0, Square(0, 10)},                        // all four deep
      {2750, 24, Square(2, 12)},
      {1750, 0, Square(0, 10)},  // block 1's deep pieces stay in the first columns
  };
  for (const Case& c : cases) EXPECT_EQ(Drawn(c.id, c.frame), c.want) << c.id << " @" << c.frame;

  // Order 1 cycles 0-1-2; a non-zero speed steps every 12 frames.
  record_.WaterAnimationOrder = 1;
  // Frame 72 is step 72 / 24 = 3, and 3 mod 3 is column 0, where order 0 gave column 2. The record
  // is changed without another SetChipSet, so its settings must be read at drawing time.
  EXPECT_EQ(Drawn(0, 72), Square(0, 8));
  EXPECT_EQ(Drawn(0, 48), Square(4, 8));
  record_.WaterAnimationSpeed = 1;
  EXPECT_EQ(Drawn(0, 12), Square(2, 8));
}

TEST_F(ChipSetGraphicTest, EveryAutotilePatternDrawsItsQuarters) {
  graphic_.SetChipSet(&record_);
  const char* const patterns[50] = {
      "C C C C",     "I C C C",     "C I C C",     "I I C C",     "C C C I",     "I C C I",     "C I C I",
      "I I C I",     "C C I C",     "I C I C",     "C I I C",     "I I I C",     "C C I I",     "I C I I",
      "C I I I",     "I I I I",     "L L L L",     "L I L L",     "L L L I",     "L I L I",     "T T T T",
      "T T T I",     "T T I T",     "T T I I",     "R R R R",     "R R I R",     "I R R R",     "I R I R",
      "B B B B",     "I B B B",     "B I B B",     "I I B B",     "L R L R",     "T T B B",     "TL TL TL TL",
      "TL TL TL I",  "TR TR TR TR", "TR TR I TR",  "BR BR BR BR", "I BR BR BR",  "BL BL BL BL", "BL I BL BL",
      "TL TR TL TR", "TL TL BL BL", "BL BR BL BR", "TR TR BR BR", "TL TR BL BR", "C C C C",     "C C C C",
      "S S S S"};
  // Block cells of autotile blocks 6..17, in 8-pixel units.
  const int cells[12][2] = {{0, 16}, {6, 16}, {0, 24},  {6, 24},  {12, 0},  {18, 0},
                            {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};
  for (int block = 0; block < 12; ++block) {
    for (int p = 0; p < 50; ++p) {
      std::istringstream words(patterns[p]);
      std::array<Unit, 4> want{};
      for (int q = 0; q < 4; ++q) {
        std::string part;
        words >> part;
        const int qx = q % 2, qy = q / 2;
        Unit u;
        if (part == "I") {
          u = {4 + qx, qy};
        } else if (part == "S") {
          u = {qx, qy};
        } else {
          // Edges and centre form a 3 x 3 grid of 16 x 16 squares starting 2 units down the block.
          // "TR" in quarter 1 gives i = 2, j = 0 and so unit (5, 2), which is (5, 18) on the sheet
          // for block 6.
          const int i = part.find('L') != std::string::npos ? 0 : part.find('R') != std::string::npos ? 2 : 1;
          const int j = part.find('T') != std::string::npos ? 0 : part.find('B') != std::string::npos ? 2 : 1;
          u = {2 * i + qx, 2 + 2 * j + qy};
        }
        want[q] = Unit{cells[block][0] + u.x, cells[block][1] + u.y};
      }
      ASSERT_EQ(Drawn(4000 + block * 50 + p, 0), want) << "block " << block << " pattern " << p;
    }
  }
}

TEST_F(ChipSetGraphicTest, AnimatedLowerAndUpperChips) {
  graphic_.SetChipSet(&record_);
  struct Case {
    int id, frame, x, y;
  };
  // Animated chips take a column for every 50 ids and a row for every 6 frames, over four rows:
  // 3149 at frame 18 is column 2, row 3, so (10, 14). Still chips run six to a row and move to the
  // next column strip after 96: 5143 is 47 into the second strip, so (36 + 2 * 5, 2 * 7). Upper
  // ids above 10143 draw the last upper chip.
  const Case cases[] = {{3000, 0, 6, 8},    {3050, 6, 8, 10},   {3050, 24, 8, 8},  {3149, 18, 10, 14},
                        {5000, 0, 24, 0},   {5095, 0, 34, 30},  {5096, 0, 36, 0},  {5143, 0, 46, 14},
                        {10000, 0, 36, 16}, {10047, 0, 46, 30}, {10048, 0, 48, 0}, {10143, 0, 58, 30},
                        {10200, 0, 58, 30}, {19999, 0, 58, 30}};
  for (const Case& c : cases) EXPECT_EQ(Drawn(c.id, c.frame), Square(c.x, c.y)) << c.id;

  // At twice the size every quarter covers 16 x 16 pixels.
  board_.Clear();
  graphic_.DrawTile(board_, 0, 0, 32, 4000 + 35, 0);
  EXPECT_EQ(Read(16), (std::array<Unit, 4>{Unit{0, 18}, {1, 18}, {0, 19}, {5, 1 + 16}}));
}

TEST_F(ChipSetGraphicTest, TilesWithoutPicturesDrawNothing) {
  graphic_.SetChipSet(&record_);
  graphic_.SetTransparent(true);
  // Every palette entry has blue 0, so white cannot come from the sheet and any drawn pixel shows
  // up.
  const uint16_t white = 0xFFFF;
  for (int id : {5002, 10005, 3150, 3999, 4600, 4999, 5144, 9999, 20000, 65535}) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) board_.ScanLine(y)[x] = white;
    graphic_.DrawTile(board_, 0, 0, 16, id, 0);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(board_.ScanLine(y)[x], white) << id;
  }
  // Without transparency the blank chip draws its index-0 pixels.
  graphic_.SetTransparent(false);
  graphic_.DrawTile(board_, 0, 0, 16, 5002, 0);
  EXPECT_NE(board_.ScanLine(5)[5], white);
}

TEST_F(ChipSetGraphicTest, OpaqueBlankAndLinkTables) {
  graphic_.SetChipSet(&record_);
  struct Case {
    int id;
    bool opaque;
  };
  // Upper chip 10000 has no index-0 pixel and still counts as not opaque. Ids out of range, even
  // -1, answer false here, whereas DrawTile raises an assertion for -1.
  const Case cases[] = {{0, true},     {2999, true},   {3000, true},   {4000, true},    {4050, true},
                        {5000, true},  {5002, false},  {5143, true},   {3150, false},   {4600, false},
                        {5144, false}, {10000, false}, {99999, false}, {100000, false}, {-1, false}};
  for (const Case& c : cases) EXPECT_EQ(graphic_.IsTileOpaque(c.id), c.opaque) << c.id;
  // These chip numbers run from 18 for id 5000, so 20 is id 5002.
  EXPECT_TRUE(graphic_.IsChipBlank(20));
  EXPECT_FALSE(graphic_.IsChipBlank(18));
  EXPECT_TRUE(graphic_.IsUpperChipBlank(5));
  EXPECT_EQ(graphic_.LinkedBlock(7), 6);
  for (int b : {6, 8, 17}) EXPECT_EQ(graphic_.LinkedBlock(b), -1) << b;
  EXPECT_EQ(graphic_.LinkedBlock(3), 0);
  EXPECT_EQ(graphic_.LinkedBlock(18), -1);
  EXPECT_EQ(graphic_.LinkedBlock(-1), -1);
  // Both values fit 255 - 30 * depth: 255 - 90 = 165 and 255 - 210 = 45.
  graphic_.SetDepthAlpha(3);
  EXPECT_EQ(graphic_.Sheet().Opacity(), 165);
  graphic_.SetDepthAlpha(7);
  EXPECT_EQ(graphic_.Sheet().Opacity(), 45);
}

TEST_F(ChipSetGraphicTest, PictureLoadsOnceAndAFailedLoadIsRetried) {
  graphic_.SetChipSet(&record_);
  fs::remove(dir_ / "ChipSet" / "Probe.png");
  graphic_.SetChipSet(&record_);  // same name: not read again
  EXPECT_EQ(Drawn(5000, 0), Square(24, 0));

  graphic_.SetChipSet(nullptr);  // empty name: a blank sheet
  EXPECT_TRUE(graphic_.IsChipBlank(18));
  EXPECT_EQ(graphic_.LinkedBlock(9), 6);  // every blank marker equals block 6
  try {
    graphic_.DrawTile(board_, 0, 0, 16, 0, 0);
    ADD_FAILURE() << "drawn without a tile set";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Assertion failure (GR_ChipSet, 489 行)");
  }

  EXPECT_THROW(graphic_.SetChipSet(&record_), EGameError);
  // Had the failed call already noted the name as loaded, this one would return quietly and leave
  // the graphic without its picture.
  EXPECT_THROW(graphic_.SetChipSet(&record_), EGameError);  // tried again, not taken as loaded
  WritePngFile(ProbePicture(), (dir_ / "ChipSet" / "PROBE.png").string());
  graphic_.SetChipSet(&record_);
  EXPECT_EQ(Drawn(5000, 0), Square(24, 0));
  EXPECT_THROW(graphic_.DrawTile(board_, 0, 0, 16, -1, 0), EAssertionFailed);
}
