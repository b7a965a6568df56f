// Sheet blitters, colour tables and picture decoding.
//
// Every blit benchmark also reports "x_memcpy": its time per call as a
// multiple of copying the whole 320x240 board with memcpy, measured in the
// same run, so figures from different machines compare.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "media/NimbalSheet.h"

namespace {

using Clock = std::chrono::steady_clock;

void FillSheet(TNimbalSheet& s, int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  s.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.ScanLine(y)[x] = static_cast<uint8_t>(rng() % 5 == 0 ? 0 : rng());
  for (int i = 0; i < 256; ++i)
    s.SetPaletteEntry(i, static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                      static_cast<uint8_t>(rng()));
  s.UpdateColorTable();
}

// Nanoseconds to memcpy one 320x240 RGB565 board (best of several rounds).
double MemcpyBoardNs() {
  static const double ns = [] {
    std::vector<uint16_t> a(320 * 240, 1), b(320 * 240, 2);
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
      const int n = 2000;
      const auto t0 = Clock::now();
      for (int i = 0; i < n; ++i) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
      }
      best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / n);
    }
    return best;
  }();
  return ns;
}

// Runs body in the benchmark loop and reports pixels and the memcpy ratio.
template <class Body>
void Blit(benchmark::State& state, int64_t pixelsPerCall, Body body) {
  const double reference = MemcpyBoardNs();
  const auto t0 = Clock::now();
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  const double perCall = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                         static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * pixelsPerCall);
  state.counters["x_memcpy"] = perCall / reference;
}

struct Screen {
  TNimbalBoard board;
  TNimbalSheet picture;
  Screen() {
    board.SetSize(320, 240);
    FillSheet(picture, 320, 240, 1);
  }
};

void BM_MemcpyBoard(benchmark::State& state) {
  TNimbalBoard a, b;
  a.SetSize(320, 240);
  b.SetSize(320, 240);
  Blit(state, 320 * 240, [&] { std::memcpy(b.TopScanLine(), a.TopScanLine(), 320 * 240 * 2); });
}
BENCHMARK(BM_MemcpyBoard);

// The bare loop an opaque Draw should match: one table lookup a pixel.
void BM_TableLookupLoop(benchmark::State& state) {
  Screen s;
  const uint16_t* table = s.picture.ColorTable().data();
  Blit(state, 320 * 240, [&] {
    for (int y = 0; y < 240; ++y) {
      const uint8_t* src = s.picture.ScanLine(y);
      uint16_t* dst = s.board.ScanLine(y);
      for (int x = 0; x < 320; ++x) dst[x] = table[src[x]];
    }
    benchmark::DoNotOptimize(s.board.TopScanLine());
  });
}
BENCHMARK(BM_TableLookupLoop);

void BM_DrawOpaque(benchmark::State& state) {
  Screen s;
  Blit(state, 320 * 240, [&] { s.board.Draw(0, 0, s.picture, s.picture.BoundsRect()); });
}
BENCHMARK(BM_DrawOpaque);

void BM_DrawTransparent(benchmark::State& state) {
  Screen s;
  s.picture.Transparent = true;
  Blit(state, 320 * 240, [&] { s.board.Draw(0, 0, s.picture, s.picture.BoundsRect()); });
}
BENCHMARK(BM_DrawTransparent);

void BM_DrawBlend128(benchmark::State& state) {
  Screen s;
  s.picture.SetOpacity(128);
  Blit(state, 320 * 240, [&] { s.board.Draw(0, 0, s.picture, s.picture.BoundsRect()); });
}
BENCHMARK(BM_DrawBlend128);

void BM_StretchDraw160To320(benchmark::State& state) {
  Screen s;
  TNimbalSheet small;
  FillSheet(small, 160, 120, 2);
  Blit(state, 320 * 240, [&] { s.board.StretchDraw(Rect(0, 0, 320, 240), small, small.BoundsRect()); });
}
BENCHMARK(BM_StretchDraw160To320);

void BM_ZoomDraw(benchmark::State& state) {
  Screen s;
  TNimbalSheet pic;
  FillSheet(pic, 160, 120, 3);
  Blit(state, 240 * 180, [&] { s.board.ZoomDraw(160, 120, pic, pic.BoundsRect(), 80, 60, 1.5); });
}
BENCHMARK(BM_ZoomDraw);

void BM_RotateDraw(benchmark::State& state) {
  Screen s;
  const uint8_t angle = static_cast<uint8_t>(state.range(0));
  Blit(state, 320 * 240,
       [&] { s.board.RotateDraw(160, 120, s.picture, s.picture.BoundsRect(), 160, 120, angle, 1.0); });
}
BENCHMARK(BM_RotateDraw)->Arg(37)->Arg(64);

void BM_WaveDraw(benchmark::State& state) {
  Screen s;
  uint8_t phase = 0;
  Blit(state, 320 * 240, [&] {
    s.board.WaveDraw(160, 120, s.picture, s.picture.BoundsRect(), 160, 120, 8, 32, phase, 1.0);
    phase = static_cast<uint8_t>(phase + 8);
  });
}
BENCHMARK(BM_WaveDraw);

void BM_CopyRect(benchmark::State& state) {
  Screen s;
  TNimbalBoard other;
  other.SetSize(320, 240);
  Blit(state, 320 * 240, [&] { s.board.CopyRect(0, 0, other, Rect(0, 0, 320, 240)); });
}
BENCHMARK(BM_CopyRect);

