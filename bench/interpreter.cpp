// Interpreter throughput: a waitless loop of a variable line, a condition on
// a variable and the loop's end, run by the main driver (10000 lines a call).
// Target: at least 10 million lines a second.
#include <benchmark/benchmark.h>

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

}  // namespace
