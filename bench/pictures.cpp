// Sheet blitters, colour tables and picture decoding.
//
// Every blit benchmark also reports "x_memcpy": its time per call as a
// multiple of copying the whole 320x240 board with memcpy, timed in turn with
// it in the same loop, so figures from different machines compare.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "bench/Anchored.h"
#include "bench/NoiseSheet.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"
#include "media/NimbalSheet.h"

namespace {

using bench::FillSheet;

// The anchors, each compiled once on its own so that it runs the same code
// wherever it is measured from: a memcpy of one 320x240 RGB565 board, and the
// bare loop an opaque Draw should match (one table lookup a pixel).
struct Anchors {
  std::vector<uint16_t> from = std::vector<uint16_t>(320 * 240, 1), to = std::vector<uint16_t>(320 * 240, 2);
  TNimbalSheet picture;
  std::vector<uint16_t> board = std::vector<uint16_t>(320 * 240, 0);
  Anchors() { FillSheet(picture, 320, 240, 11); }
};

[[gnu::noinline]] void CopyBoard(uint16_t* __restrict to, const uint16_t* __restrict from) {
  std::memcpy(to, from, 320 * 240 * 2);
  benchmark::DoNotOptimize(to);
}

[[gnu::noinline]] void LookupLoop(uint16_t* __restrict dst, const uint8_t* __restrict src,
                                  const uint16_t* __restrict table, int width, int height) {
  for (int y = 0; y < height; ++y, dst += width, src += width)
    for (int x = 0; x < width; ++x) dst[x] = table[src[x]];
  benchmark::DoNotOptimize(dst);
}

Anchors& TheAnchors() {
  static Anchors a;
  return a;
}

anchored::Anchor Memcpy() {
  return {"x_memcpy", [] { CopyBoard(TheAnchors().to.data(), TheAnchors().from.data()); }};
}

anchored::Anchor BareLoop() {
  return {"x_bare_loop", [] {
            Anchors& a = TheAnchors();
            LookupLoop(a.board.data(), a.picture.ScanLine(0), a.picture.ColorTable().data(), 320, 240);
          }};
}

// Runs body against the memcpy anchor (and the bare loop where asked) and
// reports pixels per second.
template <class Body>
void Blit(benchmark::State& state, int64_t pixelsPerCall, Body body, bool againstBareLoop = false) {
  std::vector<anchored::Anchor> anchors = {Memcpy()};
  if (againstBareLoop) anchors.push_back(BareLoop());
  anchored::Run(state, body, anchors);
  state.SetItemsProcessed(state.iterations() * pixelsPerCall);
}

struct Screen {
  TNimbalBoard board;
  TNimbalSheet picture;
  Screen() {
    board.SetSize(320, 240);
    FillSheet(picture, 320, 240, 1);
  }
};

// What one memcpy of the board costs (x_memcpy near 1 tells the anchor holds).
void BM_MemcpyBoard(benchmark::State& state) {
  TNimbalBoard a, b;
  a.SetSize(320, 240);
  b.SetSize(320, 240);
  Blit(state, 320 * 240, [&] { CopyBoard(b.TopScanLine(), a.TopScanLine()); });
}
BENCHMARK(BM_MemcpyBoard)->UseManualTime();

void BM_TableLookupLoop(benchmark::State& state) {
  Screen s;
  Blit(state, 320 * 240, [&] {
    LookupLoop(s.board.TopScanLine(), s.picture.ScanLine(0), s.picture.ColorTable().data(), 320, 240);
  });
}
BENCHMARK(BM_TableLookupLoop)->UseManualTime();

// An opaque Draw against the bare loop as well (x_bare_loop near 1).
void BM_DrawOpaque(benchmark::State& state) {
  Screen s;
  Blit(
      state, 320 * 240, [&] { s.board.Draw(0, 0, s.picture, s.picture.BoundsRect()); }, true);
}
BENCHMARK(BM_DrawOpaque)->UseManualTime();

void BM_DrawTransparent(benchmark::State& state) {
  Screen s;
  s.picture.Transparent = true;
  Blit(state, 320 * 240, [&] { s.board.Draw(0, 0, s.picture, s.picture.BoundsRect()); });
}
BENCHMARK(BM_DrawTransparent)->UseManualTime();

void BM_DrawBlend128(benchmark::State& state) {
  Screen s;
  s.picture.SetOpacity(128);
  Blit(state, 320 * 240, [&] { s.board.Draw(0, 0, s.picture, s.picture.BoundsRect()); });
}
BENCHMARK(BM_DrawBlend128)->UseManualTime();

void BM_StretchDraw160To320(benchmark::State& state) {
  Screen s;
  TNimbalSheet small;
  FillSheet(small, 160, 120, 2);
  Blit(state, 320 * 240, [&] { s.board.StretchDraw(Rect(0, 0, 320, 240), small, small.BoundsRect()); });
}
BENCHMARK(BM_StretchDraw160To320)->UseManualTime();

void BM_ZoomDraw(benchmark::State& state) {
  Screen s;
  TNimbalSheet pic;
  FillSheet(pic, 160, 120, 3);
  Blit(state, 240 * 180, [&] { s.board.ZoomDraw(160, 120, pic, pic.BoundsRect(), 80, 60, 1.5); });
}
BENCHMARK(BM_ZoomDraw)->UseManualTime();

void BM_RotateDraw(benchmark::State& state) {
  Screen s;
  const uint8_t angle = static_cast<uint8_t>(state.range(0));
  Blit(state, 320 * 240,
       [&] { s.board.RotateDraw(160, 120, s.picture, s.picture.BoundsRect(), 160, 120, angle, 1.0); });
}
BENCHMARK(BM_RotateDraw)->Arg(37)->Arg(64)->UseManualTime();

void BM_WaveDraw(benchmark::State& state) {
  Screen s;
  uint8_t phase = 0;
  Blit(state, 320 * 240, [&] {
    s.board.WaveDraw(160, 120, s.picture, s.picture.BoundsRect(), 160, 120, 8, 32, phase, 1.0);
    phase = static_cast<uint8_t>(phase + 8);
  });
}
BENCHMARK(BM_WaveDraw)->UseManualTime();

void BM_CopyRect(benchmark::State& state) {
  Screen s;
  TNimbalBoard other;
  other.SetSize(320, 240);
  Blit(state, 320 * 240, [&] { s.board.CopyRect(0, 0, other, Rect(0, 0, 320, 240)); });
}
BENCHMARK(BM_CopyRect)->UseManualTime();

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
BENCHMARK(BM_FieldFrame)->UseManualTime();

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