// A field-like frame: 600 tiles of 16x16, 30 character frames of 24x32,
// four 320x80 windows at opacity 160 and one full-screen picture at 128.
void BM_FieldFrame(benchmark::State& state) {
  Screen s;
  TNimbalSheet tiles, charas, window;
  FillSheet(tiles, 480, 256, 4);
  FillSheet(charas, 288, 256, 5);
  FillSheet(window, 320, 80, 6);
  charas.Transparent = true;
  window.SetOpacity(160);
  s.picture.SetOpacity(128);
  const int64_t pixels = 600 * 256 + 30 * 24 * 32 + 4 * 320 * 80 + 320 * 240;
  Blit(state, pixels, [&] {
    for (int i = 0; i < 600; ++i) {
      const int cell = i % 300;
      s.board.Draw((cell % 20) * 16, (cell / 20) * 16, tiles,
                   Bounds((i % 30) * 16, (i / 30 % 16) * 16, 16, 16));
    }
    for (int i = 0; i < 30; ++i)
      s.board.Draw((i * 37) % 296, (i * 53) % 208, charas, Bounds((i % 12) * 24, (i / 12) * 32, 24, 32));
    for (int i = 0; i < 4; ++i) s.board.Draw(0, i * 60, window, window.BoundsRect());
    s.board.Draw(0, 0, s.picture, s.picture.BoundsRect());
  });
}
BENCHMARK(BM_FieldFrame);

// A fade frame: 100 sheets whose colour tables follow a new brightness.
void BM_FadeColorTables(benchmark::State& state) {
  std::vector<TNimbalSheet> sheets(100);
  for (auto& s : sheets) FillSheet(s, 1, 1, 7);
  int brightness = 0;
  for (auto _ : state) {
    brightness = (brightness + 1) % 200;
    for (auto& s : sheets) {
      s.Brightness = brightness;
      s.UpdateColorTable();
    }
    benchmark::DoNotOptimize(sheets[99].ColorTable().data());
  }
  state.SetItemsProcessed(state.iterations() * 100 * 256);
}
BENCHMARK(BM_FadeColorTables);

// A 480x256 palette picture (a tile set's size) with tile-like content.
std::vector<uint8_t> TileSetPng() {
  TBitmap pic;
  pic.SetPixelFormat(TPixelFormat::pf8bit);
  pic.SetSize(480, 256);
  std::mt19937 rng(8);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 480; ++x)
      pic.ScanLine(y)[x] = static_cast<uint8_t>(
          ((x / 16 + y / 16) * 7 + ((x ^ y) & 3) + (rng() % 8 == 0 ? rng() % 4 : 0)) & 255);
  std::vector<uint8_t> file;
  WritePng(pic, file);
  return file;
}

void BM_ReadPng480x256(benchmark::State& state) {
  const std::vector<uint8_t> file = TileSetPng();
  for (auto _ : state) {
    TBitmap b;
    ReadPng(b, file.data(), file.size());
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 480 * 256);
}
BENCHMARK(BM_ReadPng480x256);

// The floor for any PNG decoder: inflating the same image data in one call.
void BM_InflateOnly480x256(benchmark::State& state) {
  const std::vector<uint8_t> file = TileSetPng();
  // IDAT data of the file (the writer puts it in one chunk here).
  std::vector<uint8_t> z;
  size_t pos = 8;
  while (pos + 12 <= file.size()) {
    const uint32_t len = (uint32_t{file[pos]} << 24) | (uint32_t{file[pos + 1]} << 16) |
                         (uint32_t{file[pos + 2]} << 8) | file[pos + 3];
    if (std::memcmp(&file[pos + 4], "IDAT", 4) == 0) z.insert(z.end(), &file[pos + 8], &file[pos + 8 + len]);
    pos += 12 + len;
  }
  std::vector<uint8_t> out(257 * 481);
  for (auto _ : state) {
    uLongf n = out.size();
    uncompress(out.data(), &n, z.data(), static_cast<uLong>(z.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 480 * 256);
}
BENCHMARK(BM_InflateOnly480x256);

// libpng's decode of the same file, for comparison only: the library is
// opened at run time, so nothing of the player links it. Skipped when it is
// not installed.
void BM_LibpngRead480x256(benchmark::State& state) {
  void* lib = dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    state.SkipWithError("libpng16.so.16 not found");
    return;
  }
  using Begin = int (*)(png_imagep, png_const_voidp, size_t);
  using Finish = int (*)(png_imagep, png_const_colorp, void*, png_int_32, void*);
  using Free = void (*)(png_imagep);
  auto begin = reinterpret_cast<Begin>(dlsym(lib, "png_image_begin_read_from_memory"));
  auto finish = reinterpret_cast<Finish>(dlsym(lib, "png_image_finish_read"));
  auto release = reinterpret_cast<Free>(dlsym(lib, "png_image_free"));
  if (!begin || !finish || !release) {
    state.SkipWithError("libpng simplified API missing");
    return;
  }
  const std::vector<uint8_t> file = TileSetPng();
  std::vector<uint8_t> pixels(480 * 256), colormap(256 * 4);
  for (auto _ : state) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    begin(&image, file.data(), file.size());
    image.format = PNG_FORMAT_RGB_COLORMAP;
    finish(&image, nullptr, pixels.data(), 0, colormap.data());
    release(&image);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 480 * 256);
}
BENCHMARK(BM_LibpngRead480x256);

}  // namespace
