// The battle scene on the bundled sample game: the four heroes of its test
// party against a troop of eight of its enemies, in each of the three
// layouts (0 the enemy list, 1 the party command, 2 the status panels).
//   BattleScene/Frame/<layout>: one battle frame, StepFrame and the draw
//     (backdrop, eight enemies, four heroes, the status window and the
//     command windows), with the gauges running. Target: under 1.5 ms.
//   BattleScene/Enter/<layout>: entering the battle warm: the backdrop, the
//     eight enemies' and the four heroes' pictures loaded, the troop and the
//     party placed, the windows set up and the first picture drawn (an
//     instant transition and no opening message, so no frames are waited).
//     Target: under 20 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/SampleBattle.h"
#include "data/DataBaseObj.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "platform/headless_host.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Base.h"
#include "scenes/battle/WS_Battle.h"

namespace {

// The sample game's test battle against a troop of eight, in the layout.
struct TSampleBattle : bench::SampleBattle {
  explicit TSampleBattle(int32_t layout) : bench::SampleBattle(layout) {}
  // One update of the battle with the button newly pressed.
  void Key(int button) {
    TMultiInput& input = *form.State().Input;
    input.Triggered = input.Repeated = TMultiInput::Bit(button);
    Battle().Update();
    input.Triggered = input.Repeated = 0;
  }
  // Whether the battle stands with eight enemies drawn from their pictures.
  bool Full() {
    const TWukgMonster& troop = *form.State().Troop;
    if (troop.Count() != 8) return false;
    for (int32_t i = 0; i < 8; ++i)
      if (troop.Monster(i).Sprite.Width() == 0) return false;
    return PartySize(form.State()) == 4;
  }
};

void BM_BattleFrame(benchmark::State& state) {
  TSampleBattle b(static_cast<int32_t>(state.range(0)));
  TWukBattleScene& battle = b.Battle();
  battle.Update();
  // Fight; the enemies wait, so the battle stays in its gauges and the
  // heroes' commands.
  if (battle.BattleLayout() != 0) b.Key(TMultiInput::btnDecision);
  battle.MonstersMayAct = false;
  if (!b.Full() || battle.BattlePhase == TWukBattleScene::phasePartyCommand) {
    state.SkipWithError("the battle did not open with four heroes and eight enemies");
    return;
  }
  for (auto _ : state) {
    battle.StepFrame();
    battle.Draw();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BattleEnter(benchmark::State& state) {
  TSampleBattle b(static_cast<int32_t>(state.range(0)));
  TWukBattleScene& battle = b.Battle();
  battle.StartBattle();  // the pictures read once: warm
  for (auto _ : state) battle.StartBattle();
  if (!b.Full() || battle.BattlePhase != TWukBattleScene::phasePartyCommand)
    state.SkipWithError("the battle did not open with four heroes and eight enemies");
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_BattleFrame)->Name("BattleScene/Frame")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleEnter)->Name("BattleScene/Enter")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
