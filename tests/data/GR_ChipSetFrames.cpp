// Whole frames of every tile id, hashed: the tile-set graphic and the board's
// blitters must keep drawing exactly these pixels in every drawing mode
// (scale, transparency, depth alpha, brightness, animation settings) and at
// every clip against the board's edges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GR_ChipSet.h"
#include "data/RuntimeData.h"
#include "data/WD_ChipSet.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"

namespace fs = std::filesystem;

namespace {

// Varied pixels with index 0 scattered, a blank lower chip (5002), a blank
// upper chip (10005) and a solid water block, so the blank and opaque tables
// take both values.
TBitmap FramePicture() {
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::pf8bit);
  b.SetSize(480, 256);
  for (int i = 0; i < 256; ++i)
    b.Palette[i] = TPaletteEntry{static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i),
                                 static_cast<uint8_t>(i * 11), 0};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 480; ++x)
      b.ScanLine(y)[x] = static_cast<uint8_t>(((x * 7 + y * 13) % 11 == 0) ? 0 : (x * 3 + y * 5) % 255 + 1);
  auto fill = [&](int ux, int uy, int w, int h, uint8_t v) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.ScanLine(uy * 8 + y)[ux * 8 + x] = v;
  };
  fill(28, 0, 16, 16, 0);   // lower chip 20
  fill(46, 16, 16, 16, 0);  // upper chip 5
  fill(0, 0, 96, 64, 9);    // water, solid
  fill(0, 8, 48, 64, 9);
  return b;
}

// Every id the layers can hold (and some between the ranges), in order.
std::vector<int32_t> AllIds() {
  std::vector<int32_t> ids;
  for (int32_t id = 0; id < 3200; ++id) ids.push_back(id);
  for (int32_t id = 3950; id < 5200; ++id) ids.push_back(id);
  for (int32_t id = 9990; id < 10150; ++id) ids.push_back(id);
  ids.push_back(20000);
  return ids;
}

uint64_t Fnv(uint64_t h, const TNimbalBoard& board) {
  for (int32_t y = 0; y < board.Height(); ++y) {
    const uint16_t* row = board.ScanLine(y);
    for (int32_t x = 0; x < board.Width(); ++x) {
      h = (h ^ (row[x] & 0xFF)) * 1099511628211ull;
      h = (h ^ (row[x] >> 8)) * 1099511628211ull;
    }
  }
  return h;
}

struct Mode {
  int32_t size;
  bool transparent;
  int32_t depth;
  int32_t brightness;
  int32_t speed, order;
  int32_t ox, oy;  // shift of the grid, for clips at every edge
  uint64_t expected;
};

class ChipSetFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("chipframes_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "ChipSet");
    OpenRuntimeRegistry((dir_ / "registry.ini").string());
    savedFolder_ = GameFolder;
    GameFolder = dir_.string() + "/";
    WritePngFile(FramePicture(), (dir_ / "ChipSet" / "Frames.png").string());
    record_.SheetName = "Frames";
  }
  void TearDown() override {
    GameFolder = savedFolder_;
    CloseRuntimeRegistry();
    fs::remove_all(dir_);
  }

  // Draws every id over a series of frames (each frame a different phase of
  // the animations) and hashes each board in turn.
  uint64_t Run(const Mode& m) {
    record_.WaterAnimationSpeed = m.speed;
    record_.WaterAnimationOrder = m.order;
    TWukChipSetGraphic g;
    g.SetChipSet(&record_);
    g.SetTransparent(m.transparent);
    g.SetDepthAlpha(m.depth);
    TNimbalBoard board;
    board.SetSize(100, 76);
    board.Brightness = m.brightness;
    const std::vector<int32_t> ids = AllIds();
    const int32_t cols = 100 / m.size + 2, rows = 76 / m.size + 2;
    uint64_t h = 1469598103934665603ull;
    size_t next = 0;
    for (int32_t frame = 0; next < ids.size(); frame += 7) {
      board.FillRect(Rect(0, 0, 100, 76), 40, 90, 200);
      for (int32_t y = 0; y < rows && next < ids.size(); ++y)
        for (int32_t x = 0; x < cols && next < ids.size(); ++x)
          g.DrawTile(board, x * m.size + m.ox, y * m.size + m.oy, m.size, ids[next++], frame);
      h = Fnv(h, board);
    }
    return h;
  }

  fs::path dir_;
  std::string savedFolder_;
  TWukChipSetItem record_{1};
};

}  // namespace

TEST_F(ChipSetFrames, EveryIdInEveryModeDrawsTheSamePixels) {
  const Mode modes[] = {
      {16, true, 0, 100, 0, 0, -5, -8, 0xbe4b6f8bd1e87ecbull},
      {16, false, 0, 100, 0, 0, -5, -8, 0x29d4074c19727b8dull},
      {16, true, 3, 100, 1, 0, 3, 5, 0x37657f66305656d3ull},
      {16, false, 5, 100, 0, 1, 0, 0, 0xd67025c9e82e1ef6ull},
      {16, true, 0, 40, 1, 1, -15, -1, 0xc5a3d5c82451f66bull},
      {16, true, 2, 170, 0, 0, 7, -9, 0x421254fbbb4ce456ull},
      {8, true, 0, 100, 0, 0, -3, -2, 0xb365e43263893976ull},
      {24, true, 0, 100, 1, 0, -11, 4, 0xf6e79ec4c1594f84ull},
      {24, false, 4, 100, 0, 1, 2, -13, 0x15e58b68f3a683c8ull},
      {12, true, 1, 60, 0, 0, -6, -6, 0x41605a55c434522aull},
      {16, true, 8, 100, 0, 0, 0, 0, 0x79ba69d4be0ec072ull},
  };
  for (const Mode& m : modes) {
    const uint64_t got = Run(m);
    EXPECT_EQ(got, m.expected) << "size " << m.size << " transparent " << m.transparent << " depth "
                               << m.depth << " brightness " << m.brightness << " speed " << m.speed
                               << " order " << m.order << " at " << m.ox << "," << m.oy << " hash 0x"
                               << std::hex << got;
  }
}
