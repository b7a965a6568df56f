// maprender: draws a map of a game folder to a PNG file.
//
//   maprender <game folder> <map id> <out.png> [--chipset <picture name>]
//
// The map's tile set comes from the game's database, or, with --chipset,
// from the named picture of the folder's ChipSet folder (no database
// needed). Both layers are drawn over black, then every event's first page
// with a character sheet at its cell. With --generate the map is first
// rebuilt by the random dungeon generator (seed 1).
//
//   maprender --demo <folder>
//
// writes a small game folder to try it on: a tile-set picture, a character
// sheet and map 1 (a generated dungeon with a pond and three events).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataBaseObj.h"
#include "data/GR_CharSet.h"
#include "data/GR_ChipSet.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "data/WD_ChipSet.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "media/GameErrors.h"
#include "media/GameRandom.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "platform/fs/path_resolver.h"

namespace fs = std::filesystem;

namespace {

struct Colour {
  uint8_t r, g, b;
};

TBitmap IndexedPicture(int w, int h) {
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::pf8bit);
  b.SetSize(w, h);
  return b;
}

void Fill(TBitmap& b, int x0, int y0, int w, int h, uint8_t index) {
  for (int y = y0; y < y0 + h && y < b.Height(); ++y)
    for (int x = x0; x < x0 + w && x < b.Width(); ++x) b.ScanLine(y)[x] = index;
}

// A 48 x 64 block drawn the way the tile set lays out water and autotiles:
// the single tile, the inner corners, and the 3 x 3 frame whose outer parts
// carry a border on their outer sides.
void DrawBlock(TBitmap& b, int x0, int y0, uint8_t body, uint8_t border) {
  Fill(b, x0, y0, 48, 64, body);
  auto hline = [&](int x, int y, int w) { Fill(b, x, y, w, 2, border); };
  auto vline = [&](int x, int y, int h) { Fill(b, x, y, 2, h, border); };
  // Single tile at (0, 0): bordered all round.
  hline(x0, y0, 16), hline(x0, y0 + 14, 16), vline(x0, y0, 16), vline(x0 + 14, y0, 16);
  // Inner corners at (32, 0): a dot in each corner.
  for (int q = 0; q < 4; ++q) Fill(b, x0 + 32 + (q % 2) * 14, y0 + (q / 2) * 14, 2, 2, border);
  // The frame below: top row, bottom row, left and right columns.
  hline(x0, y0 + 16, 48), hline(x0, y0 + 62, 48), vline(x0, y0 + 16, 48), vline(x0 + 46, y0 + 16, 48);
}

