// Map drawing, map loading, dungeon generation and character sheets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/Anchored.h"
#include "data/GR_CharSet.h"
#include "data/GR_ChipSet.h"
#include "data/RuntimeData.h"
#include "data/WD_ChipSet.h"
#include "data/WD_Map.h"
#include "media/GameRandom.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "media/NimbalSheet.h"

namespace fs = std::filesystem;

namespace {

// A game folder with a tile set and a character sheet of varied pixels
// (index 0 scattered, so the blitters do real transparency work).
struct Folder {
  fs::path root;
  TWukChipSetItem record{1};
  Folder() {
    // The process id keeps two runs at the same time from sharing, and at exit deleting, one
    // folder.
    root = fs::temp_directory_path() / ("mapbench_" + std::to_string(::getpid()));
    fs::create_directories(root / "ChipSet");
    fs::create_directories(root / "CharSet");
    OpenRuntimeRegistry((root / "registry.ini").string());
    GameFolder = root.string() + "/";
    WritePngFile(Picture(480, 256), (root / "ChipSet" / "World.png").string());
    // Each sheet is 288x256: four by two characters of 72x128, each with three patterns of 24
    // pixels across and four directions of 32 pixels down.
    for (int i = 0; i < 60; ++i)
      WritePngFile(Picture(288, 256), (root / "CharSet" / ("Walker" + std::to_string(i) + ".png")).string());
    record.SheetName = "World";
  }
  ~Folder() { fs::remove_all(root); }
  static TBitmap Picture(int w, int h) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf8bit);
    b.SetSize(w, h);
    for (int i = 0; i < 256; ++i)
      b.Palette[i] = TPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 80, 0};
    // Index 0 falls on exactly one pixel in every eleven along a row. The others get (x + y) % 255
    // + 1, which stays in 1..255 and so adds no further transparent pixels: (0, 0) gives 0 and (1,
    // 0) gives 2.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        b.ScanLine(y)[x] = static_cast<uint8_t>(((x * 7 + y * 13) % 11 == 0) ? 0 : (x + y) % 255 + 1);
    return b;
  }
};

// Built on the first call and kept until the program exits, so the files are written once and a
// pointer to its record stays valid through every benchmark.
Folder& TheFolder() {
  static Folder folder;
  return folder;
}

// Water with deep corners, all twelve autotile blocks, animated, lower and
// upper tiles, joined by the autotiler.
void BuildMixedMap(TWukMap& map, int w, int h) {
  map.Width = w;
  map.Height = h;
  TWukMapLayer& lower = map.LowerLayer();
  lower.Resize(w, h);
  lower.Fill();
  // The fixed seed makes the same size give the same map in each run, so timings can be compared.
  gamerandom::SetSeed(5);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Of the 40 values, 4 give 2000, 2 give 1000, 12 give one of 4000..4550 in steps of 50, 3
      // give 3000..3100 and 9 a tile from 5000 up; the last 10 leave 0. For example, r = 17 gives
      // 4000 + 50 * 11 = 4550.
      const int r = Random(40);
      uint16_t t = 0;
      if (r < 4) t = 2000;
      else if (r < 6) t = 1000;
      else if (r < 18) t = static_cast<uint16_t>(4000 + 50 * (r - 6));
      else if (r < 21) t = static_cast<uint16_t>(3000 + 50 * (r - 18));
      else if (r < 30) t = static_cast<uint16_t>(5000 + Random(144));
      // The placing call takes only the cell, so the terrain has to be set before it.
      lower.SetAutoTileTerrain(t);
      lower.PlaceAutoTileAndRefresh(x, y);
    }
  TWukMapLayer& upper = map.UpperLayer();
  upper.Resize(w, h);
  upper.Fill();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Random(3) == 0) upper.SetTile(x, y, 10000 + Random(144));
}

