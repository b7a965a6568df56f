// The menu and the save screen on the bundled sample game with its four
// heroes in the party:
//   Menu/MainFrame: one frame of the main screen (update and draw: the
//     command list, the gold and the party list with four faces). Target:
//     under 0.3 ms.
//   Menu/StatusFrame, Menu/OrderFrame: one frame of the status and order
//     screens, which write their texts every frame. Target: under 0.3 ms.
//   SaveScreen/Enter: entering the load screen with fifteen saves, each
//     showing four faces: fifteen headers, sixty faces, the fade in by 20
//     (five frames drawn on the virtual clock). Target: under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/SampleTown.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_PartyInfo.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/headless_host.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Menu.h"
#include "scenes/WS_SaveFile.h"

namespace {

// The sample game started, the fourth hero in the party.
struct TSampleMenu {
  TSampleMenu() {
    GameFolder = ExeFolder();
    form.FormCreate();
    form.FormShow();
    form.Root().NewGame();
    form.State().PartyInfo->AddMember(4);
  }
  // One menu frame with the button newly pressed.
  void Key(int button) {
    TMultiInput& input = *form.State().Input;
    input.Triggered = input.Repeated = TMultiInput::Bit(button);
    form.MenuScene()->Update();
    input.Triggered = input.Repeated = 0;
  }
  // Opens the menu and decides on command row.
  void Command(int row) {
    form.State().SetSceneIndex(sceneMenu);
    form.MenuScene()->Update();
    for (int i = 0; i < row; ++i) Key(TMultiInput::btnDown);
    Key(TMultiInput::btnDecision);
  }

  bench::SampleTown town;
  std::unique_ptr<platform::HeadlessHost> host = platform::CreateHeadlessHost();
  TFormWukGameMain form{*host, {"TestPlay", "", "Window"}};
};

void RunMenuFrames(benchmark::State& state, TSampleMenu& m, uint8_t mode) {
  TWukMenuScene& menu = *m.form.MenuScene();
  if (menu.Mode != mode) {
    state.SkipWithError("the screen did not open");
    return;
  }
  for (auto _ : state) {
    menu.Update();
    menu.Draw();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MenuMainFrame(benchmark::State& state) {
  TSampleMenu m;
  m.form.State().SetSceneIndex(sceneMenu);
  m.form.MenuScene()->Update();
  RunMenuFrames(state, m, menuMain);
}

void BM_MenuStatusFrame(benchmark::State& state) {
  TSampleMenu m;
  m.Command(3);
  m.Key(TMultiInput::btnDecision);
  RunMenuFrames(state, m, menuStatus);
}

void BM_MenuOrderFrame(benchmark::State& state) {
  TSampleMenu m;
  m.Command(5);
  RunMenuFrames(state, m, menuOrder);
}

void BM_SaveScreenEnter(benchmark::State& state) {
  TSampleMenu m;
  for (int32_t slot = 1; slot <= TWukSaveFileScene::kSlots; ++slot)
    if (!m.form.Root().Save(slot)) {
      state.SkipWithError("cannot write the saves");
      return;
    }
  m.form.State().SetSceneIndex(sceneSaveFile);
  TWukSaveFileScene& scene = *m.form.SaveFileScene();
  TNimbalBoard& screen = m.form.Draw().ScreenBoard();
  for (auto _ : state) {
    scene.Reset();
    screen.Brightness = 0;
    scene.Update();
  }
  if (!scene.SlotWindow(15).HoldsSave() || scene.SlotWindow(15).Faces[3].ScanLine(24)[24] == 0)
    state.SkipWithError("the slots show no faces");
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_MenuMainFrame)->Name("Menu/MainFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuStatusFrame)->Name("Menu/StatusFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuOrderFrame)->Name("Menu/OrderFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveScreenEnter)->Name("SaveScreen/Enter")->Unit(benchmark::kMillisecond);