TBitmap DemoTileSet() {
  TBitmap b = IndexedPicture(480, 256);
  const Colour palette[] = {{0, 0, 0},       {40, 90, 200},  {220, 200, 130}, {20, 50, 140},
                            {110, 110, 120}, {60, 60, 70},   {150, 100, 60},  {90, 60, 40},
                            {80, 160, 70},   {40, 100, 40},  {180, 180, 190}, {120, 120, 130},
                            {200, 80, 80},   {230, 220, 90}, {90, 200, 220}};
  for (size_t i = 0; i < sizeof palette / sizeof palette[0]; ++i)
    b.Palette[i] = TPaletteEntry{palette[i].r, palette[i].g, palette[i].b, 0};
  for (int i = 16; i < 256; ++i)
    b.Palette[i] =
        TPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), 0};
  // Water: shore pieces (sand on blue) in rows 0-7, centres and deep pieces
  // below, three animation frames 16 pixels apart, block 1 from x 48.
  Fill(b, 0, 0, 96, 128, 1);
  for (int f = 0; f < 3; ++f)
    for (int blockX : {0, 48}) {
      const int x = blockX + f * 16;
      Fill(b, x, 0, 16, 2, 2), Fill(b, x, 0, 2, 16, 2);         // outer corners
      Fill(b, x, 16, 2, 16, 2), Fill(b, x + 14, 16, 2, 16, 2);  // left and right shores
      Fill(b, x, 32, 16, 2, 2), Fill(b, x, 46, 16, 2, 2);       // top and bottom shores
      Fill(b, x, 48, 2, 2, 2), Fill(b, x + 14, 48, 2, 2, 2);    // inner corners
      Fill(b, x + 6 + f * 2, 70, 2, 2, 14);                     // centre ripple
      Fill(b, x, 80, 16, 16, 3);                                // deep pieces
    }
  Fill(b, 0, 96, 48, 32, 3);  // block 2's centre
  // Animated tiles at (48, 64) etc.: a moving spot in four frames.
  for (int a = 0; a < 3; ++a)
    for (int f = 0; f < 4; ++f)
      Fill(b, 48 + a * 16 + f * 3, 64 + f * 16 + 6, 4, 4, static_cast<uint8_t>(12 + a));
  // Twelve autotile blocks: rock, wall, upper wall, floor, grass and more.
  const int blocks[12][2] = {{0, 128}, {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                             {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};
  const uint8_t colours[12][2] = {{4, 5}, {6, 7},  {10, 11}, {8, 9},  {13, 7}, {12, 5},
                                  {8, 5}, {10, 5}, {6, 5},   {13, 5}, {14, 5}, {11, 5}};
  for (int i = 0; i < 12; ++i) DrawBlock(b, blocks[i][0], blocks[i][1], colours[i][0], colours[i][1]);
  // Lower tiles: floor stones in varied colours; upper tiles: a small object
  // on index 0.
  for (int k = 0; k < 144; ++k) {
    const int x = (k / 96) * 96 + (k % 6) * 16 + 192, y = ((k % 96) / 6) * 16;
    Fill(b, x, y, 16, 16, static_cast<uint8_t>(16 + k));
    Fill(b, x, y, 16, 1, 5), Fill(b, x, y, 1, 16, 5);
  }
  for (int u = 0; u < 144; ++u) {
    const int x = ((u + 48) / 96) * 96 + (u % 6) * 16 + 288, y = (((u + 48) % 96) / 6) * 16;
    Fill(b, x, y, 16, 16, 0);
    if (u > 0) Fill(b, x + 4, y + 3, 8, 10, static_cast<uint8_t>(100 + u)), Fill(b, x + 7, y + 13, 2, 3, 7);
  }
  return b;
}

TBitmap DemoCharSet() {
  TBitmap b = IndexedPicture(288, 256);
  b.Palette[1] = TPaletteEntry{240, 200, 160, 0};
  b.Palette[2] = TPaletteEntry{20, 20, 20, 0};
  for (int c = 0; c < 8; ++c)
    b.Palette[10 + c] =
        TPaletteEntry{static_cast<uint8_t>(60 + c * 25), 80, static_cast<uint8_t>(220 - c * 20), 0};
  for (int c = 0; c < 8; ++c)
    for (int d = 0; d < 4; ++d)
      for (int p = 0; p < 3; ++p) {
        const int x = (c % 4) * 72 + p * 24, y = (c / 4) * 128 + d * 32;
        Fill(b, x + 8, y + 6, 8, 8, 1);                                            // head
        Fill(b, x + 6, y + 14, 12, 12, static_cast<uint8_t>(10 + c));              // body
        Fill(b, x + 7 + p * 3, y + 26, 3, 6, 2);                                   // legs by pattern
        if (d != 0) Fill(b, x + (d == 3 ? 9 : d == 1 ? 13 : 10), y + 9, 2, 2, 2);  // eyes show the facing
      }
  return b;
}

int WriteDemo(const fs::path& folder) {
  fs::create_directories(folder / "ChipSet");
  fs::create_directories(folder / "CharSet");
  WritePngFile(DemoTileSet(), (folder / "ChipSet" / "Demo.png").string());
  WritePngFile(DemoCharSet(), (folder / "CharSet" / "Demo.png").string());
  TWukMap map(1);
  map.Width = 40;
  map.Height = 30;
  map.LowerLayer().Resize(40, 30);
  map.UpperLayer().Resize(40, 30);
  map.GeneratorKind = 1;
  const uint16_t tiles[18] = {4000,  4050,  4100,  5000,  5001,  5002,  10001, 10002, 10007,
                              10008, 10003, 10004, 10009, 10010, 10005, 10006, 10011, 10012};
  std::memcpy(map.GeneratorTiles, tiles, sizeof tiles);
  const int cells[3][2] = {{6, 6}, {20, 12}, {32, 22}};
  for (int i = 0; i < 3; ++i) {
    auto* e = map.Events.GetOrCreate(i + 1);
    e->X = cells[i][0];
    e->Y = cells[i][1];
    auto* page = e->Pages.ItemAt(0);
    page->CharSetName = "Demo";
    page->CharSetIndex = i * 3;
    page->Direction = static_cast<uint8_t>(i + 1);
  }
  gamerandom::SetSeed(1);
  map.GenerateDungeon(nullptr, 20, 12);
  // A pond of shallow water with deep water inside, joined by the autotiler.
  TWukMapLayer& lower = map.LowerLayer();
  for (int y = 16; y < 24; ++y)
    for (int x = 8; x < 18; ++x) {
      lower.SetAutoTileTerrain(y > 17 && y < 22 && x > 9 && x < 16 ? 2000 : 0);
      lower.PlaceAutoTileAndRefresh(x, y);
    }
  lower.SetAutoTileTerrain(3000);
  lower.PlaceAutoTileAndRefresh(12, 20);
  map.SaveToFile((folder / TWukBaseMapUnit::FileNameOf(1)).string());
  std::printf("wrote %s\n", (folder / TWukBaseMapUnit::FileNameOf(1)).string().c_str());
  return 0;
}

void WritePng(const TNimbalBoard& board, const std::string& path) {
  TBitmap out;
  out.SetPixelFormat(TPixelFormat::pf24bit);
  out.SetSize(board.Width(), board.Height());
  for (int y = 0; y < board.Height(); ++y) {
    const uint16_t* src = board.ScanLine(y);
    uint8_t* dst = out.ScanLine(y);
    for (int x = 0; x < board.Width(); ++x) {
      const uint16_t c = src[x];
      dst[3 * x + 0] = static_cast<uint8_t>((c & 31) << 3);
      dst[3 * x + 1] = static_cast<uint8_t>(((c >> 5) & 63) << 2);
      dst[3 * x + 2] = static_cast<uint8_t>((c >> 11) << 3);
    }
  }
  WritePngFile(out, path);
}

int Render(const std::string& folder, int id, const std::string& outPath, const std::string& chipSetName,
           bool generate) {
  GameFolder = AddTrailingBackslash(platform::ToSlashes(folder));
  // Assets the game lacks come from a run-time package beside it, as when
  // the player stands in the folder. The tool never opens the user's own
  // settings, so this is recorded for this run only.
  if (platform::DirectoryExists(platform::ResolveIn(GameFolder, "Vumbo")))
    SetRuntimePackageFolder(platform::ResolveIn(GameFolder, "Vumbo"));
  std::unique_ptr<TWukDataBase> database;
  TWukChipSet ownTable;
  TWukMap map;
  if (chipSetName.empty()) {
    database = std::make_unique<TWukDataBase>();
    database->LoadDataBase();
  } else {
    map.SetChipSetTable(&ownTable);
  }
  if (!chipSetName.empty()) {
    // The tile set named on the command line stands in for whatever the map asks.
    TWukMap probe;
    TFileStream file(platform::ResolveIn(GameFolder, TWukBaseMapUnit::FileNameOf(id)),
                     TFileStream::fmOpenRead);
    probe.LoadUnitFromStream(file);
    ownTable.GetOrCreate(probe.ChipSetId)->SheetName = chipSetName;
  }
  map.LoadMap(id);
  if (generate) {
    gamerandom::SetSeed(1);
    map.GenerateDungeon(nullptr, -1, -1);
  }
  TNimbalBoard board;
  board.SetSize(map.LowerLayer().Width() * 16, map.LowerLayer().Height() * 16);
  TWukChipSetGraphic& tiles = map.ChipSetGraphic();
  tiles.SetTransparent(true);
  for (const TWukMapLayer* layer : {&map.LowerLayer(), &map.UpperLayer()})
    for (int y = 0; y < layer->Height(); ++y)
      for (int x = 0; x < layer->Width(); ++x)
        tiles.DrawTile(board, x * 16, y * 16, 16, layer->GetTile(x, y), 0);
  TWukCharSetGraphic& sheets = map.CharSetGraphic();
  sheets.Transparent = true;
  for (const TWukEventItem* event : map.Events) {
    for (const TWukEventPageItem* page : event->Pages) {
      if (page->CharSetName.empty()) continue;
      const int index = sheets.Acquire(page->CharSetName);
      sheets.DrawFrame(board, event->X * 16 + 8, event->Y * 16 + 16, index, page->CharSetIndex,
                       page->Direction, page->Pattern, 0);
      break;
    }
  }
  WritePng(board, outPath);
  std::printf("%s: map %d, %d x %d cells, %d events\n", outPath.c_str(), id, map.Width, map.Height,
              map.Events.Count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::strcmp(argv[1], "--demo") == 0) return WriteDemo(argv[2]);
    if (argc < 4) {
      std::fprintf(stderr,
                   "usage: maprender <game folder> <map id> <out.png> [--chipset <picture>] [--generate]\n"
                   "       maprender --demo <folder>\n");
      return 2;
    }
    std::string chipSet;
    bool generate = false;
    for (int i = 4; i < argc; ++i) {
      if (std::strcmp(argv[i], "--chipset") == 0 && i + 1 < argc) {
        chipSet = argv[++i];
      } else if (std::strcmp(argv[i], "--generate") == 0) {
        generate = true;
      }
    }
    return Render(argv[1], std::atoi(argv[2]), argv[3], chipSet, generate);
  } catch (const EGameError& e) {
    std::fprintf(stderr, "maprender: %s\n", e.what());
    return 1;
  }
}