void BM_DrawMapFrame(benchmark::State& state) {
  Folder& folder = TheFolder();
  TWukMap map;
  map.ChipSetGraphic().SetChipSet(&folder.record);
  BuildMixedMap(map, 64, 48);
  TWukChipSetGraphic& g = map.ChipSetGraphic();
  g.SetTransparent(true);
  TNimbalBoard board;
  board.SetSize(320, 240);
  int frame = 0, draws = 0;
  for (auto _ : state) {
    // The view scrolls one pixel a frame: frame 35 gives column 2 and offset 3. The column stays
    // below 40, so the rightmost one read is 39 + 21 = 60, inside the 64 of the map, and the
    // scroll starts again after 640 frames.
    const int ox = frame % 16, cx = (frame / 16) % 40;
    // Reset each frame so that the counter reports the draws of one frame: 3 * 374 full-pass tiles
    // and 94 of the last pass's upper tiles, 1216 in all.
    draws = 0;
    // The lower pass, the upper pass and the pass above the characters.
    for (int pass = 0; pass < 3; ++pass)
      for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 22; ++x) {
          const int px = x * 16 - ox, py = y * 16 - 8;
          if (pass != 1) {
            g.DrawTile(board, px, py, 16, map.LowerLayer().GetTile(cx + x, y), frame);
            ++draws;
          }
          if (pass != 0 && (pass == 1 || (x + y) % 4 == 0)) {
            g.DrawTile(board, px, py, 16, map.UpperLayer().GetTile(cx + x, y), frame);
            ++draws;
          }
        }
    ++frame;
    benchmark::DoNotOptimize(board.TopScanLine());
  }
  state.counters["tile_draws"] = draws;
}
BENCHMARK(BM_DrawMapFrame)->Unit(benchmark::kMicrosecond);

void BM_GetTileWrapped(benchmark::State& state) {
  TWukMapLayer layer(0, nullptr);
  layer.Resize(100, 80);
  layer.SetWraps(true, true);
  int64_t sum = 0;
  for (auto _ : state) {
    // Columns run from -150 to 147 and rows from -120 to 117 on a 100 x 80 layer, so lookups leave
    // it on all four sides. One round is 80 * 100 = 8000 lookups.
    for (int y = -40; y < 40; ++y)
      for (int x = -50; x < 50; ++x) sum += layer.GetTile(x * 3, y * 3);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 8000);
}
BENCHMARK(BM_GetTileWrapped);

void BM_LoadMap(benchmark::State& state) {
  TWukMap src;
  BuildMixedMap(src, 500, 500);
  // With the argument 0 no event is made and the load is that of the tile layers alone; with 1000
  // there are 3000 pages of eleven lines.
  for (int id = 1; id <= state.range(0); ++id) {
    auto* e = src.Events.GetOrCreate(id);
    e->X = id % 500;
    e->Y = id / 500;
    for (int p = 1; p <= 3; ++p) {
      auto* page = e->Pages.GetOrCreate(p);
      page->CharSetName = "Walker1";
      TWukEventScriptLine line;
      line.Code = 10110;
      line.Text = "A line of text for the message window";
      line.Args = {0, 1, 2, 3};
      // Clearing first gives each page exactly the eleven lines added here, whatever a new page
      // starts with.
      page->Script.Clear();
      for (int i = 0; i < 10; ++i) page->Script.Add(line);
      page->Script.Add(TWukEventScriptLine{});
    }
  }
  TMemoryStream bytes;
  src.SaveUnitToStream(bytes);
  TWukMap map;
  for (auto _ : state) {
    // A fresh view each time makes every load read from the first byte. The map is reused, so
    // loads after the first replace existing contents.
    TMemoryView view(bytes.Memory(), bytes.Size());
    map.LoadUnitFromStream(view);
    benchmark::DoNotOptimize(map.LowerLayer().Cells());
  }
  state.counters["bytes"] = static_cast<double>(bytes.Size());
}
BENCHMARK(BM_LoadMap)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GenerateDungeon(benchmark::State& state) {
  TWukDungeonSettings s;
  s.layoutKind = static_cast<int32_t>(state.range(0));
  const uint16_t tiles[18] = {4000,  4050,  4100,  4150,  4200,  4250,  10001, 10002, 10003,
                              10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012};
  for (int i = 0; i < 18; ++i) s.tiles[i] = tiles[i];
  // The cells reach (171, 133). On a side of 40 only the first five, up to (36, 28), lie inside
  // the layer; on 200 all twenty do.
  for (int i = 0; i < 20; ++i) s.eventCells.push_back({i * 9, i * 7});
  TWukMapLayer lower(0, nullptr), upper(10000, nullptr);
  const int side = static_cast<int>(state.range(1));
  lower.Resize(side, side);
  upper.Resize(side, side);
  uint32_t seed = 1;
  for (auto _ : state) {
    // Each iteration generates from a new seed, so the time averages over many dungeons, yet the
    // seeds are the same 1, 2, 3... in every run.
    gamerandom::SetSeed(seed++);
    upper.GenerateDungeon(true, -1, -1, s);
    lower.GenerateDungeon(false, side / 2, side / 2, s);
    benchmark::DoNotOptimize(lower.Cells());
  }
}
BENCHMARK(BM_GenerateDungeon)->ArgsProduct({{0, 1, 2, 3}, {40, 200}})->Unit(benchmark::kMillisecond);

