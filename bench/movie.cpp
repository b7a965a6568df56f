// Movie costs: a 10 s movie of 320x240 at 30 frames a second with its sound,
// decoded alone and played through the presentation component on the
// headless host (virtual clock, so only the work is timed). The "core"
// counter is the share of one core the movie would take while it plays in
// real time (0.05 is 5%): CPU time per iteration over the movie's 10 seconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "media/NimbalDraw.h"
#include "media/NimbalMovie.h"
#include "platform/headless_host.h"
#include "platform/movie/movie_decoder.h"

namespace {

constexpr double kMovieSeconds = 10.0;

// Written on first use, removed when the program ends.
struct BenchMovie {
  BenchMovie() {
    const auto p =
        std::filesystem::temp_directory_path() / ("bench_movie_" + std::to_string(::getpid()) + ".avi");
    path = p.string();
    if (!platform::WriteTestMovie(path, 320, 240, 30, 300, true)) path.clear();
  }
  ~BenchMovie() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
  }
  std::string path;
};

const std::string& MovieFile() {
  static const BenchMovie movie;
  return movie.path;
}

void Report(benchmark::State& state) {
  state.counters["core"] = benchmark::Counter(kMovieSeconds * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeMovie(benchmark::State& state) {
  if (MovieFile().empty()) {
    state.SkipWithError("cannot write the movie");
    return;
  }
  for (auto _ : state) {
    platform::MovieDecoder d;
    if (d.Open(MovieFile()) != platform::MovieError::None) {
      state.SkipWithError("cannot open the movie");
      return;
    }
    platform::MovieFrame f;
    int n = 0;
    while (d.NextFrame(f)) ++n;
    d.DecodeRemainingSound();
    benchmark::DoNotOptimize(n);
  }
  Report(state);
}
BENCHMARK(BM_DecodeMovie)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PlayMovie(benchmark::State& state) {
  if (MovieFile().empty()) {
    state.SkipWithError("cannot write the movie");
    return;
  }
  auto host = platform::CreateHeadlessHost();
  TNimbalDraw draw(*host);
  draw.SetScreenMode(smWindow);
  draw.SetScreenZoom(true);
  draw.Initialize();
  for (auto _ : state) {
    draw.PlayMovie(MovieFile(), 0, 0, 320, 240);
    if (draw.Movie().FramesShown() != 300) state.SkipWithError("frames lost");
  }
  Report(state);
}
BENCHMARK(BM_PlayMovie)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
