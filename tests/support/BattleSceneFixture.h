// The battle scene over a small game: the battler fixture's database and
// game state, a headless presentation component with an input object, the
// real message window, and the scene as the state's battle.
//
//   TBattleSceneFixture f;
//   f.Members({50});                // actors with these agilities
//   f.Foes({{50, 20}});             // a troop of enemies (agility, HP)
//   f.Begin();                      // the battle started, gauges phase
//   f.scene->StepFrame();
//
// Keys: Tap(vk) presses a key for the next snapshot; Every(n, vk) presses it
// every n-th frame, and Keys({...}) presses each in turn, so that a nested
// loop waiting for a key gets one. A battle that runs more than MaxFrames frames is stopped with the
// abort exception, so a stall fails the test instead of hanging it. The
// fixture's other links stay recording fakes (field, pool, the
// other scenes' bases).
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "data/DataBaseObj.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "media/NimbalDraw.h"
#include "platform/headless_host.h"
#include "platform/input/virtual_keys.h"
#include "scenes/battle/WS_Battle.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/BattleFixture.h"

struct TBattleSceneFixture : TBattleFixture {
  TBattleSceneFixture() : host(platform::CreateHeadlessHost()), draw(*host), input(host->headlessInput) {
    draw.SetScreenMode(smWindow);
    draw.Initialize();
    g.State.Draw = &draw;
    g.State.Input = &input;
    DbMonGroup->GetOrCreate(1);
    host->headlessApp.onPump = [this] { Pump(); };
  }
  ~TBattleSceneFixture() {
    host->headlessApp.onPump = nullptr;
    g.Links.Battle = &g.Battle;
    g.Links.MessageWindow = &g.MessageWindow;
    g.Links.Scenes[sceneBattle] = g.SceneBases[sceneBattle].get();
    scene.reset();
    window.reset();
  }

  // Actors 1.. of these agilities (at every level) join the party.
  void Members(std::initializer_list<int32_t> agilities) {
    int32_t id = 0;
    for (const int32_t a : agilities) {
      TWukPlayerItem& actor = DbActor(++id);
      for (int32_t level = 1; level <= 99; ++level) actor.SetParameter(5, level, a);
    }
    partySize_ = id;
  }
  // Troop 1 of enemies 1.. with these agilities and maximum HP.
  void Foes(std::initializer_list<std::pair<int32_t, int32_t>> foes) {
    TWukMonGroupItem& troop = Troop(1);
    troop.Members.Clear();
    int32_t id = 0;
    for (const auto& [agility, hp] : foes) {
      TWukMonsterItem& enemy = Enemy(++id);
      enemy.Agility = agility;
      enemy.MaxHp = hp;
      auto* member = troop.Members.Append();
      member->MonsterId = id;
      member->X = 40 * id;
      member->Y = 100;
    }
  }
  // The game state, the party and the scene; the battle's settings as an
  // encounter leaves them.
  void Make() {
    Start();
    g.State.System->Skin.SetScreen(&draw.ScreenBoard());
    for (int32_t id = 1; id <= partySize_; ++id) g.State.PartyInfo->AddMember(id);
    window = std::make_unique<TWukMessageWindow>(g.State);
    scene = std::make_unique<TWukBattleScene>(g.State, *window);
    g.Links.MessageWindow = window.get();
    g.Links.Battle = scene.get();
    g.Links.Scenes[sceneBattle] = scene.get();
    g.State.SetSceneIndex(sceneBattle);
    scene->TroopId = 1;
    scene->EscapeAllowed = true;
  }
  // Make, then the battle's first update: in the enemy-list layout the
  // battle is then in its gauge phase.
  void Begin() {
    Make();
    scene->Update();
  }

  // One main-loop frame of the battle: the input snapshot, the scene's
  // update, the frame wait.
  void Frame() {
    input.Update();
    scene->Update();
    draw.WaitFrame();
  }
  // Main-loop frames until the predicate holds (false after max frames).
  template <class Pred>
  bool FramesUntil(Pred pred, int max = 2000) {
    for (int i = 0; i < max; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  // The keys, one every gap frames from the next on (each for one snapshot).
  void Keys(std::initializer_list<int> keys, int gap = 6) {
    keys_.assign(keys.begin(), keys.end());
    gap_ = gap;
    pumps_ = 0;
  }
  bool KeysDone() const { return keys_.empty(); }

  // The key is down for the next snapshot, up again after it.
  void Tap(int vk) {
    host->headlessInput.Press(vk);
    release_ = vk;
  }
  // Presses vk every n-th frame from now on (0: no longer).
  void Every(int n, int vk = platform::VK_RETURN) {
    every_ = n;
    everyKey_ = vk;
    pumps_ = 0;
  }
  int64_t Frames() const { return draw.FramesWaited(); }
  int64_t MaxFrames = 20000;
  // Runs once a frame, also inside the battle's nested loops (a choice that
  // blocks is seen from here).
  std::function<void()> OnFrame;
  TWukgMonsterItem& Foe(int32_t index) { return Game().Troop->Monster(index); }

  std::unique_ptr<platform::HeadlessHost> host;
  TNimbalDraw draw;
  TMultiInput input;
  std::unique_ptr<TWukMessageWindow> window;
  std::unique_ptr<TWukBattleScene> scene;

 private:
  // Keys change once a frame, at its first message pump.
  void Pump() {
    if (Frames() > MaxFrames) throw ENimbalDrawAbort();
    if (Frames() == lastFrame_) return;
    lastFrame_ = Frames();
    if (OnFrame) OnFrame();
    if (release_ != 0) {
      host->headlessInput.Release(release_);
      release_ = 0;
    }
    ++pumps_;
    if (every_ > 0 && pumps_ % every_ == 0) Tap(everyKey_);
    if (!keys_.empty() && pumps_ % gap_ == 0) {
      Tap(keys_.front());
      keys_.pop_front();
    }
  }

  int32_t partySize_ = 0;
  int release_ = 0;
  int every_ = 0;
  int everyKey_ = 0;
  int pumps_ = 0;
  int64_t lastFrame_ = -1;
  std::deque<int> keys_;
  int gap_ = 6;
};