// Characters drawn through the sheet cache, against the same blits issued
// directly (counter x_direct; the cache should add little to them).
void BM_DrawCharacters(benchmark::State& state) {
  // Called for its side effects: the sheets must be on disk and GameFolder set before the cache
  // acquires them.
  TheFolder();
  TWukCharSetGraphic cache;
  for (int i = 0; i < 20; ++i) cache.Acquire("Walker" + std::to_string(i));
  cache.Transparent = true;
  TNimbalBoard board;
  board.SetSize(320, 240);
  const int n = static_cast<int>(state.range(0));
  int frame = 0;
  // The blits DrawFrame makes for character c in the given frame.
  auto blits = [&](int c, int f, auto&& draw) {
    // The pattern steps 0, 1, 2, 1 over four frames.
    const int direction = c % 4, pattern = f % 4 == 3 ? 1 : f % 4, bush = c % 3, depth = c % 3;
    const int x = (c * 37) % 320 - 12, y = (c * 23) % 240 + 16 - 32;
    // For c = 13 in frame 2 the character is 5, second column and second row, with direction 1 and
    // pattern 2: sx = 72 + 48 = 120, sy = 128 + 32 = 160.
    const int sx = (c % 8 % 4) * 72 + pattern * 24, sy = (c % 8 / 4) * 128 + direction * 32;
    // Depths 0, 1 and 2 give 255, 225 and 195. The half value is for the rows hidden by the bush:
    // the lowest 11 of 32 at bush 1, the lowest 16 at bush 2.
    const int full = 255 - 30 * depth, half = full / 2;
    if (bush == 0) {
      draw(x, y, Bounds(sx, sy, 24, 32), full);
    } else if (bush == 1) {
      draw(x, y, Bounds(sx, sy, 24, 21), full);
      draw(x, y + 21, Bounds(sx, sy + 21, 24, 11), half);
    } else {
      draw(x, y, Bounds(sx, sy, 24, 16), full);
      draw(x, y + 16, Bounds(sx, sy + 16, 24, 16), half);
    }
  };
  anchored::Run(
      state, "x_direct",
      [&] {
        for (int c = 0; c < n; ++c) {
          // Characters look their sheet up by name every frame.
          const int index = cache.IndexOfName("WALKER" + std::to_string(c % 20));
          cache.DepthLevel = c % 3;
          cache.DrawFrame(board, (c * 37) % 320, (c * 23) % 240 + 16, index, c % 8, c % 4, frame % 4, c % 3);
        }
        benchmark::DoNotOptimize(board.TopScanLine());
      },
      [&] {
        for (int c = 0; c < n; ++c) {
          // Relies on the sheets having been acquired in order into an empty cache, so that index
          // i holds Walker i, the sheet the other side finds by name.
          TNimbalSheet& sheet = cache.Sheet(c % 20);
          blits(c, frame, [&](int x, int y, const TRect& r, int opacity) {
            // Opacity is kept in the sheet, which characters 20 apart share, so it is set before
            // every blit.
            sheet.SetOpacity(opacity);
            board.Draw(x, y, sheet, r);
          });
        }
        benchmark::DoNotOptimize(board.TopScanLine());
        // Both sides read this counter and only this one advances it; advancing it in both would
        // let them draw different patterns.
        ++frame;
      });
}
BENCHMARK(BM_DrawCharacters)->Arg(10)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_IndexOfName(benchmark::State& state) {
  TheFolder();
  TWukCharSetGraphic cache;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) cache.Acquire("Walker" + std::to_string(i));
  // The last name acquired, in a different case from the one it was acquired under. It is built
  // before the loop so that only the lookup is timed.
  const std::string last = "walker" + std::to_string(n - 1);
  for (auto _ : state) benchmark::DoNotOptimize(cache.IndexOfName(last));
}
// 60 is also the number of sheets the folder writes; a larger argument needs more files there.
BENCHMARK(BM_IndexOfName)->Arg(20)->Arg(60);

}  // namespace
