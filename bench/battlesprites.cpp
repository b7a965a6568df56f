// The actors' battle sprites on the bundled sample game: the four heroes of
// its test party against a troop of eight of its enemies.
//   BattleSprites/Frame: one battle frame (StepFrame and the draw) with every
//     hero striking with a weapon and moving with afterimages, and two battle
//     animations playing, one on the troop and one on the party. Target:
//     under 1.5 ms.
//   BattleSprites/Setup: the party's battle set-up, warm: for each of the
//     four heroes its 32 poses with their mirrors and its weapons loaded,
//     placed and faced. Target: under 20 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/SampleBattle.h"
#include "data/DataBaseObj.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "platform/headless_host.h"
#include "scenes/GameMain.h"
#include "scenes/WS_Base.h"
#include "scenes/battle/WS_Battle.h"

namespace {

constexpr int32_t kBenchWeapon = 900;

struct TSpriteBattle : bench::SampleBattle {
  TSpriteBattle() {
    // A weapon every hero can hold, drawn from the set's first picture.
    TWukItemItem& weapon = *DbItem->GetOrCreate(kBenchWeapon);
    weapon.Kind = kItemWeapon;
    weapon.BattleAnimationData.Clear();
    for (int32_t id = 1; id <= DbPlayer->Count(); ++id)
      weapon.BattleAnimationData.GetOrCreate(id)->WeaponPicture = 0;
    for (int32_t k = 0; k < PartySize(form.State()); ++k)
      PartyMember(form.State(), k)->SetEquipment(0, kBenchWeapon);
  }
  bool Full() { return form.State().Troop->Count() == 8 && PartySize(form.State()) == 4; }
};

// The first animation of the database with frames.
int32_t SomeAnimation() {
  for (int32_t i = 0; i < DbAnimation->Count(); ++i)
    if (const TWukAnimationItem* a = DbAnimation->ItemAt(i); a && a->FrameCount() > 0) return a->ID;
  return 0;
}

void BM_SpriteFrame(benchmark::State& state) {
  TSpriteBattle b;
  TWukBattleScene& battle = b.Battle();
  battle.Update();
  battle.MonstersMayAct = false;
  TGameState& game = b.form.State();
  const int32_t animation = SomeAnimation();
  if (!b.Full() || animation == 0) {
    state.SkipWithError("the battle did not open with four heroes, eight enemies and an animation");
    return;
  }
  int32_t step = 0;
  for (auto _ : state) {
    // Every hero striking early in its pose (before its hit is due), on the
    // move; both animations kept playing.
    ++step;
    for (int32_t k = 0; k < 4; ++k) {
      TWukgPlayerItem& a = *PartyMember(game, k);
      a.Pose = 1;
      a.PoseTimer = 10;
      a.MovementKind = 1;
      a.AfterImage = true;
      a.X = a.HomeX - step % 24;
      a.Y = a.HomeY - step % 12;
    }
    if (!game.Troop->AnimationRunning) game.Troop->StartAnimation(animation, 0, -1);
    if (!game.Actors->AnimationRunning) game.Actors->StartAnimation(animation, 0, -1);
    battle.StepFrame();
    battle.Draw();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SpriteSetup(benchmark::State& state) {
  TSpriteBattle b;
  TWukBattleScene& battle = b.Battle();
  battle.StartBattle();  // the pictures read once: warm
  TWukgPlayer& actors = *b.form.State().Actors;
  for (auto _ : state) actors.SetupBattle();
  if (!b.Full() || !PartyMember(b.form.State(), 0)->BattlePictures())
    state.SkipWithError("the battle did not open with four heroes and eight enemies");
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_SpriteFrame)->Name("BattleSprites/Frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteSetup)->Name("BattleSprites/Setup")->Unit(benchmark::kMillisecond);
