// The scene base and the windows: one frame of each transition type (a whole
// 41-frame run on the virtual clock, per frame), the cross-fade, drawing a
// message-sized window, a list scrolling under a held key, and a full message
// page typed at once. Each is timed against copying the 320x240 board once
// (x_board_copy), the least a frame of the screen costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/Anchored.h"
#include "media/GameRandom.h"
#include "media/NimbalBoard.h"
#include "platform/codepage/code_page.h"
#include "scenes/WS_Base.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/WindowTestState.h"

namespace {

class TBenchScene : public TWukScene {
 public:
  using TWukScene::TWukScene;
  void Draw() override {
    TNimbalBoard& s = State().Draw->ScreenBoard();
    for (int y = 0; y < 240; ++y) {
      uint16_t* row = s.ScanLine(y);
      for (int x = 0; x < 320; ++x) row[x] = static_cast<uint16_t>(x * 7 + y * 13);
    }
  }
};

// Copies the screen board to a scratch board: the anchor.
struct BoardCopy {
  TNimbalBoard from, to;
  BoardCopy() {
    from.SetSize(320, 240);
    to.SetSize(320, 240);
  }
  void operator()() { to.CopyRect(0, 0, from, Rect(0, 0, 320, 240)); }
};

void BM_TransitionFrame(benchmark::State& state) {
  TWindowTestState w;
  TBenchScene scene(w.State());
  BoardCopy copy;
  const auto type = static_cast<uint8_t>(state.range(0));
  const bool show = state.range(1) != 0;
  gamerandom::SetSeed(1);
  anchored::Run(
      state, "x_board_copy",
      [&] {
        w.draw.ScreenBoard().Brightness = 100;
        if (show) scene.ShowTransition(type);
        else scene.EraseTransition(type);
      },
      [&] {
        for (int i = 0; i < 41; ++i) copy();
      });
  state.SetItemsProcessed(state.iterations() * 41);
  state.SetLabel("per 41 frames");
}
BENCHMARK(BM_TransitionFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 18, 1), {1, 0}})
    ->ArgNames({"type", "show"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_WindowDraw(benchmark::State& state) {
  TWindowTestState w;
  TWukWindow window(w.State());
  window.Setup(0, 160, 320, 80);
  BoardCopy copy;
  anchored::Run(
      state, "x_board_copy", [&] { window.Draw(); }, [&] { copy(); });
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowDraw)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A list of 100 items in three columns under a held down key: every frame
// an update (scroll, slide, blink) and a draw.
class TNumberList : public TWukWindow {
 public:
  using TWukWindow::TWukWindow;
  void DrawItem(int32_t x, int32_t y, int32_t index) override {
    DrawText(x, y, "Item " + std::to_string(index), 0, false);
  }
};

void BM_ListScrollFrame(benchmark::State& state) {
  TWindowTestState w;
  TNumberList list(w.State());
  list.Columns = 3;
  list.Setup(0, 32, 320, 208);
  list.ItemCount = 100;
  list.Refresh();
  list.SetActive(true);
  BoardCopy copy;
  anchored::Run(
      state, "x_board_copy",
      [&] {
        if (list.Cursor >= 96) list.SetCursor(0);
        w.input.Repeated = TMultiInput::Bit(TMultiInput::btnDown);
        list.Update();
        list.Draw();
      },
      [&] { copy(); });
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListScrollFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Four lines of mixed text typed in one frame (Shift in test play).
void BM_MessagePageInstant(benchmark::State& state) {
  TWindowTestState w;
  w.g.Flags.TestPlayMode = true;
  w.State().SetSceneIndex(sceneMenu);
  TWukMessageWindow message(w.State());
  const std::vector<std::string> page = {
      platform::Utf8ToCodePage("\\C[2]村长：\\C[0]欢迎来到我们的小镇，旅行者。", 936),
      platform::Utf8ToCodePage("北边的森林里最近出现了奇怪的魔物，", 936),
      platform::Utf8ToCodePage("如果你能帮忙调查的话，我会给你\\V[1]金币。", 936),
      platform::Utf8ToCodePage("你愿意接受这个委托吗？$A$B", 936),
  };
  BoardCopy copy;
  anchored::Run(
      state, "x_board_copy",
      [&] {
        message.Open();
        for (const std::string& line : page) message.AddLine(line);
        w.input.Held = TMultiInput::Bit(TMultiInput::btnShift);
        message.Update();
        message.Draw();
      },
      [&] { copy(); });
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessagePageInstant)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
