// The live map under load: a crowd of movers updated frame by frame, the
// characters drawn onto the screen board, and a teleport into a large map.
//
// Targets: a frame of 300 random movers on a looping 64 x 64 map, mean and
// 99th percentile each under 2 ms (also when they crowd one corner and block
// each other); drawing 300 visible characters under 3 ms; a teleport into a
// 500 x 500 map with 500 events under 100 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "media/GameRandom.h"
#include "media/NimbalBoard.h"
#include "tests/support/LiveMapFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Map 1: w x h, looping both ways, with `movers` random movers at frequency
// 8 and speed 6 placed over the columns 0..spreadX-1 and rows 0..spreadY-1.
void WriteCrowd(TLiveMapFixture& f, int32_t id, int32_t w, int32_t h, int32_t movers, int32_t spreadX,
                int32_t spreadY, const char* sheet) {
  f.WriteMap(
      id, w, h,
      [&](TWukMap& m) {
        for (int32_t i = 0; i < movers; ++i) {
          TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, i + 1, i % spreadX, (i / spreadX) % spreadY);
          p.MoveType = kMoveRandom;
          p.MoveFrequency = 8;
          p.MoveSpeed = 6;
          p.Priority = 1;
          if (sheet) p.CharSetName = sheet;
          p.CharSetIndex = i % 8;
        }
      },
      kScrollLoopsBoth);
}

// One field frame of the characters.
void Frame(TLiveMapFixture& f) {
  TWukgMap& map = f.Map();
  for (int32_t i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i)->UpdatedThisFrame = 0;
  for (int32_t i = 0; i < map.CharacterCount(); ++i)
    if (TWukgCharacter* c = map.CharacterAt(i)) c->Update();
}

void ReportFrames(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  double sum = 0;
  for (double v : ms) sum += v;
  std::sort(ms.begin(), ms.end());
  state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}

void Crowd(benchmark::State& state, int32_t spreadX, int32_t spreadY) {
  TLiveMapFixture f;
  WriteCrowd(f, 1, 64, 64, 300, spreadX, spreadY, nullptr);
  f.Enter(1, 40, 40);
  f.Input.Direction = 6;
  gamerandom::SetSeed(1);
  for (int i = 0; i < 60; ++i) Frame(f);
  std::vector<double> ms;
  ms.reserve(6000);
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    Frame(f);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  state.SetItemsProcessed(state.iterations() * 300);
  ReportFrames(state, ms);
}

void CrowdSpread(benchmark::State& state) { Crowd(state, 64, 64); }
// 300 movers packed into 20 x 15 cells: most steps are blocked and ask the
// blocker to step aside first.
void CrowdPacked(benchmark::State& state) { Crowd(state, 20, 15); }
BENCHMARK(CrowdSpread)->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CrowdPacked)->Iterations(6000)->Unit(benchmark::kMicrosecond);

void DrawCharacters(benchmark::State& state) {
  TLiveMapFixture f;
  f.WriteSheet("Walker");
  WriteCrowd(f, 1, 20, 15, 300, 20, 15, "Walker");
  f.Enter(1, 10, 7);
  TNimbalBoard board;
  board.SetSize(320, 240);
  TWukgMap& map = f.Map();
  for (int i = 0; i < 30; ++i) Frame(f);
  for (auto _ : state) {
    for (int32_t i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i)->Draw(board);
    benchmark::DoNotOptimize(board.ScanLine(100)[100]);
  }
  state.SetItemsProcessed(state.iterations() * map.CharacterCount());
}
BENCHMARK(DrawCharacters)->Unit(benchmark::kMicrosecond);

void TeleportIntoALargeMap(benchmark::State& state) {
  TLiveMapFixture f;
  f.WriteSheet("Walker");
  for (int32_t id : {1, 2}) {
    f.WriteMap(id, 500, 500, [](TWukMap& m) {
      for (int32_t i = 0; i < 500; ++i) {
        TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, i + 1, (i * 37) % 500, (i * 91) % 500);
        p.CharSetName = "Walker";
        p.MoveType = static_cast<uint8_t>(i % 7);
        TWukEventPageItem& second = *m.Events.Find(i + 1)->Pages.GetOrCreate(2);
        second.Condition.Flags = kCondSwitchA | kCondVariable;
        second.Condition.SwitchAId = 1 + i % 20;
        second.Condition.VariableId = 1 + i % 30;
        TLiveMapFixture::GiveScript(p, 20);
      }
    });
  }
  f.Enter(1, 250, 250);
  int32_t map = 2;
  for (auto _ : state) {
    f.Party().SetPosition(map, 250, 250);
    map = 3 - map;
  }
  if (f.Map().Events.Count() != 500 || f.Map().Width() != 500) state.SkipWithError("the map was not set up");
}
BENCHMARK(TeleportIntoALargeMap)->Unit(benchmark::kMillisecond);

}  // namespace
