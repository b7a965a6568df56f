// The field scene on the bundled sample game's village, with fifteen more
// wandering villagers (30 characters besides the party) and the opening's
// message window open with its face.
//   Field/Frame     : one field frame, the scene's Update and Draw, headless
//                     (target: under 1 ms).
//   Field/WindowSdl : the whole player on the field in a window at 60 frames
//                     a second (the main loop, input, update, draw, present,
//                     frame wait; water tiles animate, so every frame is
//                     presented), against the bare SDL program of
//                     bench/startup/bare_window.c uploading and presenting a
//                     320x240 picture scaled to 640x480 every frame, run in
//                     turn. x_bare: the player's CPU time over the bare
//                     program's (target: within 1.2). Needs a display (run
//                     under xvfb-run); the sound device is left closed so
//                     that both measure the picture alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BareWindow.h"
#include "bench/SampleTown.h"
#include "bench/Smoke.h"
#include "data/DataBaseObj.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "data/WD_Event.h"
#include "data/WD_Map.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_Map.h"
#include "game/WGD_System.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/fs/user_folders.h"
#include "platform/headless_host.h"
#include "platform/host.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Field.h"
#include "scenes/entry/ProgramMain.h"
#include "scenes/windows/GameWindows.h"

namespace fs = std::filesystem;

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The title's first frame starts a new game, so the field comes at once.
void StraightToTheField(TFormWukGameMain& f) {
  f.Scenes[sceneTitle].Update = [&f] {
    f.State().SetSceneIndex(sceneField);
    f.Root().NewGame();
  };
}

void BM_FieldFrame(benchmark::State& state) {
  bench::SampleTown town(true);
  GameFolder = ExeFolder();
  std::unique_ptr<platform::HeadlessHost> host = platform::CreateHeadlessHost();
  TFormWukGameMain form(*host, {"TestPlay", "", "Window"});
  form.FormCreate();
  form.FormShow();
  form.State().SetSceneIndex(sceneField);
  form.Root().NewGame();
  TWukFieldScene& field = *form.FieldScene();
  // The opening's first page typed out: the window stays open.
  for (int i = 0; i < 200; ++i) {
    field.Update();
    field.Draw();
  }
  if (!form.MessageWindow()->IsOpen() || form.State().Map->Events.Count() < 30) {
    state.SkipWithError("the village is not as it should be");
    return;
  }
  for (auto _ : state) {
    field.Update();
    field.Draw();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["characters"] = form.State().Map->CharacterCount();
}

void BM_FieldWindowSdl(benchmark::State& state) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(driver && *driver)) {
    state.SkipWithError("no display");
    for (auto _ : state) {}
    return;
  }
#ifdef ORDWYN_BENCH_SDL
  const int kSettle = bench::ProbeFrames(120), kFrames = bench::ProbeFrames(600);
  setenv("SDL_AUDIODRIVER", "none", 1);
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    bench::SampleTown town(true);
    std::unique_ptr<platform::Host> host = platform::CreateSdlHost();
    int frames = 0, changed = 0;
    std::vector<uint8_t> last;
    double cpu0 = 0;
    std::chrono::steady_clock::time_point wall0;
    ProgramMain(*host, {"TestPlay", "", "Window"}, [&](TFormWukGameMain& f) {
      StraightToTheField(f);
      // No opening: the villagers walk (they wait while a message shows).
      f.Scenes[sceneTitle].Update = [&f] {
        f.State().SetSceneIndex(sceneField);
        f.Root().NewGame();
        f.State().System->SetSwitch(5, 1);
        f.State().Map->Events.RefreshAllPages();
      };
      // Frames whose picture differs from the one before (the window shows
      // only those anew).
      const auto fieldDraw = f.Scenes[sceneField].Draw;
      f.Scenes[sceneField].Draw = [&, fieldDraw] {
        fieldDraw();
        const TNimbalBoard& b = f.Draw().ScreenBoard();
        const size_t bytes = static_cast<size_t>(b.Width()) * b.Height() * 2;
        last.resize(bytes);
        if (frames >= kSettle && std::memcmp(last.data(), b.ScanLine(0), bytes) != 0) ++changed;
        std::memcpy(last.data(), b.ScanLine(0), bytes);
      };
      const auto fieldUpdate = f.Scenes[sceneField].Update;
      f.Scenes[sceneField].Update = [&, fieldUpdate] {
        fieldUpdate();
        if (++frames == kSettle) {
          cpu0 = CpuSeconds();
          wall0 = std::chrono::steady_clock::now();
        } else if (frames == kSettle + kFrames) {
          cpu = CpuSeconds() - cpu0;
          wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
          f.Close();
        }
      };
    });
    state.SetIterationTime(wall);
    state.counters["frames_changed"] = changed;
  }
  state.counters["cpu_pct"] = wall > 0 ? 100.0 * cpu / wall : 0;
  double bareCpu = 0, bareWall = 0;
  if (RunBareWindow(ORDWYN_BARE_WINDOW, "present " + std::to_string(kFrames), bareCpu, bareWall)) {
    state.counters["bare_cpu_pct"] = 100.0 * bareCpu / bareWall;
    state.counters["x_bare"] = cpu / bareCpu;
  }
#else
  state.SkipWithError("built without the SDL host");
  for (auto _ : state) {}
#endif
}

}  // namespace

BENCHMARK(BM_FieldFrame)->Name("Field/Frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldWindowSdl)
    ->Name("Field/WindowSdl")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
