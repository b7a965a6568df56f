// The title scene's entry on the bundled sample game whose only save is in
// slot 15: the fifteen header probes, the title picture, the window with its
// terms and the fade in by 3 from the reset's black (34 frames on the
// virtual clock, each drawn and presented), in test play (no logo). Target:
// under 50 ms, so that the title's first frame is on time after the reset.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/SampleTown.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/headless_host.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Title.h"

namespace {

void BM_TitleEnter(benchmark::State& state) {
  bench::SampleTown town;
  GameFolder = ExeFolder();
  std::unique_ptr<platform::HeadlessHost> host = platform::CreateHeadlessHost();
  TFormWukGameMain form(*host, {"TestPlay", "", "Window"});
  form.FormCreate();
  form.FormShow();
  if (!form.Root().Save(15)) {
    state.SkipWithError("cannot write the save");
    return;
  }
  form.State().SetSceneIndex(sceneTitle);
  TWukTitleScene& title = *form.TitleScene();
  TNimbalBoard& screen = form.Draw().ScreenBoard();
  for (auto _ : state) {
    title.Reset();
    screen.Brightness = 0;
    title.Update();
  }
  if (!title.AnySave || !title.CommandWindow.IsVisible()) state.SkipWithError("the title did not enter");
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_TitleEnter)->Name("Title/Enter")->Unit(benchmark::kMillisecond);
