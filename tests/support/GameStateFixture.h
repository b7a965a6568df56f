// A small game state in memory for tests: default start-up flags, every
// scene link set to a recording fake that logs into one call log, no
// presentation component, input object or map unless the test sets them.
//
//   TGameStateFixture g;
//   g.Flags.TestPlayMode = true;
//   SomeCommand(g.State);
//   EXPECT_EQ(g.Log.Text(), "Field.RequestTeleport(2, 5, 5, 0)\nField.PerformTeleport\n");
#pragma once

#include <array>
#include <memory>

#include "game/GameFlags.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "tests/support/SceneLinkFakes.h"

struct TGameStateFixture {
  TGameStateFixture() {
    for (int i = 0; i < kSceneCount; ++i) {
      SceneBases[i] = std::make_unique<TFakeSceneBase>(Log, i);
      Links.Scenes[i] = SceneBases[i].get();
    }
    Links.MessageWindow = &MessageWindow;
    Links.MessagePool = &MessagePool;
    Links.Field = &Field;
    Links.Battle = &Battle;
    Links.Shop = &Shop;
    Links.Name = &Name;
    Links.Save = &Save;
  }
  TGameStateFixture(const TGameStateFixture&) = delete;
  TGameStateFixture& operator=(const TGameStateFixture&) = delete;

  TGameFlags Flags;
  TFakeCallLog Log;
  TFakeMessageWindow MessageWindow{Log};
  TFakeMessagePool MessagePool{Log};
  std::array<std::unique_ptr<TFakeSceneBase>, kSceneCount> SceneBases;
  TFakeFieldScene Field{Log};
  TFakeBattleScene Battle{Log};
  TShopSceneLink Shop;
  TNameSceneLink Name;
  TSaveSceneLink Save;
  TSceneLinks Links;
  // Last, so that it is made after the links it refers to and goes first.
  TGameState State{Flags, Links};
};
