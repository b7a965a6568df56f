// The smoke run: every benchmark program is also a test (ctest runs each
// with a tiny minimum time and ORDWYN_BENCH_SMOKE=1), so that a benchmark
// that no longer runs fails the build's checks. Probes that run for a fixed
// count of real frames take a few frames instead; their figures mean
// nothing then.
#pragma once

#include <algorithm>
#include <cstdlib>

namespace bench {

inline bool SmokeRun() {
  const char* v = std::getenv("ORDWYN_BENCH_SMOKE");
  return v != nullptr && v[0] == '1';
}

// A probe's frame count: `frames`, or at most 20 in a smoke run.
inline int ProbeFrames(int frames) { return SmokeRun() ? std::min(frames, 20) : frames; }

}  // namespace bench
