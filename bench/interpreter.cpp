// Interpreter throughput: a waitless loop of a variable line, a condition on
// a variable and the loop's end, run by the main driver (10000 lines a call).
// Target: at least 10 million lines a second.
//
// Page refresh under load: 200 map events of 10 pages each, with variable
// and item conditions, while the main interpreter adds to a variable in a
// waitless loop (every variable line lets every event choose its page
// again). Target: a field frame under 8 ms; also measured where every
// variable line turns a condition of 40 events.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <vector>

#include "tests/support/LiveScriptFixture.h"
#include "tests/support/ScriptFixture.h"

namespace {

void BM_InterpreterLines(benchmark::State& st) {
  TScriptFixture f;
  // loop { v1 += 1; if v1 > 0 { v2 += 1 } end } loop end
  f.Main().StartScript(0, Script({L(12210), AddVar(1, 1, 1), L(12010, 1, {1, 1, 0, 0, 3}), AddVar(2, 1, 2),
                                  L(22011, 1), L(22210), L(0)}));
  for (auto _ : st) {
    f.Main().Update();
    benchmark::DoNotOptimize(f.Var(2));
  }
  st.SetItemsProcessed(st.iterations() * TWukgBaseScripter::kLinesPerUpdate);
}
BENCHMARK(BM_InterpreterLines);

// A storm of calls: 1000 nested calls of a 300-line common event, each
// pushing a copy of its script.
void BM_InterpreterCallStorm(benchmark::State& st) {
  TScriptFixture f;
  TWukEventScriptList common;
  common.Add(L(1005, 0, {1}));
  for (int i = 0; i < 298; ++i) common.Add(AddVar(1));
  common.Add(L(0));
  f.AddCommonEvent(common);
  for (auto _ : st) {
    f.Main().StartScript(0, Script({L(1005, 0, {1}), L(0)}));
    try {
      f.Frames(2000);
    } catch (const EGameError&) {}
    benchmark::DoNotOptimize(f.Main().FrameCount());
  }
  st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(BM_InterpreterCallStorm)->Unit(benchmark::kMillisecond);

// Event e (1..200) on a 40 x 40 map: page 1 has no condition; page p
// (2..10) needs variable 1 + e % 5 at p x 100 or more and item p. The party
// holds items 2 and 4, so most walks test item after item before page 4 or
// page 1 applies. Each frame runs `loop` in the main interpreter, with
// variable 1 at `start`, and reports the mean and the longest frame.
void RunPageRefresh(benchmark::State& st, int32_t start, std::initializer_list<TWukEventScriptLine> loop) {
  TLiveScriptFixture f;
  f.WriteMap(1, 40, 40, [](TWukMap& m) {
    for (int32_t e = 1; e <= 200; ++e) {
      TLiveMapFixture::AddEvent(m, e, e % 40, e / 40);
      for (int32_t p = 2; p <= 10; ++p) {
        TWukEventPageItem& page = *m.Events.Find(e)->Pages.GetOrCreate(p);
        page.Condition.Flags = kCondVariable | kCondItem;
        page.Condition.VariableId = 1 + e % 5;
        page.Condition.CompareOp = 1;  // >=
        page.Condition.VariableValue = p * 100;
        page.Condition.ItemId = p;
      }
    }
  });
  for (int32_t v = 2; v <= 5; ++v) f.System().SetVariable(v, 500 * v);
  f.System().SetVariable(1, start);
  f.State.PartyInfo->AddItem(2, 1);
  f.State.PartyInfo->AddItem(4, 1);
  f.Enter(1, 39, 39);
  f.Main().StartScript(0, Script(loop));
  std::vector<double> ms;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    f.FieldFrame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  benchmark::DoNotOptimize(f.Event(200).PageId());
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  st.counters["mean_ms"] = sum / static_cast<double>(ms.size());
  st.counters["max_ms"] = ms.back();
}

// Variable 1 climbs by 5000 a frame.
void BM_PageRefreshUnderLoad(benchmark::State& st) {
  RunPageRefresh(st, 0, {L(12210), AddVar(1, 1, 1), L(22210), L(0)});
  // A refresh per variable line: half the lines of the loop.
  st.SetItemsProcessed(st.iterations() * TWukgBaseScripter::kLinesPerUpdate / 2);
}
BENCHMARK(BM_PageRefreshUnderLoad)->Iterations(60)->Unit(benchmark::kMillisecond);

// The worst cases of the same: variable 1 steps between the argument and
// one more, so every variable line turns a condition of the 40 events that
// read it, and they all choose again. From 199 their page 2 turns on and
// off (a page change a line); from 999 page 10's variable condition turns,
// and page 4 stays (it still lacks item 10).
void BM_PageRefreshTurning(benchmark::State& st) {
  RunPageRefresh(st, static_cast<int32_t>(st.range(0)),
                 {L(12210), AddVar(1, 1, 1), AddVar(1, -1, 1), L(22210), L(0)});
  // Two variable lines of every three.
  st.SetItemsProcessed(st.iterations() * TWukgBaseScripter::kLinesPerUpdate * 2 / 3);
}
BENCHMARK(BM_PageRefreshTurning)->Arg(199)->Arg(999)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
