// Ratios against an anchor measured in the same run.
//
// A benchmark that states its speed as a multiple of something simpler (a
// memcpy, a bare loop, the same blits issued directly) runs the two
// alternately inside one benchmark loop, each timed on its own and in turn
// first, so both see the same clock speed, caches and code placement. The
// benchmark's own time is the measured body's; counter `name` is the body's
// total time over the anchor's. Register such benchmarks with UseManualTime().
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace anchored {

using Clock = std::chrono::steady_clock;

inline double Ns(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::nano>(to - from).count();
}

template <class Body, class Anchor>
void Run(benchmark::State& state, const std::string& name, Body&& body, Anchor&& anchor) {
  double bodyNs = 0, anchorNs = 0;
  bool bodyFirst = true;
  for (auto _ : state) {
    double b, a;
    if (bodyFirst) {
      const auto t0 = Clock::now();
      body();
      benchmark::ClobberMemory();
      const auto t1 = Clock::now();
      anchor();
      benchmark::ClobberMemory();
      const auto t2 = Clock::now();
      b = Ns(t0, t1), a = Ns(t1, t2);
    } else {
      const auto t0 = Clock::now();
      anchor();
      benchmark::ClobberMemory();
      const auto t1 = Clock::now();
      body();
      benchmark::ClobberMemory();
      const auto t2 = Clock::now();
      a = Ns(t0, t1), b = Ns(t1, t2);
    }
    bodyFirst = !bodyFirst;
    bodyNs += b;
    anchorNs += a;
    state.SetIterationTime(b * 1e-9);
  }
  if (anchorNs > 0) state.counters[name] = bodyNs / anchorNs;
}

}  // namespace anchored
