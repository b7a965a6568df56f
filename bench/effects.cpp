// Screen effects and pictures drawn per frame.
//
// Targets: the weather (fog, rain and sandstorm at strength 2) drawn onto
// the 320x240 screen board under 2 ms a frame, single thread. Fifty
// full-screen pictures, zoomed, rotated or waved, are reported against the
// bare per-pixel limit: "x_bare_loop" is their time over fifty runs of the
// plain loop that writes every screen pixel once through a colour table.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Anchored.h"
#include "bench/NoiseSheet.h"
#include "game/WGD_Picture.h"
#include "game/WGD_Screen.h"
#include "media/GameRandom.h"
#include "media/NimbalBoard.h"
#include "media/NimbalSheet.h"
#include "tests/support/GameStateFixture.h"

namespace {

using bench::FillSheet;

// Weather kind as the argument; strength 2, tinted, after a second of
// updates so that the particles are spread out.
void BM_DrawWeather(benchmark::State& state) {
  gamerandom::SetSeed(5);
  TGameStateFixture g;
  TWukgScreen screen(g.State);
  screen.SetWeather(static_cast<int32_t>(state.range(0)), 2);
  screen.StartTone(90, 100, 120, 80, 0);
  screen.StartShake(3, 5, 1000000, 0);
  for (int i = 0; i < 60; ++i) screen.Update();
  TNimbalBoard board;
  board.SetSize(320, 240);
  for (auto _ : state) {
    screen.Update();
    screen.DrawWeather(board);
    benchmark::DoNotOptimize(board.TopScanLine());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawWeather)
    ->Arg(kWeatherRain)
    ->Arg(kWeatherFog)
    ->Arg(kWeatherSand)
    ->Unit(benchmark::kMillisecond);

struct Anchor {
  TNimbalSheet picture;
  std::vector<uint16_t> board = std::vector<uint16_t>(320 * 240, 0);
  Anchor() { FillSheet(picture, 320, 240, 11); }
};

[[gnu::noinline]] void LookupLoop(uint16_t* __restrict dst, const uint8_t* __restrict src,
                                  const uint16_t* __restrict table, int width, int height) {
  for (int y = 0; y < height; ++y, dst += width, src += width)
    for (int x = 0; x < width; ++x) dst[x] = table[src[x]];
  benchmark::DoNotOptimize(dst);
}

// Fifty full-screen pictures, effect as the argument (0 zoomed to 110 %,
// 1 rotating, 2 waving), half transparent at the top; every other one is
// split, so 75 sheets are drawn, 50 of them blended.
void BM_DrawFiftyPictures(benchmark::State& state) {
  TGameStateFixture g;
  TWukgPicture pictures(g.State);
  const int32_t effect = static_cast<int32_t>(state.range(0));
  for (int32_t n = 1; n <= kPictureCount; ++n) {
    TWukgPictureItem& p = *pictures.Get(n);
    FillSheet(p.UpperSheet, 320, 240, static_cast<unsigned>(n));
    FillSheet(p.LowerSheet, 320, 240, static_cast<unsigned>(n));
    p.Show("", 160, 120, false, effect == 0 ? 110 : 100, 50, 0, n % 2 == 0, 100, 90, 110, 100, effect, 3);
    p.Update();
  }
  TNimbalBoard board;
  board.SetSize(320, 240);
  static Anchor anchor;
  anchored::Run(state,
                [&] {
                  pictures.UpdateAll();
                  pictures.DrawAll(board);
                  benchmark::DoNotOptimize(board.TopScanLine());
                },
                {{"x_bare_loop", [] {
                    for (int i = 0; i < kPictureCount; ++i)
                      LookupLoop(anchor.board.data(), anchor.picture.ScanLine(0),
                                 anchor.picture.ColorTable().data(), 320, 240);
                  }}});
  state.SetItemsProcessed(state.iterations() * kPictureCount * 320 * 240);
}
BENCHMARK(BM_DrawFiftyPictures)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
