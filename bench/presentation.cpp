// The idle player: 600 frames of the input snapshot, the present of an
// unchanged picture (a still screen) and the frame wait, on the real clock,
// with the input object polling as in the player. Reports the CPU time against the wall time
// (cpu_pct, of one core), the mean frame interval and its jitter (standard
// deviation), in milliseconds.
//   Idle/Headless : the headless presenter, waiting in real sleeps.
//   Idle/Sdl      : the SDL window (skipped without a display, or when built
//                   without ORDWYN_BENCH_SDL and platform_sdl); also runs the
//                   bare SDL program of bench/startup/bare_window.c for as many
//                   frames and reports x_bare, the player's CPU time over the
//                   bare program's (target: within 1.5).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BareWindow.h"
#include "bench/Smoke.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/app/application.h"
#include "platform/clock/clock.h"
#include "platform/dialog/message_box.h"
#include "platform/events/main_thread.h"
#include "platform/host.h"
#include "platform/video/headless_display.h"

namespace {

// The headless application, but waiting in real time.
class SleepingApplication : public platform::Application {
 public:
  using Application::Application;
  void WaitMessage() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
  void WaitMessageTimeout(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  bool ScreenSaverActive() override { return true; }
  void SetScreenSaverActive(bool) override {}
  bool KeyHeld(int) const override { return false; }

 protected:
  void PumpEvents() override {}
};

struct RealClockHost : platform::Host {
  RealClockHost() {
    clock = &steady;
    display = &shown;
    app = &sleeping;
    messageBox = &boxes;
    timers = &windowTimers;
    queue = &mainQueue;
  }
  platform::SteadyClock steady;
  platform::WindowTimers windowTimers{steady};
  platform::MainThreadQueue mainQueue;
  platform::HeadlessDisplay shown;
  SleepingApplication sleeping{windowTimers, mainQueue};
  platform::RecordingMessageBox boxes;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double lastCpuSeconds = 0;

void Probe(benchmark::State& state, platform::Host& host) {
  using Steady = std::chrono::steady_clock;
  for (auto _ : state) {
    TNimbalDraw draw(host);
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.SetScreenZoom(true);
    draw.SetScreenMode(smWindow);
    draw.Initialize();
    draw.ScreenBoard().FillRect(Rect(0, 0, 320, 240), 40, 80, 120);
    std::unique_ptr<TMultiInput> input;
    if (host.input) input = std::make_unique<TMultiInput>(*host.input, host.periodic);
    for (int i = 0; i < 30; ++i) {  // settle
      draw.Present();
      draw.WaitFrame();
    }
    draw.ResetTiming();
    std::vector<double> intervals;
    const int frames = bench::ProbeFrames(600);
    intervals.reserve(static_cast<size_t>(frames));
    const double cpu0 = CpuSeconds();
    const Steady::time_point wall0 = Steady::now();
    Steady::time_point last = wall0;
    for (int i = 0; i < frames; ++i) {
      if (input) input->Update();
      draw.Present();
      draw.WaitFrame();
      const Steady::time_point now = Steady::now();
      intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    }
    const double wall = std::chrono::duration<double>(last - wall0).count();
    const double cpu = CpuSeconds() - cpu0;
    double mean = 0;
    for (double v : intervals) mean += v;
    mean /= static_cast<double>(intervals.size());
    double var = 0;
    for (double v : intervals) var += (v - mean) * (v - mean);
    state.counters["cpu_pct"] = 100.0 * cpu / wall;
    lastCpuSeconds = cpu;
    state.counters["mean_interval_ms"] = mean;
    state.counters["jitter_ms"] = std::sqrt(var / static_cast<double>(intervals.size()));
    state.SetIterationTime(wall);
  }
}

void BM_IdleHeadless(benchmark::State& state) {
  RealClockHost host;
  Probe(state, host);
}

void BM_IdleSdl(benchmark::State& state) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(driver && *driver)) {
    state.SkipWithError("no display");
    for (auto _ : state) {}
    return;
  }
#ifdef ORDWYN_BENCH_SDL
  {
    std::unique_ptr<platform::Host> host = platform::CreateSdlHost();
    try {
      Probe(state, *host);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  // The bare program, in a process of its own, for as many frames.
  double cpu = 0, wall = 0;
  if (RunBareWindow(ORDWYN_BARE_WINDOW, "idle " + std::to_string(bench::ProbeFrames(600)), cpu, wall)) {
    state.counters["bare_cpu_pct"] = 100.0 * cpu / wall;
    state.counters["x_bare"] = lastCpuSeconds / cpu;
  }
#else
  // The SDL probe needs the benchmark built with ORDWYN_BENCH_SDL and linked
  // with platform_sdl.
  state.SkipWithError("built without the SDL host");
  for (auto _ : state) {}
#endif
}

}  // namespace

BENCHMARK(BM_IdleHeadless)
    ->Name("Idle/Headless")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleSdl)->Name("Idle/Sdl")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
