// Ratios against anchors measured in the same run.
//
// A benchmark that states its speed as a multiple of something simpler (a
// memcpy, a bare loop, the same blits issued directly) runs the measured body
// and its anchors in turn inside one benchmark loop, each timed on its own
// and each in turn first, so all of them see the same clock speed, caches and
// code placement. The benchmark's own time is the body's; each anchor's
// counter is the body's total time over the anchor's. Register such
// benchmarks with UseManualTime().
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace anchored {

using Clock = std::chrono::steady_clock;

struct Anchor {
  std::string counter;  // "x_memcpy": the body's time as a multiple of this anchor's
  std::function<void()> run;
};

template <class Body>
void Run(benchmark::State& state, Body&& body, const std::vector<Anchor>& anchors) {
  const size_t parts = anchors.size() + 1;  // part 0 is the body
  std::vector<double> ns(parts, 0.0);
  size_t first = 0;
  for (auto _ : state) {
    double bodyNs = 0;
    for (size_t k = 0; k < parts; ++k) {
      const size_t part = (first + k) % parts;
      const auto t0 = Clock::now();
      if (part == 0) body();
      else anchors[part - 1].run();
      benchmark::ClobberMemory();
      const double t = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
      ns[part] += t;
      if (part == 0) bodyNs = t;
    }
    first = (first + 1) % parts;
    state.SetIterationTime(bodyNs * 1e-9);
  }
  for (size_t i = 0; i < anchors.size(); ++i)
    if (ns[i + 1] > 0) state.counters[anchors[i].counter] = ns[0] / ns[i + 1];
}

template <class Body, class AnchorFn>
void Run(benchmark::State& state, const std::string& counter, Body&& body, AnchorFn&& anchor) {
  Run(state, std::forward<Body>(body), {Anchor{counter, std::forward<AnchorFn>(anchor)}});
}

}  // namespace anchored
